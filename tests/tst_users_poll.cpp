#include "ChatView.h"
#include "ChatsFixture.h"
#include "SessionsViewEntry.h"
#include "UserTimer.h"
#include "Utility.h"

#include <QPointer>
#include <QSignalSpy>

// The users reply applied to the shared lists: flags carried over and stored, background chat
// timers, the explicit refresh.
class TestUsersPoll : public QObject {
    Q_OBJECT
    ChatsFixture f;

    static QStringList storedFlags(const QList<qint64> &candidates) {
        QStringList out;
        for (qint64 id : candidates) {
            if (ChatsFixture::db()->getNewMsgArrivedForVisitor(id))
                out << QString::number(id);
        }
        return out;
    }
    static QList<qint64> timerKeys() {
        QList<qint64> keys = ChatsFixture::timers().keys();
        std::sort(keys.begin(), keys.end());
        return keys;
    }

private slots:
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    // The first reply of a run: every chat in progress gets a background timer at the class
    // interval (not the settings' one), and a flag stored by an earlier run comes back.
    void firstReplyStartsTimersAndReadsStoredFlags() {
        f.db()->insertNewMsgArrivedForVisitor(12, 1);
        QVERIFY(!f.app()->newMsgArrivedIconVisibilityFlag());

        f.usersReply(f.usersXml({"12:Bob", "13:Eve"}));

        QCOMPARE(f.flags(), (QStringList{"12=true", "13=false"}));
        QVERIFY(f.app()->newMsgArrivedIconVisibilityFlag());
        QCOMPARE(timerKeys(), (QList<qint64>{12, 13}));
        for (qint64 id : {12, 13}) {
            ChatTimer *timer = f.timers().value(id);
            QCOMPARE(timer->tickInterval(), 10000u);
            QVERIFY(timer->isRunning());
            QCOMPARE(timer->chatView(), nullptr);
            QCOMPARE(timer->chatSessionId(), double(id));
            QCOMPARE(SessionEntry::idText(timer->userNode()), QString::number(id));
        }
        for (const QString id : {"12", "13"}) {
            QVERIFY(f.waitForChatPoll(id));
            const auto poll = f.chatPolls(id).first();
            QCOMPARE(poll.path, QStringLiteral("/chat/services/chat.php"));
            QCOMPARE(poll.field("MESSAGE"), QStringLiteral("1"));
            QCOMPARE(poll.field("TYPING"), QStringLiteral("0"));
            QCOMPARE(poll.field("STAFF"), QStringLiteral("0"));
            QCOMPARE(poll.field("OPERATORID"), QStringLiteral("pt"));
            QCOMPARE(poll.field("DATA"), QStringLiteral("full"));
        }
    }

    // The second reply against the list the first one installed.
    void flagsCarryOver_data() {
        QTest::addColumn<QList<qint64>>("storedBefore");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<bool>("iconBefore");
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QStringList>("storedAfter");
        QTest::addColumn<bool>("icon");

        QTest::newRow("flag stays with its chat")
            << QList<qint64>{12} << QStringList{"12:Bob", "13:Eve"}
            << ChatsFixture::usersXml({"13:Eve", "12:Bob"}) << true
            << QStringList{"13=false", "12=true"} << QStringList{"12"} << true;
        QTest::newRow("flagged chat gone") << QList<qint64>{12} << QStringList{"12:Bob", "13:Eve"}
                                           << ChatsFixture::usersXml({"13:Eve"}) << true
                                           << QStringList{"13=false"} << QStringList{} << false;
        QTest::newRow("one of two flagged gone")
            << QList<qint64>{12, 13} << QStringList{"12:Bob", "13:Eve"}
            << ChatsFixture::usersXml({"13:Eve", "14:Max"}) << true
            << QStringList{"13=true", "14=false"} << QStringList{"13"} << true;
        QTest::newRow("nothing flagged hides the icon")
            << QList<qint64>{} << QStringList{"12:Bob"} << ChatsFixture::usersXml({"12:Bob"})
            << true << QStringList{"12=false"} << QStringList{} << false;
        QTest::newRow("empty body")
            << QList<qint64>{12} << QStringList{"12:Bob", "13:Eve"} << QByteArray() << true
            << QStringList{} << QStringList{} << false;
        QTest::newRow("no Online group")
            << QList<qint64>{13} << QStringList{"12:Bob", "13:Eve"}
            << QByteArray("<Users><Staff><User ID=\"42\">Ann</User></Staff></Users>") << true
            << QStringList{} << QStringList{} << false;
    }
    void flagsCarryOver() {
        QFETCH(QList<qint64>, storedBefore);
        QFETCH(QStringList, first);
        QFETCH(QByteArray, second);
        QFETCH(bool, iconBefore);
        QFETCH(QStringList, flags);
        QFETCH(QStringList, storedAfter);
        QFETCH(bool, icon);

        for (qint64 id : storedBefore)
            f.db()->insertNewMsgArrivedForVisitor(id, 1);
        f.usersReply(f.usersXml(first));
        f.app()->setNewMsgArrivedIconVisibilityFlag(iconBefore);

        f.usersReply(second);
        QCOMPARE(f.flags(), flags);
        QCOMPARE(storedFlags({12, 13, 14}), storedAfter);
        QCOMPARE(f.app()->newMsgArrivedIconVisibilityFlag(), icon);
    }

    void emptyBodyEmptiesEveryList() {
        f.usersReply(f.usersXml({"12:Bob"}, {"20:Wes"}, {"30:Tia"}, {"42:Ann", "9:Joe"}));
        QCOMPARE(f.ids(f.app()->agentsXMLList()), (QStringList{"42", "9"}));
        QCOMPARE(f.ids(f.app()->waitingVisitorsXMLList()), QStringList{"20"});
        QCOMPARE(f.ids(f.online()), QStringList{"12"});
        QCOMPARE(f.ids(f.app()->transferredVisitorsXMLList()), QStringList{"30"});

        f.usersReply(QByteArray("  \n"));
        for (XMLList *list : {f.app()->agentsXMLList(), f.app()->waitingVisitorsXMLList(),
                              f.online(), f.app()->transferredVisitorsXMLList()})
            QVERIFY(list->isEmpty());
    }

    // Groups and entries are found by local name in any namespace, in every occurrence.
    void groupsAndEntries_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("online");
        QTest::addColumn<QStringList>("waiting");
        QTest::addColumn<QStringList>("agents");

        QTest::newRow("namespaced") << QByteArray("<u:Users xmlns:u=\"urn:x\"><u:Online>"
                                                  "<u:User ID=\"5\">A</u:User></u:Online>"
                                                  "<Staff><x:User xmlns:x=\"urn:y\" ID=\"1\"/>"
                                                  "</Staff></u:Users>")
                                    << QStringList{"5"} << QStringList{} << QStringList{"1"};
        QTest::newRow("group twice")
            << QByteArray("<Users><Online><User ID=\"5\"/></Online><Pending><User ID=\"7\"/>"
                          "</Pending><Online><User ID=\"6\"/></Online></Users>")
            << QStringList{"5", "6"} << QStringList{"7"} << QStringList{};
        QTest::newRow("only direct entries")
            << QByteArray("<Users><User ID=\"9\"/><Online><x><User ID=\"8\"/></x>"
                          "<Visitor ID=\"4\"/><User ID=\"3\"/></Online></Users>")
            << QStringList{"3"} << QStringList{} << QStringList{};
        QTest::newRow("no groups")
            << QByteArray("<Users/>") << QStringList{} << QStringList{} << QStringList{};

        // Enough entries for the preparation to be shared out: each group keeps its own.
        const auto numbered = [](int first, int count) {
            QStringList items;
            for (int i = 0; i < count; ++i)
                items << QString::number(first + i) + QStringLiteral(":N");
            return items;
        };
        const auto ids = [](QStringList items) {
            for (QString &item : items)
                item = item.section(QLatin1Char(':'), 0, 0);
            return items;
        };
        const QStringList online = numbered(100, 70);
        const QStringList pending = numbered(200, 41);
        const QStringList staff = numbered(1000, 301);
        QTest::newRow("busy account")
            << ChatsFixture::usersXml(online, pending, numbered(300, 9), staff) << ids(online)
            << ids(pending) << ids(staff);
    }
    void groupsAndEntries() {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, online);
        QFETCH(QStringList, waiting);
        QFETCH(QStringList, agents);
        f.usersReply(body);
        QCOMPARE(f.ids(f.online()), online);
        QCOMPARE(f.ids(f.app()->waitingVisitorsXMLList()), waiting);
        QCOMPARE(f.ids(f.app()->agentsXMLList()), agents);
        for (const QString &id : online)
            QVERIFY(f.flags().contains(id + QStringLiteral("=false")));
    }

    // Stored flags are read back for the chats that get a timer from this reply only: not for
    // a chat whose timer runs, nor for an ended chat; of a chat listed twice, the row that gets
    // the timer takes the flag.
    void storedFlagsReadOnlyForChatsGettingATimer() {
        f.usersReply(f.usersXml({"12:Bob"}));
        QVERIFY(f.timers().value(12));
        f.app()->endedChats().insert(15);
        for (qint64 id : {12, 13, 15})
            f.db()->insertNewMsgArrivedForVisitor(id, 1);

        f.usersReply(f.usersXml({"12:Bob", "13:Eve", "13:Eve", "14:Ann", "15:Joe"}));
        QCOMPARE(f.flags(),
                 (QStringList{"12=false", "13=true", "13=false", "14=false", "15=false"}));
        QCOMPARE(timerKeys(), (QList<qint64>{12, 13, 14}));
        QVERIFY(f.app()->newMsgArrivedIconVisibilityFlag());
        // What was stored stays as it was.
        QCOMPARE(storedFlags({12, 13, 14, 15}), (QStringList{"12", "13", "15"}));
    }

    // A chat that a later reply lists for the first time is polled and its stored flag read,
    // whether the server assigned it or it was held across a sign-out, and whether the flag
    // was stored by an earlier run or in this one.
    void laterChatGetsATimer_data() {
        QTest::addColumn<bool>("signOutBetween");
        QTest::addColumn<bool>("storedBefore");
        QTest::newRow("assigned by the server") << false << false;
        QTest::newRow("held across a sign-out") << true << false;
        QTest::newRow("assigned, flag of an earlier run") << false << true;
    }
    void laterChatGetsATimer() {
        QFETCH(bool, signOutBetween);
        QFETCH(bool, storedBefore);
        if (storedBefore)
            f.db()->insertNewMsgArrivedForVisitor(13, 1);
        f.usersReply(f.usersXml({"12:Bob"}));
        QVERIFY(f.waitForChatPoll("12"));
        QPointer<ChatTimer> first = f.timers().value(12);
        if (signOutBetween) {
            // What the sign-out does with the timers; the lists stay.
            for (ChatTimer *t : std::as_const(f.timers())) {
                t->stopTimer();
                t->deleteLater();
            }
            f.timers().clear();
        }
        if (!storedBefore)
            f.db()->insertNewMsgArrivedForVisitor(13, 1);
        f.server->reset();

        f.usersReply(f.usersXml({"12:Bob", "13:Eve"}));
        QCOMPARE(timerKeys(), (QList<qint64>{12, 13}));
        QCOMPARE(f.flags(), (QStringList{"12=false", "13=true"}));
        QVERIFY(f.app()->newMsgArrivedIconVisibilityFlag());
        QVERIFY(f.waitForChatPoll("13"));
        QCOMPARE(f.chatPolls("13").first().field("MESSAGE"), QStringLiteral("1"));
        QCOMPARE(f.timers().value(13)->tickInterval(), 10000u);
        if (signOutBetween) {
            QVERIFY(f.waitForChatPoll("12"));
        } else {
            // A running timer is kept, not replaced: no second poll at once.
            QCOMPARE(f.timers().value(12), first.data());
            QTest::qWait(100);
            QVERIFY(f.chatPolls("12").isEmpty());
        }
    }

    // A chat the reply no longer lists is polled no more, unless a chat screen holds it; a
    // closed chat's stopped timer stays as it is.
    void goneChatStopsPolling_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("kept");
        QTest::newRow("in the background") << "background" << false;
        QTest::newRow("on a chat screen") << "attached" << true;
        QTest::newRow("closed") << "closed" << true;
    }
    void goneChatStopsPolling() {
        QFETCH(QString, state);
        QFETCH(bool, kept);
        f.usersReply(f.usersXml({"12:Bob", "13:Eve"}));
        QPointer<ChatTimer> timer = f.timers().value(13);
        QVERIFY(f.waitForChatPoll("13"));
        ChatView screen;
        if (state == QLatin1String("attached"))
            timer->setChatView(&screen);
        if (state == QLatin1String("closed"))
            timer->stopTimer();
        if (state == QLatin1String("background")) {
            timer->setTickInterval(50); // every reply frees the guard: it polls again and again
            QVERIFY(f.waitForChatPoll("13", 3));
        }

        f.usersReply(f.usersXml({"12:Bob"}));
        QCOMPARE(f.timers().contains(13), kept);
        if (!kept) {
            QTRY_VERIFY(timer.isNull());
            QTest::qWait(100); // any poll already on its way
            const int polls = int(f.chatPolls("13").size());
            QTest::qWait(300);
            QCOMPARE(f.chatPolls("13").size(), polls);
        } else {
            QCOMPARE(f.timers().value(13), timer.data());
            QCOMPARE(timer->isRunning(), state == QLatin1String("attached"));
            timer->setChatView(nullptr);
        }
        QVERIFY(f.timers().value(12)->isRunning());
    }

    // An explicit refresh ends with its reply or its failure: either way the users timer runs
    // again and polls at once.
    void explicitRefresh_data() {
        QTest::addColumn<bool>("answered");
        QTest::newRow("reply") << true;
        QTest::newRow("failure") << false;
    }
    void explicitRefresh() {
        QFETCH(bool, answered);
        UserTimer *userTimer = UsersManager::getInstance()->userTimer();
        QVERIFY(!userTimer->isRunning());
        f.server->setDefaultReply(QStringLiteral("users.php"),
                                  RecordingServer::Reply::neverAnswer());
        f.server->queueReply(QStringLiteral("users.php"),
                             answered ? RecordingServer::Reply::xml(f.usersXml({"12:Bob"}))
                                      : RecordingServer::Reply::plain(500));
        f.app()->setIsUsersAPICalledExplicitly(true);
        Utility::sendUsersRequest();
        QVERIFY(f.server->waitForRequest(QStringLiteral("users.php")));
        QTRY_VERIFY(!f.app()->isUsersAPICalledExplicitly());
        QVERIFY(userTimer->isRunning());
        QVERIFY(f.server->waitForRequest(QStringLiteral("users.php"), 2));
        QCOMPARE(f.ids(f.online()), answered ? QStringList{"12"} : QStringList{});
        userTimer->stopTimer();
    }

    // A plain poll leaves the users timer as it is.
    void plainPollLeavesUsersTimer() {
        f.usersReply(f.usersXml({"12:Bob"}));
        QVERIFY(!UsersManager::getInstance()->userTimer()->isRunning());
    }

    // Names are kept as text: markup in a visitor's name is no markup.
    void entriesKeepTheirText() {
        f.usersReply(QByteArray("<Users><Online><User ID=\"12\">&lt;img src=x&gt; Bob"
                                "<language>ru</language></User></Online></Users>"));
        QCOMPARE(f.onlineEntry("12").text(), QStringLiteral("<img src=x> Bob"));
        QCOMPARE(f.online()->get(0).value("language").toString(), QStringLiteral("ru"));
        QCOMPARE(f.online()->get(0).value("newMsgArrived").toString(), QStringLiteral("false"));
    }

    // What is worked out once from a list's flags follows every change of the list, and every
    // flag raised or lowered, even one the list was not told of.
    void listFlagsFollowEveryChange() {
        f.usersReply(f.usersXml({"12:Bob", "13:Eve"}, {"20:Wes"}));
        XMLList *waiting = f.app()->waitingVisitorsXMLList();
        QCOMPARE(SessionEntry::flagsOf(waiting), QList<bool>{false});
        QCOMPARE(SessionEntry::flagsOf(f.online()), (QList<bool>{false, false}));

        SessionEntry::setNewMsgArrived(f.online()->at(1), true);
        QCOMPARE(SessionEntry::flagsOf(f.online()), (QList<bool>{false, true}));

        XmlEntry first = f.online()->at(0);
        first.set({{false, u"newMsgArrived", QStringLiteral("true")}});
        f.online()->entryChanged(first);
        QCOMPARE(SessionEntry::flagsOf(waiting), QList<bool>{false});
        QCOMPARE(SessionEntry::flagsOf(f.online()), (QList<bool>{true, true}));

        // The next reply carries both over, and drops the chat that is gone.
        f.usersReply(f.usersXml({"13:Eve", "14:Max"}));
        QCOMPARE(f.flags(), (QStringList{"13=true", "14=false"}));
        QCOMPARE(SessionEntry::flagsOf(f.online()), (QList<bool>{true, false}));
        f.online()->removeAt(0);
        QCOMPARE(SessionEntry::flagsOf(f.online()), QList<bool>{false});
    }

    // The marker is the first child element of that local name, whatever its prefix; another
    // node so named is not it, and raising the marker finds or adds it so.
    void flagLookup_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<bool>("flagged");
        QTest::addColumn<int>("markersAfterRaising");

        QTest::newRow("none") << QByteArray("<User ID=\"1\">Bob</User>") << false << 1;
        QTest::newRow("raised") << QByteArray("<User ID=\"1\">Bob<newMsgArrived> true "
                                              "</newMsgArrived></User>")
                                << true << 1;
        QTest::newRow("lowered, after other children")
            << QByteArray("<User ID=\"1\"><language>en</language>Bob<Question>Hi</Question>"
                          "<newMsgArrived>false</newMsgArrived></User>")
            << false << 1;
        QTest::newRow("the first of two counts")
            << QByteArray("<User ID=\"1\"><newMsgArrived>false</newMsgArrived>"
                          "<newMsgArrived>true</newMsgArrived></User>")
            << false << 2;
        QTest::newRow("an instruction so named comes first")
            << QByteArray("<User ID=\"1\"><?newMsgArrived true?>"
                          "<newMsgArrived>true</newMsgArrived></User>")
            << true << 1;
        QTest::newRow("an instruction alone")
            << QByteArray("<User ID=\"1\"><?newMsgArrived true?>Bob</User>") << false << 1;
        QTest::newRow("prefixed") << QByteArray("<User ID=\"1\" xmlns:x=\"urn:x\"><x:newMsgArrived>"
                                                "true</x:newMsgArrived></User>")
                                  << true << 1;
    }
    void flagLookup() {
        QFETCH(QByteArray, entry);
        QFETCH(bool, flagged);
        QFETCH(int, markersAfterRaising);

        const XmlEntry user = ReplyEntries::one(entry);
        QVERIFY(!user.isNull());
        QCOMPARE(SessionEntry::newMsgArrived(user), flagged);
        QCOMPARE(SessionEntry::setNewMsgArrived(user, true), !flagged);
        QVERIFY(SessionEntry::newMsgArrived(user));
        QCOMPARE(user.childTexts(u"newMsgArrived").size(), markersAfterRaising);
    }
};

QTEST_MAIN(TestUsersPoll)
#include "tst_users_poll.moc"
