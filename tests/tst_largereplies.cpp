#include "ConvoloManager.h"
#include "ConvoloMobile.h"
#include "DBManager.h"
#include "HttpReqHandler.h"
#include "HttpRespHandlers.h"
#include "RecordingServer.h"
#include "ReplyPieces.h"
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

// Replies of a busy site through the real requests: a large one is read and prepared off the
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

    // A small reply (read at once) and a large one (read by workers, in pieces).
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

    // What the workers prepare for the list where the pieces are read (ids, fingerprints) is
    // what the event thread would work out itself: the same reply handled again without a
    // preparer moves, adds, drops and changes no row.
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
        QDomDocument again;
        QString error;
        QVERIFY2(HttpReqHandler::parseReply(body, &again, &error), qPrintable(error));
        HttpRespHandlers().visitorsTrackingResultHandler(again);
        QCOMPARE(list->count(), count);
        QCOMPARE(list->at(count - 1), again.documentElement().lastChildElement());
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
        QDomDocument again;
        QString error;
        QVERIFY2(HttpReqHandler::parseReply(body, &again, &error), qPrintable(error));
        HttpRespHandlers().usersResultHandler(again);
        for (const auto &spy : spies)
            QCOMPARE(spy->count(), 0);
        for (int g = 0; g < 4; ++g)
            QCOMPARE(lists[g]->count(), counts.at(g));
    }

    // A reply whose pieces failed is read whole and its entries given again, after what the
    // pieces gave: the lists take the whole read's entries alone, each once.
    void preparedAfterPiecesThatFailed_data() {
        QTest::addColumn<bool>("users");
        QTest::newRow("visitors") << false;
        QTest::newRow("users") << true;
    }
    void preparedAfterPiecesThatFailed() {
        QFETCH(bool, users);
        const QByteArray body = users ? usersOfEveryGroup(30) : visitors(60);
        const int depth = users ? 2 : 1;
        QDomDocument pieces;
        QDomDocument whole;
        QString error;
        QVERIFY2(HttpReqHandler::parseReply(body, &pieces, &error), qPrintable(error));
        QVERIFY2(HttpReqHandler::parseReply(body, &whole, &error), qPrintable(error));

        HttpRespHandlers handlers;
        const ReplyPreparer prepare =
            users ? handlers.usersPreparer() : handlers.visitorsTrackingPreparer();
        int given = 0;
        ReplyPieces::forEachEntry(
            pieces, depth,
            [&](QDomElement &entry, int, const ReplyPieces::EntryText &text) {
                prepare.eachEntry(entry, given++ / 25, text);
            },
            0);
        QVERIFY(given > 50); // more than two pieces' worth
        ReplyPieces::forEachEntry(whole, depth, prepare.eachEntry, ReplyPieces::WHOLE);
        prepare.whole(whole);
        if (users)
            handlers.usersResultHandler(whole);
        else
            handlers.visitorsTrackingResultHandler(whole);

        const QList<XMLList *> lists =
            users ? QList<XMLList *>{app()->agentsXMLList(), app()->waitingVisitorsXMLList(),
                                     app()->onlineVisitorsXMLList(),
                                     app()->transferredVisitorsXMLList()}
                  : QList<XMLList *>{app()->visitorsXMLList()};
        const QList<int> counts = users ? QList<int>{60, 30, 60, 30} : QList<int>{60};
        for (int g = 0; g < lists.size(); ++g) {
            QCOMPARE(lists.at(g)->count(), counts.at(g));
            for (int row = 0; row < lists.at(g)->count(); ++row)
                QCOMPARE(lists.at(g)->at(row).ownerDocument(), whole);
        }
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

    // An agent or a chat a large users poll lists just as the last one did is the entry already
    // listed, not read again; one that changed or came is read, and one listed twice is read the
    // time after. A root that changed (a namespace, say) may change what every entry means:
    // nothing is taken as before.
    void usersListedAsBeforeAreKept_data() {
        QTest::addColumn<QByteArray>("root");
        QTest::addColumn<bool>("kept");
        QTest::newRow("same root") << QByteArray("<Users>") << true;
        QTest::newRow("root changed") << QByteArray("<Users xmlns:c=\"urn:chat\">") << false;
    }
    void usersListedAsBeforeAreKept() {
        QFETCH(QByteArray, root);
        QFETCH(bool, kept);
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
        QVERIFY(first.size() > HttpReqHandler::PIECES_FROM_BYTES);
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
        const QList<QDomElement> before = list->entries();
        const QList<QDomElement> chatsBefore = online->entries();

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
        int same = 0;
        for (const QDomElement &entry : list->entries())
            same += before.contains(entry) ? 1 : 0;
        // All but the changed agent and the newcomer, when the root is the same.
        QCOMPARE(same, kept ? 1001 - 2 : 0);
        QCOMPARE(list->at(0) == before.at(0), kept);
        QVERIFY(!before.contains(list->at(9)));
        QCOMPARE(online->count(), 3);
        QCOMPARE(online->at(0) == chatsBefore.at(0), kept);
        QVERIFY(!chatsBefore.contains(online->at(1)));
        QCOMPARE(online->at(2) == chatsBefore.at(2), kept);
        QCOMPARE(online->get(1).value(QStringLiteral("language")).toString(), QStringLiteral("pt"));
        // The rows kept as they were are not told changed: only agent 10's row is, and chat 2's.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 9);
        QCOMPARE(chatsChanged.count(), 1);
        QCOMPARE(chatsChanged.at(0).at(0).toModelIndex().row(), 1);

        // The agent listed twice could not be told from its twin: read again, one element each.
        const QList<QDomElement> second = list->entries();
        agents << agent(1002);
        QVERIFY(poll(reply(root, agents), 1002));
        QVERIFY(!second.contains(list->at(28)) && !second.contains(list->at(29)));
        QVERIFY(list->at(28) != list->at(29));
        QCOMPARE(list->get(29).value(QStringLiteral("ID")).toString(), QStringLiteral("30"));
        QCOMPARE(list->at(9), second.at(9)); // the root is the same as the poll before's
    }

    // A flagged chat keeps its flag through a large users reply, and its row says so.
    void flagCarriesOverThroughALargeReply() {
        m_server->queueReply(QStringLiteral("users.php"),
                             RecordingServer::Reply::xml(users(3, {41, 42})));
        Utility::sendUsersRequest();
        XMLList *online = app()->onlineVisitorsXMLList();
        QTRY_COMPARE_WITH_TIMEOUT(online->count(), 2, 10000);
        QDomElement flagged = online->at(1);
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
        // The flagged row took a new element with the same content: nothing to tell.
        for (const auto &args : rows)
            QVERIFY(args.at(0).toModelIndex().row() != 2);

        // Listed just as before, the chats are the entries already listed, flags and all.
        const QList<QDomElement> before = online->entries();
        const auto pollAgents = [this](const QList<int> &chats, int agents) {
            m_server->queueReply(QStringLiteral("users.php"),
                                 RecordingServer::Reply::xml(users(agents, chats)));
            Utility::sendUsersRequest();
            return QTest::qWaitFor([agents] { return app()->agentsXMLList()->count() == agents; },
                                   20000);
        };
        rows.clear();
        QVERIFY(pollAgents({40, 41, 42}, 5001));
        QCOMPARE(online->entries(), before);
        QCOMPARE(online->get(2).value(QStringLiteral("newMsgArrived")).toString(),
                 QStringLiteral("true"));
        QCOMPARE(online->get(1).value(QStringLiteral("newMsgArrived")).toString(),
                 QStringLiteral("false"));
        QCOMPARE(rows.count(), 0);

        // Whatever its flag, a chat taken as before starts unflagged like any other: one the
        // list let go of meanwhile has no flag to carry over.
        QDomElement letGo = online->at(1);
        QVERIFY(SessionEntry::setNewMsgArrived(letGo, true));
        QVERIFY(online->remove(letGo));
        QVERIFY(pollAgents({40, 41, 42}, 5002));
        QCOMPARE(online->at(1), letGo);
        QVERIFY(!SessionEntry::newMsgArrived(letGo));
        QVERIFY(SessionEntry::newMsgArrived(online->at(2)));
    }
};

QTEST_GUILESS_MAIN(TestLargeReplies)
#include "tst_largereplies.moc"
