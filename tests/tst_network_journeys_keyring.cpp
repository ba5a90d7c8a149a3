// The operator's journeys when the server goes away, comes back, or refuses a request, in the real
// window against the recording server, with the real reachability monitor checking it.

#include "SignInHarness.h"

#include "ChatView.h"
#include "HttpNetworkMonitor.h"
#include "SessionsView.h"
#include "SignInView.h"
#include "TerminationSignals.h"
#include "UserTimer.h"
#include "UsersManager.h"
#include "VisitorTrackingManager.h"
#include "VisitorTrackingTimer.h"
#include "VisitorsView.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <csignal>

Q_IMPORT_QML_PLUGIN(ConvoloPlugin)

using namespace harness;

namespace {
const QString kLogin = QStringLiteral("login.php");
const QString kUsers = QStringLiteral("users.php");
const QString kChat = QStringLiteral("chat.php");
const QByteArray kBobOnline = "<Users><Staff/><Pending/><Online><User ID=\"12\" id_service=\"3\">"
                              "Bob</User></Online><Transferred/></Users>";

SignInView *signInScreen() {
    return qobject_cast<SignInView *>(ConvoloMobile::instance()->activeView());
}
bool signedIn() {
    return ConvoloManager::getInstance()->operatorId() != Constants::OPERATOR_OFFLINE_ID;
}

// Runs the application's main loop until it is told to end, or `ms` have passed (then 99).
int runMainLoopFor(int ms) {
    QTimer limit; // gone with the loop, so it cannot end a later one
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    limit.start(ms);
    return QCoreApplication::exec();
}

// Touches a field, empties it and types into it, as a person would.
void retype(Window &w, const char *field, const QString &text) {
    QQuickItem *item = w.findItem(QString::fromLatin1(field));
    QVERIFY2(item, field);
    // The form is held while the store reads the saved settings, slow on a busy machine.
    QTRY_VERIFY2(item->isEnabled(), field);
    w.click(item);
    QTRY_VERIFY2(item->hasActiveFocus(), field);
    QTest::keyClick(w.window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w.window, Qt::Key_Delete);
    typeText(w.window, text);
}

// The row of the Online list that shows `label`.
QQuickItem *onlineRow(const Window &w, const QString &label) {
    for (QQuickItem *row : w.findVisible(QStringLiteral("onlineRow"))) {
        QQuickItem *text = w.findIn(row, QStringLiteral("rowLabel"));
        if (text && text->property("text").toString() == label)
            return row;
    }
    return nullptr;
}

bool notAnsweringShown(const Window &w) {
    QQuickItem *label = w.findItem(QStringLiteral("serverNotAnsweringLabel"));
    return label && label->isVisible();
}
} // namespace

class TestNetworkJourneys : public QObject {
    Q_OBJECT

    Run *m_run = nullptr;
    // Every monitor the run made, the one watching now last.
    QList<QPointer<HttpNetworkMonitor>> m_monitors;

    HttpNetworkMonitor *monitor() const {
        return m_monitors.isEmpty() ? nullptr : m_monitors.constLast().data();
    }

    // Starts the application with the real monitor, checking every 50 ms.
    ConvoloMobile *start(Run &run) {
        m_run = &run;
        ConvoloMobile *app = ConvoloMobile::instance();
        Platform p;
        p.push = new DesktopPushService;
        p.screenIdle = new KeepAwake;
        p.device = std::make_shared<Device>(160);
        p.makeNetworkMonitor = [this](const QString &address) -> NetworkMonitor * {
            auto *made = new HttpNetworkMonitor(address);
            made->setInterval(50);
            made->setTimeout(400);
            m_monitors.append(made);
            return made;
        };
        app->setPlatform(std::move(p));
        app->start();
        return app;
    }

    // Signed in with "Reconnect automatically" ticked, the window on the dashboard; a loss takes
    // three failed checks over `lossWindowMs`.
    ConvoloMobile *signInReconnecting(Run &run, Window &w, int lossWindowMs) {
        run.prepare([&](UserSettings *s) {
            fillIn(s, run.server);
            s->setAutoReconnectFlag(true);
        });
        ConvoloMobile *app = start(run);
        app->setLossRule(lossWindowMs, 3);
        if (!w.load() || !run.signIn())
            return nullptr;
        if (!QTest::qWaitFor([app] { return qobject_cast<DashboardView *>(app->activeView()); }))
            return nullptr;
        return w.settled() ? app : nullptr;
    }

    // From the dashboard to Bob's chat, with `draft` typed and not sent.
    void openBobsChat(Window &w, const QString &draft) {
        w.click(w.findItem(QStringLiteral("sessionsBtn")));
        QTRY_VERIFY(qobject_cast<SessionsView *>(ConvoloMobile::instance()->activeView()));
        QTRY_VERIFY(onlineRow(w, QStringLiteral("Bob")));
        QVERIFY(w.settled());
        w.click(w.findIn(onlineRow(w, QStringLiteral("Bob")), QStringLiteral("chatBtn")));
        QTRY_VERIFY(qobject_cast<ChatView *>(ConvoloMobile::instance()->activeView()));
        QVERIFY(w.settled());
        // The please-wait panel goes a few seconds after the first reply.
        QTRY_VERIFY_WITH_TIMEOUT(openPanels("AutoHideView").isEmpty(), 8000);
        QQuickItem *input = w.findItem(QStringLiteral("chatToBeSentTxtInput"));
        QVERIFY(input);
        w.click(input);
        QTRY_VERIFY(input->hasActiveFocus());
        typeText(w.window, draft);
        QTRY_COMPARE(input->property("text").toString(), draft);
    }

private slots:
    void init() {
        m_monitors.clear();
        m_run = nullptr;
    }
    void cleanup() { TestEnv::resetSingletons(); }

    // A first run: nothing saved, the operator types the server in, ticks "Reconnect
    // automatically" and signs in. The sign-in holds; the monitor watches that server.
    void firstSignInWithReconnect() {
        Run run;
        run.prepare();
        QCOMPARE(ConvoloManager::userSettings()->serverURL(), QString());
        ConvoloMobile *app = start(run);
        Window w;
        QVERIFY(w.load());
        retype(w, "serverURLTextInput", run.server.url());
        retype(w, "serverPathTextInput", QStringLiteral("chat/"));
        retype(w, "accountTextInput", QStringLiteral("acme"));
        retype(w, "usernameTextInput", QStringLiteral("ann"));
        retype(w, "passwordTextInput", QStringLiteral("s3cret"));
        w.click(w.findItem(QStringLiteral("autoReconnectChkBox")));
        QTRY_VERIFY(ConvoloManager::userSettings()->autoReconnectFlag());
        run.server.queueReply(kLogin,
                              RecordingServer::Reply::xml("<login ID=\"42\" Name=\"Ann\"/>"));
        w.click(w.findItem(QStringLiteral("signInBtn")));
        QTRY_VERIFY(qobject_cast<DashboardView *>(app->activeView()));

        // Many checks later, still signed in.
        QTest::qWait(600);
        QVERIFY(signedIn());
        QVERIFY(qobject_cast<DashboardView *>(app->activeView()));
        QVERIFY(monitor() && monitor()->isRunning() && monitor()->isReachable());
        QCOMPARE(monitor()->address(), run.server.url());
        QCOMPARE(app->networkMonitor(), monitor());
    }

    // The saved server is another one, gone since; the operator types the new one in. The
    // monitor watches the new server: the old one's absence signs nobody out.
    void changeOfServer() {
        Run run;
        const QString old = QStringLiteral("http://127.0.0.1:%1/").arg([] {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost);
            return probe.serverPort();
        }());
        run.prepare([&](UserSettings *s) {
            fillIn(s, run.server);
            s->setServerURL(old);
            s->setAutoReconnectFlag(true);
        });
        ConvoloMobile *app = start(run);
        app->setLossRule(200, 3);
        Window w;
        QVERIFY(w.load());
        QCOMPARE(monitor()->address(), old);
        retype(w, "serverURLTextInput", run.server.url());
        QTRY_COMPARE(ConvoloManager::userSettings()->serverURL(), run.server.url());
        run.server.queueReply(kLogin, RecordingServer::Reply::xml("<login ID=\"42\"/>"));
        w.click(w.findItem(QStringLiteral("signInBtn")));
        QTRY_VERIFY(qobject_cast<DashboardView *>(app->activeView()));

        QTest::qWait(800);
        QVERIFY(signedIn());
        QVERIFY(qobject_cast<DashboardView *>(app->activeView()));
        QCOMPARE(app->networkMonitor()->address(), run.server.url());
        QVERIFY(app->networkMonitor()->isRunning());
        QVERIFY(!notAnsweringShown(w));
    }

    // A blip of half a second while the operator writes: the title bar says the server is not
    // answering, nothing else changes, and the half-typed line stays.
    void blipDuringAChat() {
        Run run;
        Window w;
        run.server.setDefaultReply(kUsers, RecordingServer::Reply::xml(kBobOnline));
        ConvoloMobile *app = signInReconnecting(run, w, 3000);
        QVERIFY(app);
        openBobsChat(w, QStringLiteral("Half a th"));
        if (QTest::currentTestFailed())
            return;
        View *chat = app->activeView();

        run.server.goAway();
        QTRY_VERIFY(notAnsweringShown(w));
        QVERIFY(app->serverNotAnswering());
        w.save(QStringLiteral("journey_server_not_answering"));
        QTest::qWait(500);
        QVERIFY(run.server.comeBack());
        QTRY_VERIFY(!notAnsweringShown(w));

        QVERIFY(signedIn());
        QCOMPARE(app->activeView(), chat);
        QCOMPARE(w.findItem(QStringLiteral("chatToBeSentTxtInput"))->property("text").toString(),
                 QStringLiteral("Half a th"));
        QVERIFY(!app->serverNotAnswering());
    }

    // A loss that lasts: the sign-in screen, and once the server is back the console signs in
    // again by itself; the chat's half-typed line is there again when the chat is opened.
    void longLossAndReturn() {
        Run run;
        Window w;
        run.server.setDefaultReply(kUsers, RecordingServer::Reply::xml(kBobOnline));
        ConvoloMobile *app = signInReconnecting(run, w, 300);
        QVERIFY(app);
        openBobsChat(w, QStringLiteral("Let me check"));
        if (QTest::currentTestFailed())
            return;

        run.server.goAway();
        QTRY_VERIFY(notAnsweringShown(w));
        QTRY_VERIFY_WITH_TIMEOUT(signInScreen(), 5000);
        QVERIFY(!signedIn());
        QCOMPARE(app->screenStack()->depth(), 1);
        // Signed out, nothing polls in vain: only the monitor goes on, to see the return.
        QVERIFY(!UsersManager::getInstance()->userTimer()->isRunning());
        QVERIFY(!VisitorTrackingManager::getInstance()->visitorTrackingTimer()->isRunning());
        QVERIFY(app->chatTimersDictionary().isEmpty());
        QVERIFY(monitor() && monitor()->isRunning());

        run.server.queueReply(kLogin, RecordingServer::Reply::xml("<login ID=\"42\"/>"));
        QVERIFY(run.server.comeBack());
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<DashboardView *>(app->activeView()), 5000);
        QVERIFY(signedIn());
        QVERIFY(w.settled());
        QTRY_VERIFY(!notAnsweringShown(w));

        w.click(w.findItem(QStringLiteral("sessionsBtn")));
        QTRY_VERIFY(onlineRow(w, QStringLiteral("Bob")));
        QVERIFY(w.settled());
        w.click(w.findIn(onlineRow(w, QStringLiteral("Bob")), QStringLiteral("chatBtn")));
        QTRY_VERIFY(qobject_cast<ChatView *>(app->activeView()));
        QVERIFY(w.settled());
        QTRY_COMPARE(
            w.findItem(QStringLiteral("chatToBeSentTxtInput"))->property("text").toString(),
            QStringLiteral("Let me check"));
        QVERIFY(w.findItem(QStringLiteral("sendChatBtn"))->isEnabled());
    }

    // After a loss, the first sign-in on the server's return fails and says so; the next
    // return signs in, and that notice goes with the sign-in screen instead of staying over
    // the dashboard.
    void failedReturnNoticeGoesWithTheScreen() {
        Run run;
        Window w;
        ConvoloMobile *app = signInReconnecting(run, w, 300);
        QVERIFY(app);
        run.server.goAway();
        QTRY_VERIFY_WITH_TIMEOUT(signInScreen(), 5000);

        run.server.queueReply(kLogin, RecordingServer::Reply::xml("<login ID=\"abc\"/>"));
        QVERIFY(run.server.comeBack());
        QTRY_COMPARE_WITH_TIMEOUT(openPanels("SignInLaterView").size(), 1, 5000);
        QVERIFY(signInScreen());

        run.server.goAway();
        QTRY_VERIFY_WITH_TIMEOUT(!monitor()->isReachable(), 5000);
        run.server.queueReply(kLogin, RecordingServer::Reply::xml("<login ID=\"42\"/>"));
        QVERIFY(run.server.comeBack());
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<DashboardView *>(app->activeView()), 5000);
        QTRY_VERIFY(openPanels().isEmpty());
        QVERIFY(w.settled());
        QVERIFY(!w.findItem(QStringLiteral("closeBtn")));
    }

    // The server refuses Away: the title bar shows Online again (what it last accepted) and a
    // short message says the change did not happen.
    void failedStatusChange() {
        Run run;
        Window w;
        ConvoloMobile *app = signInReconnecting(run, w, 3000);
        QVERIFY(app);
        QTRY_COMPARE(w.findItem(QStringLiteral("agentStatusImg"))->property("source").toUrl(),
                     app->onlinePicture());
        run.server.setDefaultReply(kUsers, RecordingServer::Reply::plain(500));
        const int before = run.server.requestCount(kUsers);

        w.click(w.findItem(QStringLiteral("agentStatusCallOutBtn")));
        QTRY_VERIFY(w.findItem(QStringLiteral("awayBtn")) &&
                    w.findItem(QStringLiteral("awayBtn"))->isVisible());
        QVERIFY(w.opened(w.findItem(QStringLiteral("awayBtn"))));
        w.click(w.findItem(QStringLiteral("awayBtn")));
        QVERIFY(run.server.waitForRequest(kUsers, before + 1));

        QTRY_VERIFY(!openPanels("InformationView").isEmpty());
        QCOMPARE(panelText(openPanels("InformationView").constFirst()),
                 qtTrId("STATUS_CHANGE_FAILED"));
        QTRY_COMPARE(w.findItem(QStringLiteral("agentStatusImg"))->property("source").toUrl(),
                     app->onlinePicture());
        QVERIFY(signedIn());
        w.save(QStringLiteral("journey_status_change_failed"));
    }

    // Exit whose Offline fails: the operator is told and asked; "Quit anyway" ends the run.
    void failedExit() {
        Run run;
        Window w;
        ConvoloMobile *app = signInReconnecting(run, w, 3000);
        QVERIFY(app);
        run.server.setDefaultReply(kUsers, RecordingServer::Reply::plain(503));
        w.click(w.findItem(QStringLiteral("exitBtn")));
        QTRY_VERIFY(!openPanels("QuitAnywayView").isEmpty());
        QCOMPARE(panelText(openPanels("QuitAnywayView").constFirst()),
                 qtTrId("SIGN_OUT_FAILED_QUIT_ANYWAY"));
        QVERIFY(qobject_cast<DashboardView *>(app->activeView()));
        QCOMPARE(app->agentStatusABIcon(), app->onlinePicture());
        QQuickItem *quit = nullptr;
        QTRY_VERIFY((quit = w.findItem(QStringLiteral("quitAnywayBtn"))) && quit->isVisible());
        QVERIFY(w.opened(quit));
        w.save(QStringLiteral("journey_exit_failed"));

        QTimer::singleShot(0, this, [&] { w.click(quit); });
        QCOMPARE(runMainLoopFor(3000), 0);
    }

    // Closing the window, or SIGTERM, signs out as Exit does and ends the run: at the Offline
    // reply, or after the wait when the server never answers.
    void windowClosedSignsOut_data() {
        QTest::addColumn<bool>("sigterm");
        QTest::addColumn<bool>("answered");
        QTest::newRow("window closed, answered") << false << true;
        QTest::newRow("window closed, never answered") << false << false;
        QTest::newRow("SIGTERM, never answered") << true << false;
    }
    void windowClosedSignsOut() {
        QFETCH(bool, sigterm);
        QFETCH(bool, answered);
        Run run;
        Window w;
        ConvoloMobile *app = signInReconnecting(run, w, 3000);
        QVERIFY(app);
        // Answered: the reply ends the run long before the wait would.
        app->setSignOutWaitMs(answered ? 60000 : 700);
        if (!answered)
            run.server.setDefaultReply(kUsers, RecordingServer::Reply::neverAnswer());
        if (sigterm)
            QVERIFY(
                TerminationSignals::install([] { ConvoloMobile::instance()->signOutAndQuit(); }));
        const int before = statusActions(run.server).size();

        QElapsedTimer clock;
        clock.start();
        QTimer::singleShot(0, this, [&] {
            if (sigterm)
                std::raise(SIGTERM);
            else
                w.window->close();
        });
        const int code = runMainLoopFor(20000);

        QCOMPARE(code, 0);
        if (!answered)
            QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(statusActions(run.server).mid(before), QStringList{QStringLiteral("Offline")});
        if (answered)
            QVERIFY(!signedIn());
    }

    // After a confirmed loss, or an Offline reply, the sign-in screen is the only screen:
    // Escape and Alt+Left leave it where it is.
    void escapeAfterSignOut_data() {
        QTest::addColumn<bool>("loss");
        QTest::newRow("after a loss") << true;
        QTest::newRow("after Offline") << false;
    }
    void escapeAfterSignOut() {
        QFETCH(bool, loss);
        Run run;
        Window w;
        ConvoloMobile *app = signInReconnecting(run, w, 200);
        QVERIFY(app);
        w.click(w.findItem(QStringLiteral("visitorsBtn")));
        QTRY_VERIFY(qobject_cast<VisitorsView *>(app->activeView()));
        QVERIFY(w.settled());

        if (loss) {
            run.server.goAway();
        } else {
            w.click(w.findItem(QStringLiteral("agentStatusCallOutBtn")));
            QTRY_VERIFY(w.findItem(QStringLiteral("offlineBtn")) &&
                        w.findItem(QStringLiteral("offlineBtn"))->isVisible());
            QVERIFY(w.opened(w.findItem(QStringLiteral("offlineBtn"))));
            w.click(w.findItem(QStringLiteral("offlineBtn")));
        }
        QTRY_VERIFY_WITH_TIMEOUT(signInScreen(), 5000);
        QVERIFY(w.settled());
        QCOMPARE(app->screenStack()->depth(), 1);

        w.window->requestActivate();
        QTest::keyClick(w.window, Qt::Key_Escape);
        QTest::keyClick(w.window, Qt::Key_Left, Qt::AltModifier);
        QTest::qWait(300);
        QVERIFY(signInScreen());
        QVERIFY(w.findItem(QStringLiteral("signInBtn"))->isVisible());
        QVERIFY(!w.findItem(QStringLiteral("visitorsList")) ||
                !w.findItem(QStringLiteral("visitorsList"))->isVisible());
        if (loss)
            QVERIFY(run.server.comeBack());
    }
};

QTEST_MAIN(TestNetworkJourneys)
#include "tst_network_journeys_keyring.moc"
