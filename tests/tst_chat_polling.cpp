#include "ChatView.h"
#include "ChatsFixture.h"

#include <QFile>
#include <QPointer>

Q_DECLARE_METATYPE(RecordingServer::Reply)

// Background polls of chats not on screen: the cursor, the new-message flag and its stored
// copy, the in-flight guard.
class TestChatPolling : public QObject {
    Q_OBJECT
    ChatsFixture f;

    static int flagChildren(const XmlEntry &entry) {
        return int(entry.childTexts(u"newMsgArrived").size());
    }

private slots:
    void init() {
        f.setUp();
        // Polls beyond the scripted replies stay unanswered, so their timers stay waiting.
        f.server->setDefaultReply(QStringLiteral("chat.php"),
                                  RecordingServer::Reply::neverAnswer());
    }
    void cleanup() { f.tearDown(); }

    void reply_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("cursor");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("stored");

        QTest::newRow("ID 0 and no messages") << ChatsFixture::chatXml("12", "0") << "listed"
                                              << "1"
                                              << "false" << false;
        QTest::newRow("ID 57 and two messages")
            << ChatsFixture::chatXml("12", "57", {"Bob||hello", "Bob||are you there?"}) << "listed"
            << "57"
            << "true" << true;
        QTest::newRow("no ID and a message")
            << ChatsFixture::chatXml("12", QString(), {"Bob|4|http://x.example/"}) << "listed"
            << "1"
            << "true" << true;
        QTest::newRow("chat no longer listed")
            << ChatsFixture::chatXml("12", "57", {"Bob||hello"}) << "unlisted"
            << "57"
            << "-" << false;
        QTest::newRow("shown on a chat screen")
            << ChatsFixture::chatXml("12", "57", {"Bob||hello"}) << "attached"
            << "57"
            << "false" << false;
        QTest::newRow("a Message in a namespace is none")
            << QByteArray("<Messages User=\"12\" ID=\"58\"><x:Message xmlns:x=\"urn:x\" "
                          "Username=\"Bob\">hi</x:Message></Messages>")
            << "listed"
            << "58"
            << "false" << false;
        // "nan" and "inf" read as numbers, but no cursor can be one.
        QTest::newRow("ID nan and a message")
            << ChatsFixture::chatXml("12", "nan", {"Bob||hello"}) << "listed"
            << "1"
            << "true" << true;
        QTest::newRow("ID inf and a message")
            << ChatsFixture::chatXml("12", "inf", {"Bob||hello"}) << "listed"
            << "1"
            << "true" << true;
        QTest::newRow("a reply naming no chat")
            << ChatsFixture::chatXml(QString(), "57", {"Bob||hello"}) << "listed"
            << "1"
            << "false" << false;
    }
    void reply() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, situation);
        QFETCH(QString, cursor);
        QFETCH(QString, flag);
        QFETCH(bool, stored);

        f.server->queueReply(QStringLiteral("chat.php"),
                             RecordingServer::Reply::xml(reply).withDelay(300));
        f.usersReply(f.usersXml({"12:Bob"}));
        ChatTimer *timer = f.timers().value(12);
        QVERIFY(f.waitForChatPoll("12"));
        QVERIFY(!timer->isRequestCompleted());
        ChatView screen;
        if (situation == QLatin1String("unlisted"))
            f.online()->clear();
        if (situation == QLatin1String("attached"))
            timer->setChatView(&screen);

        QTRY_VERIFY(timer->isRequestCompleted());
        if (flag == QLatin1String("-")) {
            QVERIFY(f.online()->isEmpty());
        } else {
            QCOMPARE(f.flags(), QStringList{"12=" + flag});
            QCOMPARE(flagChildren(f.onlineEntry("12")), 1);
        }
        QCOMPARE(f.db()->getNewMsgArrivedForVisitor(12), stored);
        QCOMPARE(f.app()->newMsgArrivedIconVisibilityFlag(), stored);

        // The next poll asks from the cursor the reply left.
        timer->setChatView(nullptr);
        timer->setTickInterval(100);
        QVERIFY(f.waitForChatPoll("12", 2));
        QCOMPARE(f.chatPolls("12").at(1).field("MESSAGE"), cursor);
    }

    // A flagged chat is stored once: its further messages leave the file alone, as every write
    // syncs the disk (with a chat in progress, the background polls bring message after message).
    void flaggedChatStoredOnce() {
        const auto changeCounter = [this] {
            // Bytes 24 to 27 of an SQLite file count the transactions that changed it.
            QFile file(f.db()->databasePath());
            return file.open(QIODevice::ReadOnly) ? file.read(28).mid(24) : QByteArray();
        };
        f.server->setDefaultReply(
            QStringLiteral("chat.php"),
            RecordingServer::Reply::xml(f.chatXml("12", "57", {"Bob||hello", "Bob||there?"})));
        f.usersReply(f.usersXml({"12:Bob"}));
        ChatTimer *timer = f.timers().value(12);
        QVERIFY(f.waitForChatPoll("12"));
        QTRY_VERIFY(f.db()->getNewMsgArrivedForVisitor(12));
        const QByteArray counter = changeCounter();
        QCOMPARE(counter.size(), 4);

        timer->setTickInterval(100);
        QVERIFY(f.waitForChatPoll("12", 4));
        QTRY_VERIFY(timer->isRequestCompleted());
        QCOMPARE(f.flags(), QStringList{"12=true"});
        QCOMPARE(changeCounter().toHex(), counter.toHex());
        QVERIFY(f.db()->getNewMsgArrivedForVisitor(12));
    }

    // A failed poll frees the timer and the next one asks for the same messages again.
    void failureRepeatsTheCursor_data() {
        QTest::addColumn<RecordingServer::Reply>("failure");
        QTest::newRow("server error") << RecordingServer::Reply::plain(500);
        QTest::newRow("not XML") << RecordingServer::Reply::plain(200, "<Messages ID=\"60\"");
        QTest::newRow("not found") << RecordingServer::Reply::xml("<Messages/>", 404);
    }
    void failureRepeatsTheCursor() {
        QFETCH(RecordingServer::Reply, failure);
        f.server->queueReply(QStringLiteral("chat.php"),
                             RecordingServer::Reply::xml(f.chatXml("12", "57")));
        f.server->queueReply(QStringLiteral("chat.php"), failure);
        f.usersReply(f.usersXml({"12:Bob"}));
        ChatTimer *timer = f.timers().value(12);
        QTRY_COMPARE(timer->messageId(), 57.0);
        timer->setTickInterval(100);
        QVERIFY(f.waitForChatPoll("12", 3));
        QCOMPARE(f.chatPolls("12").at(1).field("MESSAGE"), QStringLiteral("57"));
        QCOMPARE(f.chatPolls("12").at(2).field("MESSAGE"), QStringLiteral("57"));
        QCOMPARE(f.flags(), QStringList{"12=false"});
    }

    // A reply that comes after the chat was ended changes nothing.
    void replyAfterTheChatEnded() {
        f.server->queueReply(
            QStringLiteral("chat.php"),
            RecordingServer::Reply::xml(f.chatXml("12", "57", {"Bob||bye"})).withDelay(300));
        f.usersReply(f.usersXml({"12:Bob"}));
        QVERIFY(f.waitForChatPoll("12"));
        // What ending the chat from its screen does to the table and the store.
        QPointer<ChatTimer> timer = f.timers().take(12);
        timer->stopTimer();
        timer->deleteLater();
        f.db()->deleteNewMsgArrivedForVisitor(12);

        QTRY_VERIFY(timer.isNull());
        QTest::qWait(500);
        QCOMPARE(f.flags(), QStringList{"12=false"});
        QVERIFY(!f.db()->getNewMsgArrivedForVisitor(12));
        QVERIFY(!f.app()->newMsgArrivedIconVisibilityFlag());
        QVERIFY(f.timers().isEmpty());
    }

    // Chats are polled side by side; a reply goes to the chat it names, and frees the timer
    // that asked even when that is another chat's.
    void replyNamingAnotherChat() {
        f.server->setDefaultReply(QStringLiteral("chat.php"),
                                  RecordingServer::Reply::xml(f.chatXml("13", "5", {"Eve||hi"})));
        f.usersReply(f.usersXml({"12:Bob", "13:Eve", "14:Max"}));
        for (const QString id : {"12", "13", "14"})
            QVERIFY(f.waitForChatPoll(id));
        for (qint64 id : {12, 13, 14})
            QTRY_VERIFY(f.timers().value(id)->isRequestCompleted());
        QCOMPARE(f.timers().value(12)->messageId(), 1.0);
        QCOMPARE(f.timers().value(13)->messageId(), 5.0);
        QCOMPARE(f.flags(), (QStringList{"12=false", "13=true", "14=false"}));
        QVERIFY(f.db()->getNewMsgArrivedForVisitor(13));
        QVERIFY(!f.db()->getNewMsgArrivedForVisitor(12));
    }
};

QTEST_MAIN(TestChatPolling)
#include "tst_chat_polling.moc"
