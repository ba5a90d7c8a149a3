#include "ConvoloManager.h"
#include "ConvoloMobile.h"
#include "DBManager.h"
#include "HttpReqHandler.h"
#include "HttpRespHandlers.h"
#include "RecordingServer.h"
#include "ReplyQueue.h"
#include "ResourceManager.h"
#include "SessionsViewEntry.h"
#include "TestEnv.h"
#include "UserSettings.h"
#include "Utility.h"
#include "XMLList.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Replies of a busy site through the real requests: a large one is read and completed off the
// event thread, and the lists end up as a small one would leave them.
class TestLargeReplies : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<RecordingServer> m_server;

    static ConvoloMobile *app() { return ConvoloMobile::instance(); }
    static QString text(const char *key) {
        return app()->resManager()->getString(QStringLiteral("resources"),
                                              QString::fromLatin1(key));
    }
    // A tracking reply of `count` visitors; the visitor with id `special` has the given Active
    // attribute and times.
    static QByteArray visitors(int count, const QByteArray &specialActive = "Active=\"5\"") {
        QByteArray body = "<?xml version=\"1.0\"?>\n<Visitors>\n";
        for (int i = 1; i <= count; ++i) {
            body += "  <Visitor ID=\"" + QByteArray::number(i) + "\" " +
                    (i == 2 ? specialActive : QByteArray("Active=\"\"")) + ">\n    <TimeOnPage>" +
                    QByteArray::number(i == 2 ? 3661 : 75) +
                    "</TimeOnPage>\n    <TimeOnSite>90061</TimeOnSite>\n"
                    "    <CurrentPageTitle>Trail runners &amp; more</CurrentPageTitle>\n"
                    "  </Visitor>\n";
        }
        return body + "</Visitors>\n";
    }
    static QByteArray users(int agents, const QList<int> &online) {
        QByteArray body = "<Users><Staff>";
        for (int i = 1; i <= agents; ++i)
            body += "<User ID=\"" + QByteArray::number(i) + "\">Agent " + QByteArray::number(i) +
                    "</User>";
        body += "</Staff><Online>";
        for (int id : online)
            body += "<User ID=\"" + QByteArray::number(id) + "\"><language>en</language>Chat " +
                    QByteArray::number(id) + "</User>";
        return body + "</Online></Users>";
    }

    // Every group of a users reply, `count` entries each, a group given twice, a prefixed one,
    // and entries that belong to no list.
    static QByteArray usersOfEveryGroup(int count) {
        const auto group = [count](const QByteArray &tag, int first) {
            QByteArray out = "<" + tag + ">";
            for (int i = first; i < first + count; ++i)
                out += "<User ID=\"" + QByteArray::number(i) +
                       "\"><language>en</language><Question>Size &amp; colour?</Question>Name " +
                       QByteArray::number(i) + "</User>";
            return out + "</" + tag.split(' ').constFirst() + ">";
        };
        return "<?xml version=\"1.0\"?>\n<Users xmlns:c=\"urn:chat\">" + group("Staff", 1000) +
               group("Online", 5000) + "<Other><User ID=\"1\"/></Other>" + group("Pending", 6000) +
               group("c:Staff", 2000) + group("Transferred", 7000) + group("Online", 8000) +
               "</Users>\n";
    }

    // A small reply (read on the event thread) and a large one (read by a worker).
    static void replySizes() {
        QTest::addColumn<int>("count");
        QTest::newRow("small") << 3;
        QTest::newRow("large") << 2000;
    }
    // Asks for the visitors, answered with `body`; true once the list holds `count` of them.
    bool listed(const QByteArray &body, int count) {
        m_server->queueReply(QStringLiteral("visitors.php"), RecordingServer::Reply::xml(body));
        Utility::sendVisitorsTrackingRequest();
        return QTest::qWaitFor([count] { return app()->visitorsXMLList()->count() == count; },
                               20000);
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init() {
        TestEnv::resetSingletons();
        DBManager::getInstance()->setDatabaseDirectory(m_dir.path());
        app()->resManager()->setLocale(QStringLiteral("en_US"));
        m_server = std::make_unique<RecordingServer>();
        UserSettings *settings = ConvoloManager::userSettings();
        settings->setServerURL(m_server->url());
        settings->setServerPath(QStringLiteral("chat/"));
        ConvoloManager::getInstance()->setOperatorId(12);
    }
    void cleanup() {
        m_server.reset();
        TestEnv::resetSingletons();
    }

    // The same visitors whether the reply is small (read at once) or large (read by a worker).
    void visitorsCompletedAtAnySize_data() { replySizes(); }
    void visitorsCompletedAtAnySize() {
        QFETCH(int, count);
        const QByteArray body = visitors(count);
        QVERIFY(count < 10 || body.size() > ReplyQueue::WORKER_PARSE_BYTES);
        QVERIFY(listed(body, count));
        XMLList *list = app()->visitorsXMLList();
        const QVariantMap second = list->get(1);
        QCOMPARE(second.value(QStringLiteral("state")).toString(),
                 text("VISITOR_TRACKING_STATE_CHATTING"));
        QCOMPARE(second.value(QStringLiteral("FormattedTimeOnPage")).toString(),
                 QStringLiteral("01:01:01"));
        QCOMPARE(second.value(QStringLiteral("FormattedTimeOnSite")).toString(),
                 QStringLiteral("01:01:01"));
        const QVariantMap last = list->get(count - 1);
        QCOMPARE(last.value(QStringLiteral("state")).toString(),
                 text("VISITOR_TRACKING_STATE_BROWSING"));
        QCOMPARE(last.value(QStringLiteral("FormattedTimeOnPage")).toString(),
                 QStringLiteral("00:01:15"));
        QCOMPARE(last.value(QStringLiteral("CurrentPageTitle")).toString(),
                 QStringLiteral("Trail runners & more"));
    }

    // What a worker completes is what the event thread would work out itself: the same reply
    // handled again without a preparer moves, adds, drops and changes no row.
    void preparedAsTheEventThreadWould_data() { replySizes(); }
    void preparedAsTheEventThreadWould() {
        QFETCH(int, count);
        const QByteArray body = visitors(count);
        QVERIFY(listed(body, count));
        XMLList *list = app()->visitorsXMLList();

        QSignalSpy changed(list, &XMLList::dataChanged);
        QSignalSpy inserted(list, &XMLList::rowsInserted);
        QSignalSpy removed(list, &XMLList::rowsRemoved);
        QSignalSpy moved(list, &XMLList::rowsMoved);
        QSignalSpy reset(list, &XMLList::modelReset);
        XmlEntry again;
        QString error;
        QVERIFY2(HttpReqHandler::parseReply(body, &again, &error), qPrintable(error));
        HttpRespHandlers().visitorsTrackingResultHandler(again);
        QCOMPARE(list->count(), count);
        QCOMPARE(list->at(count - 1), again.children().constLast());
        QCOMPARE(changed.count() + inserted.count() + removed.count() + moved.count() +
                     reset.count(),
                 0);
    }

    // The same for the users reply: its four lists as the event thread would prepare them.
    void usersPreparedAsTheEventThreadWould_data() {
        QTest::addColumn<int>("count");
        QTest::newRow("small") << 2;
        QTest::newRow("large") << 400;
    }
    void usersPreparedAsTheEventThreadWould() {
        QFETCH(int, count);
        const QByteArray body = usersOfEveryGroup(count);
        QVERIFY(count < 10 || body.size() > ReplyQueue::WORKER_PARSE_BYTES);
        m_server->queueReply(QStringLiteral("users.php"), RecordingServer::Reply::xml(body));
        Utility::sendUsersRequest();
        XMLList *const lists[] = {app()->agentsXMLList(), app()->waitingVisitorsXMLList(),
                                  app()->onlineVisitorsXMLList(),
                                  app()->transferredVisitorsXMLList()};
        QTRY_COMPARE_WITH_TIMEOUT(lists[3]->count(), count, 20000);
        const QList<int> counts = {2 * count, count, 2 * count, count};
        const QList<QString> firstIds = {QStringLiteral("1000"), QStringLiteral("6000"),
                                         QStringLiteral("5000"), QStringLiteral("7000")};
        for (int g = 0; g < 4; ++g) {
            QCOMPARE(lists[g]->count(), counts.at(g));
            QCOMPARE(lists[g]->get(0).value(QStringLiteral("ID")).toString(), firstIds.at(g));
        }
        // The groups given twice follow the document: the second Staff and Online come last.
        QCOMPARE(lists[0]->get(count).value(QStringLiteral("ID")).toString(),
                 QStringLiteral("2000"));
        QCOMPARE(lists[2]->get(2 * count - 1).value(QStringLiteral("ID")).toString(),
                 QString::number(8000 + count - 1));
        QCOMPARE(lists[2]->get(0).value(QStringLiteral("newMsgArrived")).toString(),
                 QStringLiteral("false"));

        QList<std::shared_ptr<QSignalSpy>> spies;
        for (XMLList *list : lists) {
            spies << std::make_shared<QSignalSpy>(list, &XMLList::dataChanged)
                  << std::make_shared<QSignalSpy>(list, &XMLList::rowsInserted)
                  << std::make_shared<QSignalSpy>(list, &XMLList::rowsRemoved)
                  << std::make_shared<QSignalSpy>(list, &XMLList::rowsMoved)
                  << std::make_shared<QSignalSpy>(list, &XMLList::modelReset);
        }
        XmlEntry again;
        QString error;
        QVERIFY2(HttpReqHandler::parseReply(body, &again, &error, 2), qPrintable(error));
        HttpRespHandlers().usersResultHandler(again);
        for (const auto &spy : spies)
            QCOMPARE(spy->count(), 0);
        for (int g = 0; g < 4; ++g)
            QCOMPARE(lists[g]->count(), counts.at(g));
    }

    // The language changes while a large reply is on its way: its states are in the language
    // of the moment it is handled, not of the moment it was asked for.
    void visitorStatesFollowTheLanguageOfTheMoment() {
        m_server->queueReply(QStringLiteral("visitors.php"),
                             RecordingServer::Reply::xml(visitors(2000)).withDelay(300));
        Utility::sendVisitorsTrackingRequest();
        QVERIFY(m_server->waitForRequest(QStringLiteral("visitors.php")));
        app()->resManager()->setLocale(QStringLiteral("es_ES"));
        const QString chatting = text("VISITOR_TRACKING_STATE_CHATTING");
        QTRY_COMPARE_WITH_TIMEOUT(app()->visitorsXMLList()->count(), 2000, 20000);
        QCOMPARE(app()->visitorsXMLList()->get(1).value(QStringLiteral("state")).toString(),
                 chatting);
        app()->resManager()->setLocale(QStringLiteral("en_US"));
        QVERIFY(chatting != text("VISITOR_TRACKING_STATE_CHATTING"));
    }

    // A large users poll that changes a few agents and chats tells only their rows, whatever
    // came, went or is listed twice around them.
    void usersPollTellsOnlyChangedRows_data() {
        QTest::addColumn<QByteArray>("root");
        QTest::newRow("same root") << QByteArray("<Users>");
        QTest::newRow("root changed") << QByteArray("<Users xmlns:c=\"urn:chat\">");
    }
    void usersPollTellsOnlyChangedRows() {
        QFETCH(QByteArray, root);
        const auto reply = [](const QByteArray &rootTag, const QList<QByteArray> &agents,
                              const char *secondChat = "en") {
            QByteArray body = rootTag + "<Staff>";
            for (const QByteArray &agent : agents)
                body += agent;
            body += "</Staff><Online>";
            for (int id = 1; id <= 3; ++id)
                body += "<User ID=\"" + QByteArray::number(id) + "\"><language>" +
                        (id == 2 ? secondChat : "en") + "</language>Chat " +
                        QByteArray::number(id) + "</User>";
            return body + "</Online></Users>";
        };
        const auto agent = [](int id, const char *status = "Online") {
            return "<User ID=\"" + QByteArray::number(id) + "\" Status=\"" + status + "\">Agent " +
                   QByteArray::number(id) + "</User>";
        };
        QList<QByteArray> agents;
        for (int id = 1; id <= 1000; ++id)
            agents << agent(id);
        const QByteArray first = reply("<Users>", agents);
        XMLList *list = app()->agentsXMLList();
        XMLList *online = app()->onlineVisitorsXMLList();
        // Each poll is handled once the agents list has the count it gives.
        const auto poll = [this, list](const QByteArray &body, int agentCount) {
            m_server->queueReply(QStringLiteral("users.php"), RecordingServer::Reply::xml(body));
            Utility::sendUsersRequest();
            return QTest::qWaitFor([&] { return list->count() == agentCount; }, 20000);
        };
        QVERIFY(poll(first, 1000));
        QCOMPARE(list->count(), 1000);

        // Agent 10 changed, 20 left, 30 is listed twice, 1001 came; chat 2 changed.
        agents[9] = agent(10, "Away");
        agents.insert(30, agents.at(29));
        agents.removeAt(19);
        agents << agent(1001);
        QSignalSpy changed(list, &XMLList::dataChanged);
        QSignalSpy chatsChanged(online, &XMLList::dataChanged);
        QVERIFY(poll(reply(root, agents, "pt"), 1001));
        QCOMPARE(list->count(), 1001);
        QCOMPARE(list->get(9).value(QStringLiteral("Status")).toString(), QStringLiteral("Away"));
        QCOMPARE(list->get(28).value(QStringLiteral("ID")).toString(), QStringLiteral("30"));
        QCOMPARE(list->get(29).value(QStringLiteral("ID")).toString(), QStringLiteral("30"));
        QCOMPARE(list->get(1000).value(QStringLiteral("text")).toString(),
                 QStringLiteral("Agent 1001"));
        QCOMPARE(online->count(), 3);
        QCOMPARE(online->get(1).value(QStringLiteral("language")).toString(), QStringLiteral("pt"));
        // Only agent 10's row is told changed, and chat 2's.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 9);
        QCOMPARE(chatsChanged.count(), 1);
        QCOMPARE(chatsChanged.at(0).at(0).toModelIndex().row(), 1);

        // The agent listed twice stays two entries of its own.
        agents << agent(1002);
        QVERIFY(poll(reply(root, agents), 1002));
        QVERIFY(list->at(28) != list->at(29));
        QCOMPARE(list->get(29).value(QStringLiteral("ID")).toString(), QStringLiteral("30"));
    }

    // A flagged chat keeps its flag through a large users reply, and its row says so.
    void flagCarriesOverThroughALargeReply() {
        m_server->queueReply(QStringLiteral("users.php"),
                             RecordingServer::Reply::xml(users(3, {41, 42})));
        Utility::sendUsersRequest();
        XMLList *online = app()->onlineVisitorsXMLList();
        QTRY_COMPARE_WITH_TIMEOUT(online->count(), 2, 10000);
        XmlEntry flagged = online->at(1);
        QVERIFY(SessionEntry::setNewMsgArrived(flagged, true));
        online->entryChanged(flagged);
        QVERIFY(app()->newMsgArrivedIconVisibilityFlag());

        const QByteArray large = users(5000, {40, 41, 42});
        QVERIFY(large.size() > ReplyQueue::WORKER_PARSE_BYTES);
        m_server->queueReply(QStringLiteral("users.php"), RecordingServer::Reply::xml(large));
        QSignalSpy rows(online, &QAbstractItemModel::dataChanged);
        Utility::sendUsersRequest();
        QTRY_COMPARE_WITH_TIMEOUT(app()->agentsXMLList()->count(), 5000, 20000);
        QCOMPARE(online->count(), 3);
        QCOMPARE(online->get(2).value(QStringLiteral("newMsgArrived")).toString(),
                 QStringLiteral("true"));
        QCOMPARE(online->get(1).value(QStringLiteral("newMsgArrived")).toString(),
                 QStringLiteral("false"));
        QVERIFY(app()->newMsgArrivedIconVisibilityFlag());
        // The flagged row took a new entry with the same content: nothing to tell.
        for (const auto &args : rows)
            QVERIFY(args.at(0).toModelIndex().row() != 2);

        // Listed just as before, the chats keep their flags and tell no row.
        const auto pollAgents = [this](const QList<int> &chats, int agents) {
            m_server->queueReply(QStringLiteral("users.php"),
                                 RecordingServer::Reply::xml(users(agents, chats)));
            Utility::sendUsersRequest();
            return QTest::qWaitFor([agents] { return app()->agentsXMLList()->count() == agents; },
                                   20000);
        };
        rows.clear();
        QVERIFY(pollAgents({40, 41, 42}, 5001));
        QCOMPARE(online->get(2).value(QStringLiteral("newMsgArrived")).toString(),
                 QStringLiteral("true"));
        QCOMPARE(online->get(1).value(QStringLiteral("newMsgArrived")).toString(),
                 QStringLiteral("false"));
        QCOMPARE(rows.count(), 0);

        // A chat the list let go of meanwhile has no flag to carry over.
        XmlEntry letGo = online->at(1);
        QVERIFY(SessionEntry::setNewMsgArrived(letGo, true));
        QVERIFY(online->remove(letGo));
        QVERIFY(pollAgents({40, 41, 42}, 5002));
        QCOMPARE(online->idAt(1), QStringLiteral("41"));
        QVERIFY(!SessionEntry::newMsgArrived(online->at(1)));
        QVERIFY(SessionEntry::newMsgArrived(online->at(2)));
    }
};

QTEST_GUILESS_MAIN(TestLargeReplies)
#include "tst_largereplies.moc"
