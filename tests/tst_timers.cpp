#include "ChatTimer.h"
#include "ChatView.h"
#include "Constants.h"
#include "ConvoloManager.h"
#include "DBManager.h"
#include "HttpReqHandler.h"
#include "RecordingServer.h"
#include "TestEnv.h"
#include "UserSettings.h"
#include "UserTimer.h"
#include "UsersManager.h"
#include "VisitorTrackingManager.h"
#include "VisitorTrackingTimer.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using MakeTimer = std::function<PollTimer *(quint32 interval, QObject *parent)>;
Q_DECLARE_METATYPE(MakeTimer)

// The poll timers and their owners, ticking on a real event loop against the recording server.
class TestTimers : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RecordingServer> m_server;
    QNetworkAccessManager *m_manager = nullptr;

    // The kinds of timer, each with the script its tick posts to.
    static void kinds() {
        QTest::addColumn<MakeTimer>("make");
        QTest::addColumn<QString>("script");
        QTest::newRow("users") << MakeTimer([](quint32 i, QObject *p) -> PollTimer * {
            return new UserTimer(i, p);
        }) << "users.php";
        QTest::newRow("visitor tracking") << MakeTimer([](quint32 i, QObject *p) -> PollTimer * {
            return new VisitorTrackingTimer(i, p);
        }) << "visitors.php";
        // Chat polls are answered at once, so the in-flight guard never holds a tick back.
        QTest::newRow("chat") << MakeTimer([](quint32 i, QObject *p) -> PollTimer * {
            auto *t = new ChatTimer(i, p);
            t->setChatSessionId(5);
            return t;
        }) << "chat.php";
    }

    // A chat timer's guard is freed by its reply handler; stand in for it here.
    void freeChatGuardOnEveryRequest(PollTimer *timer) {
        if (auto *chat = qobject_cast<ChatTimer *>(timer)) {
            connect(
                m_server.get(), &RecordingServer::requestReceived, chat,
                [chat](const RecordingServer::Request &) { chat->setIsRequestCompleted(true); });
        }
    }

    // Sends nothing new within a short wait.
    bool staysQuiet(const QString &script, int count, int ms = 150) {
        QTest::qWait(ms);
        return m_server->requestCount(script) == count;
    }

private slots:
    void init() {
        TestEnv::resetSingletons();
        m_dir = std::make_unique<QTemporaryDir>();
        DBManager::getInstance()->setDatabaseDirectory(m_dir->path());
        m_manager = new QNetworkAccessManager;
        HttpReqHandler::setNetworkAccessManager(m_manager);
        m_server = std::make_unique<RecordingServer>();
        UserSettings *s = ConvoloManager::userSettings();
        s->setServerURL(m_server->url());
        s->setServerPath(QString());
        s->setSelectedLanguageCode(QStringLiteral("pt"));
    }
    void cleanup() {
        m_server.reset();
        HttpReqHandler::setNetworkAccessManager(nullptr);
        delete m_manager;
        m_manager = nullptr;
        TestEnv::resetSingletons();
    }

    void defaultIntervals() {
        QCOMPARE(UserTimer().tickInterval(), 15000u);
        QCOMPARE(VisitorTrackingTimer().tickInterval(), 15000u);
        QCOMPARE(ChatTimer().tickInterval(), 10000u);
        ChatTimer chat;
        QCOMPARE(chat.messageId(), 1.0);
        QVERIFY(chat.isRequestCompleted());
        QVERIFY(!chat.isRunning());
        QCOMPARE(chat.chatView(), nullptr);
    }

    void startPollsAtOnceThenEveryInterval_data() { kinds(); }
    void startPollsAtOnceThenEveryInterval() {
        QFETCH(MakeTimer, make);
        QFETCH(QString, script);
        std::unique_ptr<PollTimer> timer(make(60000, nullptr));
        timer->startTimer();
        QVERIFY(timer->isRunning());
        QVERIFY(m_server->waitForRequest(script, 1));
        QVERIFY(timer->remainingTime() > 50000); // the first scheduled tick is a full interval on

        // A short interval ticks again and again.
        freeChatGuardOnEveryRequest(timer.get());
        timer->setTickInterval(50);
        QVERIFY(m_server->waitForRequest(script, 5));
    }

    // Starting a running timer sends nothing and leaves its schedule alone.
    void startWhileRunning_data() { kinds(); }
    void startWhileRunning() {
        QFETCH(MakeTimer, make);
        QFETCH(QString, script);
        std::unique_ptr<PollTimer> timer(make(5000, nullptr));
        timer->startTimer();
        QVERIFY(m_server->waitForRequest(script, 1));
        QTest::qWait(1000);
        timer->startTimer();
        QVERIFY(timer->remainingTime() < 4500); // a restart would be 5000, give or take 5%
        QVERIFY(staysQuiet(script, 1));
    }

    // Stopping stops the ticks; stopping again does nothing; a later start polls at once.
    void stopTwiceThenStart_data() { kinds(); }
    void stopTwiceThenStart() {
        QFETCH(MakeTimer, make);
        QFETCH(QString, script);
        std::unique_ptr<PollTimer> timer(make(50, nullptr));
        freeChatGuardOnEveryRequest(timer.get());
        timer->startTimer();
        QVERIFY(m_server->waitForRequest(script, 2));
        timer->stopTimer();
        timer->stopTimer();
        QVERIFY(!timer->isRunning());
        QCOMPARE(timer->remainingTime(), -1);
        QTest::qWait(100); // requests already on their way
        const int sent = m_server->requestCount(script);
        QVERIFY(staysQuiet(script, sent, 300));
        timer->setTickInterval(60000);
        timer->startTimer();
        QVERIFY(m_server->waitForRequest(script, sent + 1));
    }

    // A new interval on a running timer polls once at once; on a stopped one it is only kept.
    void setTickInterval_data() { kinds(); }
    void setTickInterval() {
        QFETCH(MakeTimer, make);
        QFETCH(QString, script);
        std::unique_ptr<PollTimer> timer(make(60000, nullptr));
        freeChatGuardOnEveryRequest(timer.get());

        timer->setTickInterval(30000);
        QVERIFY(!timer->isRunning());
        QCOMPARE(timer->tickInterval(), 30000u);
        QVERIFY(staysQuiet(script, 0));

        timer->startTimer();
        QVERIFY(m_server->waitForRequest(script, 1));
        QVERIFY(timer->remainingTime() <= 32000); // coarse timers may be 5% off
        QTest::qWait(300);
        timer->setTickInterval(45000);
        QVERIFY(m_server->waitForRequest(script, 2));
        QVERIFY(timer->isRunning());
        QVERIFY(timer->remainingTime() > 40000); // the countdown began again
        QVERIFY(staysQuiet(script, 2));

        timer->restartTimer();
        QVERIFY(m_server->waitForRequest(script, 3));
    }

    // A new chat timer without a screen polls at once, from message 1, in the background.
    void newChatTimerPollsFromMessageOne() {
        ChatTimer timer;
        timer.setChatSessionId(1234567);
        timer.startTimer();
        QVERIFY(!timer.isRequestCompleted());
        QVERIFY(m_server->waitForRequest(QStringLiteral("chat.php")));
        const auto request = m_server->lastRequest(QStringLiteral("chat.php"));
        QCOMPARE(request.field("MESSAGE"), QStringLiteral("1"));
        QCOMPARE(request.field("ID"), QStringLiteral("1234567"));
        QCOMPARE(request.field("TYPING"), QStringLiteral("0"));
        QCOMPARE(request.field("OPERATORID"), QStringLiteral("pt"));
    }

    // The cursor and the session id the timer holds at each tick are what it sends.
    void chatPollCarriesTheTimersCursor() {
        ChatTimer timer(50);
        connect(m_server.get(), &RecordingServer::requestReceived, &timer,
                [&timer](const RecordingServer::Request &) {
                    timer.setMessageId(57);
                    timer.setChatSessionId(8);
                    timer.setIsRequestCompleted(true);
                });
        timer.setChatSessionId(3);
        timer.startTimer();
        QVERIFY(m_server->waitForRequest(QStringLiteral("chat.php"), 2));
        const auto first = m_server->request(QStringLiteral("chat.php"), 1);
        const auto second = m_server->request(QStringLiteral("chat.php"), 2);
        QCOMPARE(first.field("MESSAGE") + '/' + first.field("ID"), QStringLiteral("1/3"));
        QCOMPARE(second.field("MESSAGE") + '/' + second.field("ID"), QStringLiteral("57/8"));
    }

    // While a chat poll is outstanding further ticks send nothing; a start frees the guard.
    void chatGuard() {
        HttpReqHandler::setTransferTimeout(60000);
        m_server->setDefaultReply(QStringLiteral("chat.php"),
                                  RecordingServer::Reply::neverAnswer());
        ChatTimer timer(30);
        timer.setChatSessionId(9);
        timer.startTimer();
        QVERIFY(m_server->waitForRequest(QStringLiteral("chat.php"), 1));
        QVERIFY(staysQuiet(QStringLiteral("chat.php"), 1, 300)); // about ten ticks
        QVERIFY(!timer.isRequestCompleted());

        // A restart while the poll is outstanding sends a second one.
        timer.restartTimer();
        QVERIFY(m_server->waitForRequest(QStringLiteral("chat.php"), 2));
        QVERIFY(staysQuiet(QStringLiteral("chat.php"), 2, 300));

        // Freed (as a reply or fault handler does), the next tick polls again.
        timer.setIsRequestCompleted(true);
        QVERIFY(m_server->waitForRequest(QStringLiteral("chat.php"), 3));
        HttpReqHandler::setTransferTimeout(30000);
    }

    // With a chat screen attached, the tick asks the screen and sends no background poll.
    void attachedScreenPolls() {
        ChatView view;
        ChatTimer timer(60000);
        timer.setChatSessionId(77);
        timer.setChatView(&view);
        QCOMPARE(timer.chatView(), &view);
        timer.startTimer();
        QVERIFY(!timer.isRequestCompleted());
        QTest::qWait(200);
        for (const auto &request : m_server->requests(QStringLiteral("chat.php")))
            QVERIFY(request.field("ID") != QLatin1String("77"));

        // Detached (or the screen gone), the timer polls in the background again.
        timer.setIsRequestCompleted(true);
        timer.setChatView(nullptr);
        const int before = m_server->requestCount(QStringLiteral("chat.php"));
        timer.restartTimer();
        QVERIFY(m_server->waitForRequest(QStringLiteral("chat.php"), before + 1));
        QCOMPARE(m_server->lastRequest(QStringLiteral("chat.php")).field("ID"),
                 QStringLiteral("77"));
    }

    void screenGoneMeansBackground() {
        ChatTimer timer(60000);
        timer.setChatSessionId(78);
        {
            ChatView view;
            timer.setChatView(&view);
        }
        QCOMPARE(timer.chatView(), nullptr);
        timer.startTimer();
        QVERIFY(m_server->waitForRequest(QStringLiteral("chat.php")));
        QCOMPARE(m_server->lastRequest(QStringLiteral("chat.php")).field("ID"),
                 QStringLiteral("78"));
    }

    // The owners make their timer once, with the settings' interval of that moment.
    void ownersKeepTheirTimer() {
        UserSettings *s = ConvoloManager::userSettings();
        s->setUserTimerInterval(21000);
        s->setVisitorTrackingTimerInterval(22000);
        UserTimer *users = UsersManager::getInstance()->userTimer();
        VisitorTrackingTimer *visitors =
            VisitorTrackingManager::getInstance()->visitorTrackingTimer();
        QCOMPARE(users->tickInterval(), 21000u);
        QCOMPARE(visitors->tickInterval(), 22000u);

        s->setUserTimerInterval(5000);
        s->setVisitorTrackingTimerInterval(6000);
        QCOMPARE(UsersManager::getInstance()->userTimer(), users);
        QCOMPARE(VisitorTrackingManager::getInstance()->visitorTrackingTimer(), visitors);
        QCOMPARE(users->tickInterval(), 21000u);

        // Login starts both, sign-out stops both, the next login starts the same ones.
        for (int run = 1; run <= 2; ++run) {
            VisitorTrackingManager::getInstance()->startVisitorTracking();
            UsersManager::getInstance()->startUserTimer();
            QVERIFY(users->isRunning());
            QVERIFY(visitors->isRunning());
            QVERIFY(m_server->waitForRequest(QStringLiteral("visitors.php"), run));
            QVERIFY(m_server->waitForRequest(QStringLiteral("users.php"), run));
            UsersManager::getInstance()->stopUserTimer();
            VisitorTrackingManager::getInstance()->stopVisitorTracking();
            QVERIFY(!users->isRunning());
            QVERIFY(!visitors->isRunning());
        }
        QCOMPARE(UsersManager::getInstance()->userTimer(), users);
    }
};

QTEST_MAIN(TestTimers)
#include "tst_timers.moc"
