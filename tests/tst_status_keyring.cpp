// Presence status, sign-out, exit and the network's loss and return, through the controllers
// against the recording server, with the real store.

#include "SignInHarness.h"

#include "ChatTimer.h"
#include "DashboardView.h"
#include "SignInView.h"
#include "UsersManager.h"
#include "VisitorTrackingManager.h"

#include <QSignalSpy>
#include <QTimer>

using namespace harness;

namespace {
const QString kLogin = QStringLiteral("login.php");
const QString kUsers = QStringLiteral("users.php");
const QString kVisitors = QStringLiteral("visitors.php");
const QString kChat = QStringLiteral("chat.php");

using Handler = void (ConvoloMobile::*)();

SignInView *signInScreen() {
    return qobject_cast<SignInView *>(ConvoloMobile::instance()->activeView());
}

// Short poll intervals, so that "nothing polls any more" is seen quickly.
void quickPolls(UserSettings *s) {
    s->setUserTimerInterval(60);
    s->setVisitorTrackingTimerInterval(60);
}

// Runs the application's main loop until it is told to end, or `ms` have passed (then 99).
int runMainLoopFor(int ms) {
    QTimer::singleShot(ms, qApp, [] { QCoreApplication::exit(99); });
    return QCoreApplication::exec();
}

// Timers as a chat in progress has them: one per chat, polling in the background.
void addChatTimers(ConvoloMobile *app, const QList<qint64> &ids) {
    for (qint64 id : ids) {
        auto *timer = new ChatTimer(60);
        timer->setChatSessionId(double(id));
        app->chatTimersDictionary().insert(id, timer);
        timer->startTimer();
    }
}
} // namespace

class TestStatus : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { TestEnv::resetSingletons(); }

    // Each button sends its action with the operator id and shows its picture at once, before
    // any reply; a failed request leaves the picture.
    void statusButtons_data() {
        QTest::addColumn<Handler>("press");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<int>("density");
        QTest::newRow("online") << &ConvoloMobile::onlineBtnClickHandler << "Online"
                                << "low_resolution/agent_status_online" << 160;
        QTest::newRow("invisible") << &ConvoloMobile::invisibleBtnClickHandler << "HIDDEN"
                                   << "medium_resolution/agent_status_invisible" << 240;
        QTest::newRow("come back soon") << &ConvoloMobile::brbBtnClickHandler << "BRB"
                                        << "high_resolution/agent_status_brb" << 320;
        QTest::newRow("away") << &ConvoloMobile::awayBtnClickHandler << "Away"
                              << "medium_resolution/agent_status_away" << 240;
        QTest::newRow("offline") << &ConvoloMobile::offlineBtnClickHandler << "Offline"
                                 << "low_resolution/agent_status_offline" << 160;
    }
    void statusButtons() {
        QFETCH(Handler, press);
        QFETCH(QString, action);
        QFETCH(QString, picture);
        QFETCH(int, density);
        Run run;
        run.prepare([&](UserSettings *s) { fillIn(s, run.server); });
        ConvoloMobile *app = run.start(density);
        QVERIFY(run.signIn("<login ID=\"77\"/>"));
        app->setNewMsgArrivedIconVisibilityFlag(true);
        QSignalSpy closeMenu(app, &ConvoloMobile::agentStatusMenuCloseRequested);

        // The status replies never come; the failure case follows.
        run.server.setDefaultReply(kUsers, RecordingServer::Reply::neverAnswer());
        const int before = run.server.requestCount(kUsers);
        (app->*press)();

        QCOMPARE(closeMenu.size(), 1);
        QVERIFY2(app->agentStatusABIcon().toString().endsWith(picture + QStringLiteral(".png")),
                 qPrintable(app->agentStatusABIcon().toString()));
        QCOMPARE(app->newMsgArrivedIconVisibilityFlag(), action != QLatin1String("Offline"));
        QVERIFY(run.server.waitForRequest(kUsers, before + 1));
        const auto sent = run.server.requests(kUsers).mid(before);
        QStringList actions;
        for (const auto &r : sent)
            actions << r.field(QStringLiteral("ACTION"));
        QVERIFY2(actions.contains(action), qPrintable(actions.join(',')));
        for (const auto &r : sent) {
            if (r.field(QStringLiteral("ACTION")) == action)
                QCOMPARE(r.field(QStringLiteral("OPERATORID")), QStringLiteral("77"));
        }

        // A failed status request shows the status the server last accepted again (the login's
        // Online) and says so; still signed in.
        run.server.reset();
        run.server.setDefaultReply(kUsers, RecordingServer::Reply::plain(500));
        for (CustomCallout *shown : openPanels())
            shown->close();
        (app->*press)();
        QVERIFY(run.server.waitForRequest(kUsers));
        QTRY_COMPARE(app->agentStatusABIcon(), app->onlinePicture());
        QTRY_VERIFY(!openPanels("InformationView").isEmpty());
        QCOMPARE(panelText(openPanels("InformationView").constLast()),
                 qtTrId("STATUS_CHANGE_FAILED"));
        QCOMPARE(ConvoloManager::getInstance()->operatorId(), 77);
        QVERIFY(qobject_cast<DashboardView *>(app->activeView()));
    }

    // A choice that fails while an earlier one is still on its way does not stay shown: the
    // earlier one does, until its own reply.
    void failedChoiceBehindAnEarlierOne() {
        using Reply = RecordingServer::Reply;
        Run run;
        run.prepare([&](UserSettings *s) { fillIn(s, run.server); });
        ConvoloMobile *app = run.start();
        QVERIFY(run.signIn("<login ID=\"77\"/>"));
        run.server.setResponder([](const RecordingServer::Request &r) -> std::optional<Reply> {
            const QString action = r.field(QStringLiteral("ACTION"));
            if (action == QLatin1String("Away"))
                return Reply::held(Reply::xml("<response/>"));
            if (action == QLatin1String("BRB"))
                return Reply::plain(500);
            return std::nullopt;
        });

        app->awayBtnClickHandler();
        QTRY_VERIFY(statusActions(run.server).contains(QStringLiteral("Away")));
        app->brbBtnClickHandler();
        QTRY_VERIFY(!openPanels("InformationView").isEmpty());
        QCOMPARE(app->agentStatusABIcon(), app->awayPicture());

        QCOMPARE(run.server.releaseHeld(), 1);
        QTRY_COMPARE(run.server.pendingCount(), 0);
        QTest::qWait(50);
        QCOMPARE(app->agentStatusABIcon(), app->awayPicture());
    }

    // Pressing the status that already shows asks the server again.
    void sameStatusTwiceSendsTwice() {
        Run run;
        ConvoloMobile *app = run.startFilledIn();
        QVERIFY(run.signIn());
        app->onlineBtnClickHandler();
        app->onlineBtnClickHandler();
        // The login's Online, then the two presses.
        QTRY_COMPARE(statusActions(run.server), (QStringList{"Online", "Online", "Online"}));
    }

    // The Offline reply signs out: every timer stops, the table is new and empty, the sign-in
    // screen becomes the only screen (nothing to go back to), and nothing polls any more.
    void offlineReplySignsOut_data() {
        QTest::addColumn<int>("deeper");
        QTest::newRow("from the dashboard") << 0;
        QTest::newRow("from a screen two deep") << 2;
    }
    void offlineReplySignsOut() {
        QFETCH(int, deeper);
        Run run;
        ConvoloMobile *app = run.startFilledIn([](UserSettings *s) {
            quickPolls(s);
            s->setAutoReconnectFlag(true);
        });
        QVERIFY(run.signIn());
        auto *dashboard = qobject_cast<DashboardView *>(app->activeView());
        QVERIFY(dashboard);
        if (deeper > 0)
            dashboard->visitorsBtnClickHandler();
        if (deeper > 1)
            dashboard->aboutUsBtnClickHandler();
        QCOMPARE(app->screenStack()->depth(), 1 + deeper);
        QList<QPointer<View>> beneath;
        for (View *view : app->screenStack()->views().mid(0, deeper))
            beneath << view;
        addChatTimers(app, {11, 12});
        QList<QPointer<ChatTimer>> chatTimers;
        for (ChatTimer *t : app->chatTimersDictionary())
            chatTimers << t;
        QVERIFY(run.server.waitForRequest(kChat, 2));
        QVERIFY(run.monitor->isRunning());
        QPointer<View> oldTop = app->activeView();

        app->offlineBtnClickHandler();
        QTRY_VERIFY(signInScreen());

        QCOMPARE(ConvoloManager::getInstance()->operatorId(), Constants::OPERATOR_OFFLINE_ID);
        QVERIFY(!app->agentStatusBtnVisibilityFlag());
        QVERIFY(!run.monitor->isRunning());
        QVERIFY(!UsersManager::getInstance()->userTimer()->isRunning());
        QVERIFY(!VisitorTrackingManager::getInstance()->visitorTrackingTimer()->isRunning());
        QVERIFY(app->chatTimersDictionary().isEmpty());
        // A timer the users poll already dropped is gone; any still alive has stopped.
        for (const auto &t : chatTimers)
            QVERIFY(!t || !t->isRunning());
        QCOMPARE(app->screenStack()->depth(), 1);
        QTRY_VERIFY(!oldTop);
        for (const auto &view : std::as_const(beneath))
            QTRY_VERIFY(!view);
        // An empty data object, so the new screen did not sign in by itself.
        QVERIFY(signInScreen()->hasViewData());
        QCOMPARE(signInScreen()->viewData().toMap(), QVariantMap());
        QCOMPARE(app->agentStatusABIcon(), app->offlineAgentABLowResIcon);
        QVERIFY(!app->isClickedOnExitBtn());

        // Replies still under way may land; after that, nothing more is asked.
        QTest::qWait(150);
        run.server.reset();
        QTest::qWait(400);
        QCOMPARE(run.server.requestCount(kUsers), 0);
        QCOMPARE(run.server.requestCount(kVisitors), 0);
        QCOMPARE(run.server.requestCount(kChat), 0);
        QCOMPARE(run.server.requestCount(kLogin), 0);

        // A later sign-in starts the same timers again.
        UserTimer *usersTimer = UsersManager::getInstance()->userTimer();
        QVERIFY(run.signIn());
        QCOMPARE(UsersManager::getInstance()->userTimer(), usersTimer);
        QVERIFY(usersTimer->isRunning());
    }

    // A failed Offline request leaves the operator signed in and polling, with the status the
    // server last accepted shown again and a message.
    void failedOfflineStaysSignedIn() {
        Run run;
        ConvoloMobile *app = run.startFilledIn(quickPolls);
        QVERIFY(run.signIn());
        run.server.setDefaultReply(kUsers, RecordingServer::Reply::plain(503));
        app->offlineBtnClickHandler();
        QTRY_COMPARE(statusActions(run.server).value(1), QStringLiteral("Offline"));
        const int polls = run.server.requestCount(kVisitors);
        QVERIFY(run.server.waitForRequest(kVisitors, polls + 2));
        QCOMPARE(ConvoloManager::getInstance()->operatorId(), 42);
        QVERIFY(qobject_cast<DashboardView *>(app->activeView()));
        QTRY_COMPARE(panelText(openPanels("InformationView").value(0)),
                     qtTrId("STATUS_CHANGE_FAILED"));
        QCOMPARE(app->agentStatusABIcon(), app->onlineAgentABLowResIcon);
        QVERIFY(app->agentStatusBtnVisibilityFlag());
    }

    // Exit ends the application with code 0 when, and only when, an Offline reply arrives,
    // after the sign-in screen has replaced the dashboard.
    void exitEndsOnOfflineReply_data() {
        QTest::addColumn<int>("offlineReply"); // 0 answered, 1 never answered, 2 failed then menu
        QTest::addColumn<int>("exitCode");
        QTest::newRow("reply arrives") << 0 << 0;
        QTest::newRow("no reply") << 1 << 99;
        QTest::newRow("failed, then Offline from the menu") << 2 << 0;
    }
    void exitEndsOnOfflineReply() {
        QFETCH(int, offlineReply);
        QFETCH(int, exitCode);
        Run run;
        ConvoloMobile *app = run.startFilledIn();
        QVERIFY(run.signIn());
        auto *dashboard = qobject_cast<DashboardView *>(app->activeView());
        QVERIFY(dashboard);
        app->setNewMsgArrivedIconVisibilityFlag(true);

        run.server.reset();
        if (offlineReply == 1)
            run.server.setDefaultReply(kUsers, RecordingServer::Reply::neverAnswer());
        if (offlineReply == 2)
            run.server.queueReply(kUsers, RecordingServer::Reply::plain(500));
        // Whatever screen shows when the loop ends.
        QPointer<View> shownAtExit;
        connect(app->screenStack(), &ScreenStack::activeViewChanged, this,
                [&] { shownAtExit = app->activeView(); });

        dashboard->exitBtnClickHandler();
        QVERIFY(app->isClickedOnExitBtn());
        QCOMPARE(app->agentStatusABIcon(), app->offlineAgentABLowResIcon);
        QVERIFY(!app->newMsgArrivedIconVisibilityFlag());

        if (offlineReply == 2) {
            QVERIFY(run.server.waitForRequest(kUsers));
            QTest::qWait(100);
            QVERIFY(qobject_cast<DashboardView *>(app->activeView()));
            QVERIFY(app->isClickedOnExitBtn());
            app->offlineBtnClickHandler();
        }
        const int code = runMainLoopFor(1500);

        QCOMPARE(code, exitCode);
        QCOMPARE(statusActions(run.server).first(), QStringLiteral("Offline"));
        if (exitCode == 0) {
            QVERIFY(signInScreen());
            QCOMPARE(ConvoloManager::getInstance()->operatorId(), Constants::OPERATOR_OFFLINE_ID);
        } else {
            QCOMPARE(app->activeView(), dashboard);
            QCOMPARE(ConvoloManager::getInstance()->operatorId(), 42);
        }
    }

    // The chats listed when a session ends are not shown to the next one unpolled: a sign-in
    // whose users polls fail lists no chat without its timer.
    void nextSessionListsNoUnpolledChat_data() {
        QTest::addColumn<bool>("loss");
        QTest::newRow("after Offline") << false;
        QTest::newRow("after a confirmed loss") << true;
    }
    void nextSessionListsNoUnpolledChat() {
        QFETCH(bool, loss);
        Run run;
        ConvoloMobile *app = run.startFilledIn([](UserSettings *s) {
            quickPolls(s);
            s->setAutoReconnectFlag(true);
        });
        run.server.setDefaultReply(
            kUsers, RecordingServer::Reply::xml("<Users><Staff/><Pending><User ID=\"6\">Al</User>"
                                                "</Pending><Online><User ID=\"5\">Bo</User>"
                                                "</Online><Transferred/></Users>"));
        QVERIFY(run.signIn());
        QTRY_VERIFY(app->chatTimersDictionary().contains(5));
        QCOMPARE(app->waitingVisitorsXMLList()->count(), 1);

        if (loss) {
            app->setLossRule(0, 1);
            run.monitor->report(false);
        } else {
            app->offlineBtnClickHandler();
        }
        QTRY_VERIFY(signInScreen());
        QCOMPARE(app->onlineVisitorsXMLList()->count(), 0);
        QCOMPARE(app->waitingVisitorsXMLList()->count(), 0);

        run.server.setDefaultReply(kUsers, RecordingServer::Reply::plain(500));
        QVERIFY(run.signIn());
        QTest::qWait(200);
        const XMLList *online = app->onlineVisitorsXMLList();
        for (int row = 0; row < online->count(); ++row)
            QVERIFY(app->chatTimersDictionary().value(
                online->at(row).attribute(QStringLiteral("ID")).toLongLong()));
    }

    // The status menu open when a loss is confirmed closes with the session, and a status
    // pressed in it then sends nothing (it would go out with no operator).
    void statusMenuAfterTheSessionEnded() {
        Run run;
        ConvoloMobile *app = run.startFilledIn([](UserSettings *s) {
            quickPolls(s);
            s->setAutoReconnectFlag(true);
        });
        QVERIFY(run.signIn());
        QSignalSpy closeMenu(app, &ConvoloMobile::agentStatusMenuCloseRequested);
        app->setLossRule(0, 1);
        run.monitor->report(false);
        QTRY_VERIFY(signInScreen());
        QCOMPARE(closeMenu.size(), 1);

        const int before = run.server.requestCount(kUsers);
        app->awayBtnClickHandler();
        QTest::qWait(200);
        QCOMPARE(run.server.requestCount(kUsers), before);
    }

    // Loss of the server while signed in, once confirmed (three failed checks over the window),
    // signs out here; the monitor and picture go on, the polls stop. A second loss changes
    // nothing.
    void lossWhileSignedIn() {
        Run run;
        ConvoloMobile *app = run.startFilledIn([](UserSettings *s) {
            quickPolls(s);
            s->setAutoReconnectFlag(true);
        });
        QVERIFY(run.signIn());
        app->awayBtnClickHandler();
        QTRY_VERIFY(statusActions(run.server).contains(QStringLiteral("Away")));
        auto *dashboard = qobject_cast<DashboardView *>(app->activeView());
        dashboard->agentsBtnClickHandler();
        QPointer<View> beneath = app->screenStack()->views().first();
        // The users polls list the chat, so that its timer stays.
        const auto listed = RecordingServer::Reply::xml(
            "<Users><Staff/><Pending/><Online><User ID=\"5\">Bo</User></Online></Users>");
        run.server.setDefaultReply(kUsers, listed);
        addChatTimers(app, {5});
        QSignalSpy replaced(app->screenStack(), &ScreenStack::wasReset);
        app->setLossRule(0, 3);

        run.monitor->report(false);
        run.monitor->report(false);
        // Two failed checks: the server is not answering, but not lost.
        QVERIFY(app->serverNotAnswering());
        QCOMPARE(ConvoloManager::getInstance()->operatorId(), 42);
        run.monitor->report(false);
        QCOMPARE(ConvoloManager::getInstance()->operatorId(), Constants::OPERATOR_OFFLINE_ID);
        QVERIFY(!app->agentStatusBtnVisibilityFlag());
        SignInView *screen = signInScreen();
        QVERIFY(screen);
        QCOMPARE(screen->viewData().toMap(), QVariantMap());
        QCOMPARE(app->screenStack()->depth(), 1);
        QTRY_VERIFY(!beneath);
        QCOMPARE(replaced.first().at(1).value<ScreenStack::Transition>(), ScreenStack::CrossFade);
        QVERIFY(run.monitor->isRunning());
        // Polls stop with the session: with no operator they would only ask in vain. The
        // chat's place is kept for the sign-in on the return.
        QVERIFY(!UsersManager::getInstance()->userTimer()->isRunning());
        QVERIFY(!VisitorTrackingManager::getInstance()->visitorTrackingTimer()->isRunning());
        QVERIFY(app->chatTimersDictionary().isEmpty());
        QVERIFY(app->keptChatCursors().contains(5));
        QCOMPARE(app->agentStatusABIcon(), app->awayAgentABLowResIcon);

        // No request at all: neither a status nor a poll, over several poll intervals (once
        // the polls sent before the loss have arrived).
        QTest::qWait(100);
        run.server.reset();
        run.server.setDefaultReply(kUsers, listed);
        QTest::qWait(400);
        QCOMPARE(run.server.requests().size(), 0);

        // A second loss in a row.
        run.monitor->report(false);
        QCOMPARE(signInScreen(), screen);
        QCOMPARE(app->screenStack()->depth(), 1);
        QVERIFY(openPanels().isEmpty());
    }

    // Reports that change nothing: a loss while signed out, a return while signed in.
    void reportsThatChangeNothing_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("reachable");
        QTest::newRow("loss while signed out") << false << false;
        QTest::newRow("return while signed in") << true << true;
    }
    void reportsThatChangeNothing() {
        QFETCH(bool, signedIn);
        QFETCH(bool, reachable);
        Run run;
        ConvoloMobile *app =
            run.startFilledIn([](UserSettings *s) { s->setAutoReconnectFlag(true); });
        if (signedIn)
            QVERIFY(run.signIn());
        run.monitor->start();
        View *shown = app->activeView();
        const int id = ConvoloManager::getInstance()->operatorId();
        const bool button = app->agentStatusBtnVisibilityFlag();
        run.server.reset();

        run.monitor->report(reachable);

        QCOMPARE(app->activeView(), shown);
        QCOMPARE(ConvoloManager::getInstance()->operatorId(), id);
        QCOMPARE(app->agentStatusBtnVisibilityFlag(), button);
        QVERIFY(openPanels().isEmpty());
        QVERIFY(!run.server.waitForRequest(kLogin, 1, 300));
        QVERIFY(statusActions(run.server).isEmpty());
    }

    // The server's return while signed out on the sign-in screen runs Sign In: with every value
    // it signs in again (Online announced, timers left running), with one empty the
    // missing-values panel opens.
    void returnOnSignInScreen_data() {
        QTest::addColumn<bool>("passwordKept");
        QTest::newRow("every value filled") << true;
        QTest::newRow("password emptied") << false;
    }
    void returnOnSignInScreen() {
        QFETCH(bool, passwordKept);
        Run run;
        ConvoloMobile *app = run.startFilledIn([](UserSettings *s) {
            quickPolls(s);
            s->setAutoReconnectFlag(true);
        });
        QVERIFY(run.signIn());
        app->setLossRule(0, 1);
        run.monitor->report(false);
        QVERIFY(signInScreen());
        if (!passwordKept)
            ConvoloManager::userSettings()->setPassword(QString());
        run.server.reset();
        run.server.queueReply(kLogin, RecordingServer::Reply::xml("<login ID=\"43\"/>"));

        run.monitor->report(true);

        if (passwordKept) {
            QVERIFY(!signInScreen()->allControlsEnableDisableFlag());
            QTRY_VERIFY(qobject_cast<DashboardView *>(app->activeView()));
            QCOMPARE(ConvoloManager::getInstance()->operatorId(), 43);
            QVERIFY(app->agentStatusBtnVisibilityFlag());
            QTRY_VERIFY(statusActions(run.server).contains(QStringLiteral("Online")));
            QVERIFY(UsersManager::getInstance()->userTimer()->isRunning());
            QVERIFY(run.monitor->isRunning());
        } else {
            QCOMPARE(openPanels("InformationView").size(), 1);
            QCOMPARE(panelText(openPanels("InformationView").first()),
                     resource("TEXT_AREA_TITLE_PLEASE_FILL_ALL_VALUES"));
            QVERIFY(signInScreen()->allControlsEnableDisableFlag());
            QVERIFY(!run.server.waitForRequest(kLogin, 1, 300));
        }
    }
};

QTEST_MAIN(TestStatus)
#include "tst_status_keyring.moc"
