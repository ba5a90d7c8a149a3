// Sign In and the login reply, through the controllers against the recording server, with the
// real store (SQLite file, keyring for the saved password).

#include "SignInHarness.h"

#include "DashboardView.h"
#include "MessageViews.h"
#include "SignInView.h"
#include "UsersManager.h"
#include "VisitorTrackingManager.h"

#include <QSignalSpy>

using namespace harness;

namespace {
// These script names select which canned reply the server gives and also pick requests out of its
// log, so the tests can tell the login, users and visitors traffic apart.
const QString kLogin = QStringLiteral("login.php");
const QString kUsers = QStringLiteral("users.php");
const QString kVisitors = QStringLiteral("visitors.php");

// Null when the active view is some other screen, so the tests also use the result to check that
// the sign-in screen is showing.
SignInView *signInScreen() {
    return qobject_cast<SignInView *>(ConvoloMobile::instance()->activeView());
}

// Writes a setting through its Qt property name, which lets a data row pick the field. A name that
// is not a declared property would only create a dynamic property and leave the real setting
// untouched, so the strings in the rows must match the declared names exactly.
void setRequired(UserSettings *s, const QString &field, const QString &value) {
    s->setProperty(field.toLatin1().constData(), value);
}
} // namespace

// Each test function builds its own local Run, adjusts the settings, scripts the server's answer,
// then starts sign-in by calling the click handler directly or by letting the start-up do it.
// Results are read from the open panels, the active view, the session singletons and the requests
// the server recorded.
class TestSignIn : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after every data row, once the test function has returned and its local
    // Run is gone. Without it, the operator id, the settings and the open screens held by
    // singletons would carry over into the next row.
    void cleanup() { TestEnv::resetSingletons(); }

    // One required value empty: the modal missing-values panel, nothing saved or sent.
    void emptyRequiredValueOpensPanelAndSendsNothing_data() {
        QTest::addColumn<QString>("field");
        QTest::newRow("server address") << "serverURL";
        QTest::newRow("server path") << "serverPath";
        QTest::newRow("account") << "accountName";
        QTest::newRow("user name") << "username";
        QTest::newRow("password") << "password";
    }
    void emptyRequiredValueOpensPanelAndSendsNothing() {
        QFETCH(QString, field);
        Run run;
        // The callback changes the settings in memory. The auto-reconnect flag set here doubles as
        // a marker: the stored row is later expected to still hold false.
        run.startFilledIn([&](UserSettings *s) {
            setRequired(s, field, QString());
            // The check boxes play no part in the test.
            s->setAutoReconnectFlag(true);
            s->setSavePasswordFlag(true);
        });
        SignInView *screen = signInScreen();
        QVERIFY(screen);

        screen->signInBtnClickHandler();

        // Checked without waiting, so the panel has to open inside the click handler itself.
        const auto panels = openPanels("InformationView");
        QCOMPARE(panels.size(), 1);
        QVERIFY(panels.first()->isModal());
        QCOMPARE(panels.first()->anchor(), screen);
        QCOMPARE(panelText(panels.first()), resource("TEXT_AREA_TITLE_PLEASE_FILL_ALL_VALUES"));
        QVERIFY(screen->allControlsEnableDisableFlag());
        // Absence can only be shown by waiting: the check gives a stray login request 300 ms to
        // turn up and passes if none does.
        QVERIFY(!run.server.waitForRequest(kLogin, 1, 300));

        // Nothing was saved either: a new run reads the old row.
        UserSettings *stored = DBManager::getInstance()->getUserSettings();
        QVERIFY(stored);
        // The flag is true in memory since the start, so finding false here shows that the
        // rejected click did not write the settings to the database.
        QVERIFY(!stored->autoReconnectFlag());
        // The store hands out a separate object that the caller must delete; the next test holds
        // the same result in a unique_ptr.
        delete stored;

        // Closing it leaves the screen as it was.
        panels.first()->contentView()->metaObject()->invokeMethod(panels.first()->contentView(),
                                                                  "closeBtnClickHandler");
        // The handler was invoked by name, and on the same thread such a call runs directly. The
        // panel must therefore be gone already, and this line would also catch a handler that was
        // not found.
        QVERIFY(openPanels().isEmpty());
        QCOMPARE(signInScreen(), screen);
        QVERIFY(screen->allControlsEnableDisableFlag());
    }

    // Values of blanks count as filled; the values are saved before the request leaves.
    void blankValuesPassAndAreSavedFirst_data() {
        QTest::addColumn<QString>("field");
        QTest::newRow("password of one blank") << "password";
        QTest::newRow("user name of blanks") << "username";
        QTest::newRow("server path of one blank") << "serverPath";
    }
    void blankValuesPassAndAreSavedFirst() {
        QFETCH(QString, field);
        Run run;
        run.startFilledIn();
        // These edits are made after the start and the test does not save them, so finding them in
        // the store later can only be the work of the click handler.
        UserSettings *s = ConvoloManager::userSettings();
        const QString blank =
            field == QLatin1String("username") ? QStringLiteral("   ") : QStringLiteral(" ");
        setRequired(s, field, blank);
        s->setAccountName(QStringLiteral("typed-account"));

        // What the store holds at the moment the request reaches the server.
        QString storedAccount, storedField;
        // Reading the store inside the signal handler fixes the moment of the check. Reading it
        // after the wait would also pass if the save came after the request had left.
        connect(&run.server, &RecordingServer::requestReceived, this,
                [&](const RecordingServer::Request &r) {
                    if (r.script != kLogin)
                        return;
                    std::unique_ptr<UserSettings> stored(
                        DBManager::getInstance()->getUserSettings());
                    // A failure here leaves just the lambda, not the test. The captured strings
                    // then stay empty, and the account comparison below fails as well.
                    QVERIFY(stored);
                    storedAccount = stored->accountName();
                    storedField = stored->property(field.toLatin1().constData()).toString();
                });
        // With the login left unanswered, no reply can open a panel or switch the controls back
        // on, so the state checked after the click is that of a login in progress.
        run.server.setDefaultReply(kLogin, RecordingServer::Reply::neverAnswer());

        signInScreen()->signInBtnClickHandler();

        QVERIFY(openPanels("InformationView").isEmpty());
        QVERIFY(!signInScreen()->allControlsEnableDisableFlag());
        QVERIFY(run.server.waitForRequest(kLogin));
        QCOMPARE(storedAccount, QStringLiteral("typed-account"));
        if (field != QLatin1String("password")) // the password lives in the keyring
            QCOMPARE(storedField, blank);
        const auto request = run.server.lastRequest(kLogin);
        QCOMPARE(request.field(QStringLiteral("ACCOUNT")), QStringLiteral("typed-account"));
        // Only the user name is compared in the request. For the password row the test shows no
        // more than that a blank passes the check and the request goes out.
        if (field == QLatin1String("username"))
            QCOMPARE(request.field(QStringLiteral("USERNAME")), blank);
    }

    // With Spanish chosen the interface is Spanish but the server is still asked in English.
    void spanishInterfaceStillLogsInInEnglish() {
        Run run;
        run.startFilledIn(
            [](UserSettings *s) { s->setSelectedLanguageCode(QStringLiteral("es")); });
        // The short code "es" in the settings becomes the full locale "es_ES" in the resource
        // manager. Checking this first makes sure that Spanish is really active before the
        // request's language is examined.
        QCOMPARE(ConvoloMobile::instance()->resManager()->locale(), QStringLiteral("es_ES"));
        run.server.setDefaultReply(kLogin, RecordingServer::Reply::neverAnswer());
        signInScreen()->signInBtnClickHandler();
        QVERIFY(run.server.waitForRequest(kLogin));
        QCOMPARE(run.server.lastRequest(kLogin).field(QStringLiteral("LANGUAGE")),
                 QStringLiteral("en"));
        QVERIFY(!run.server.lastRequest(kLogin).has(QStringLiteral("DEVICE_ID")));
    }

    // A refusal: the reply's description in the non-modal sign-in-later panel; still signed out.
    void refusedLoginShowsDescription_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("shown");
        QTest::newRow("code and description")
            << QByteArray("<login><code>3</code><description>Wrong password</description></login>")
            << "Wrong password";
        // An ID alone would mean an accepted login, as in acceptedLogin. This row pins the
        // precedence: a code in the reply refuses the login even when an ID and a name come with
        // it.
        QTest::newRow("code even with an ID")
            << QByteArray("<login ID=\"7\" Name=\"Ann\"><code>1</code>"
                          "<description>Account suspended</description></login>")
            << "Account suspended";
        QTest::newRow("code without description")
            << QByteArray("<login><code>9</code></login>") << "";
        // The XML parser turns the entities back into characters, so the panel must hold the
        // literal text <b>Locked</b> & more, with the tags visible and not applied as formatting.
        QTest::newRow("description is plain text")
            << QByteArray("<login><code>2</code><description>&lt;b&gt;Locked&lt;/b&gt; "
                          "&amp; more</description></login>")
            << "<b>Locked</b> & more";
    }
    void refusedLoginShowsDescription() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, shown);
        Run run;
        // Auto-reconnect is on so that the later check of the stopped monitor means something: it
        // stays stopped because the login was refused, not because the setting is off.
        run.startFilledIn([](UserSettings *s) { s->setAutoReconnectFlag(true); });
        SignInView *screen = signInScreen();
        run.server.queueReply(kLogin, RecordingServer::Reply::xml(reply));

        screen->signInBtnClickHandler();
        // The reply arrives through the event loop, so this retries while events are processed,
        // unlike the missing-values panel, which is there as soon as the click returns.
        QTRY_COMPARE(openPanels("SignInLaterView").size(), 1);

        CustomCallout *panel = openPanels("SignInLaterView").first();
        QVERIFY(!panel->isModal());
        QCOMPARE(panelText(panel), shown);
        QCOMPARE(ConvoloManager::getInstance()->operatorId(), Constants::OPERATOR_OFFLINE_ID);
        QCOMPARE(signInScreen(), screen);
        // The panel is not modal, so the controls themselves stay disabled until it is closed.
        QVERIFY(!screen->allControlsEnableDisableFlag());
        QVERIFY(!ConvoloMobile::instance()->agentStatusBtnVisibilityFlag());
        QVERIFY(!run.monitor->isRunning());
        QVERIFY(!run.server.waitForRequest(kUsers, 1, 300));
        // No wait of its own is needed, as the 300 ms spent on the line above cover this script
        // too.
        QCOMPARE(run.server.requestCount(kVisitors), 0);

        // Close turns the controls on; Sign In then repeats the whole action.
        QMetaObject::invokeMethod(panel->contentView(), "closeBtnClickHandler");
        QVERIFY(openPanels().isEmpty());
        QVERIFY(screen->allControlsEnableDisableFlag());
        screen->signInBtnClickHandler();
        QVERIFY(!screen->allControlsEnableDisableFlag());
        // The count includes the refused first login, so 2 means that the second click sent a
        // fresh request.
        QVERIFY(run.server.waitForRequest(kLogin, 2));
    }

    // A failed exchange: the resource text, a line break and the failure's own text.
    void failedExchangeShowsFailure_data() {
        // The rows carry a number and not a prepared failure, because the setup needs the running
        // server, which exists only inside the test function.
        QTest::addColumn<int>("kind");
        QTest::newRow("server error") << 0;
        QTest::newRow("not XML") << 1;
        QTest::newRow("connection dropped") << 2;
        QTest::newRow("server gone") << 3;
    }
    void failedExchangeShowsFailure() {
        QFETCH(int, kind);
        Run run;
        run.startFilledIn();
        switch (kind) {
        case 0:
            run.server.queueReply(kLogin, RecordingServer::Reply::plain(500, "boom"));
            break;
        case 1:
            // The start tag is never closed, so the document is malformed. Its ID of 4 must not be
            // taken for an operator although the HTTP status is 200.
            run.server.queueReply(kLogin, RecordingServer::Reply::plain(200, "<login ID=\"4\""));
            break;
        case 2:
            // Every time: the HTTP client tries a dropped request once more by itself.
            run.server.setDefaultReply(kLogin, RecordingServer::Reply::dropConnection());
            break;
        case 3: {
            // A port nobody listens on.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            // Listening without a port number makes the system pick a free one. It has to be read
            // before close(), since a server that is not listening reports port 0.
            const quint16 port = probe.serverPort();
            probe.close();
            ConvoloManager::userSettings()->setServerURL(
                QStringLiteral("http://127.0.0.1:%1/").arg(port));
            break;
        }
        }
        signInScreen()->signInBtnClickHandler();
        QTRY_COMPARE(openPanels("SignInLaterView").size(), 1);

        CustomCallout *panel = openPanels("SignInLaterView").first();
        QVERIFY(!panel->isModal());
        const QString text = panelText(panel);
        const QString first =
            resource("COULD_NOT_BE_LOGGED_IN_PLEASE_TRY_LATER") + QLatin1Char('\n');
        QVERIFY2(text.startsWith(first), qPrintable(text));
        // The wording of the failure differs from case to case, so only its presence is checked:
        // the text must be longer than the fixed first part.
        QVERIFY2(text.size() > first.size(), "the failure's own text follows the line break");
        QCOMPARE(ConvoloManager::getInstance()->operatorId(), Constants::OPERATOR_OFFLINE_ID);
        QVERIFY(!signInScreen()->allControlsEnableDisableFlag());
    }

    // An empty reply names no operator: it is not taken as an accepted login.
    void emptyReplyIsNotAnAcceptedLogin() {
        Run run;
        run.startFilledIn();
        run.server.queueReply(kLogin, RecordingServer::Reply::xml("  \n"));
        signInScreen()->signInBtnClickHandler();
        QTRY_COMPARE(openPanels("SignInLaterView").size(), 1);
        QVERIFY(panelText(openPanels("SignInLaterView").first())
                    .startsWith(resource("COULD_NOT_BE_LOGGED_IN_PLEASE_TRY_LATER") +
                                QLatin1Char('\n')));
        QCOMPARE(ConvoloManager::getInstance()->operatorId(), Constants::OPERATOR_OFFLINE_ID);
        QVERIFY(signInScreen());
        QVERIFY(!run.server.waitForRequest(kUsers, 1, 300));
    }

    // An accepted login: the id and name, then Online, the first tracking request and the
    // first users poll in that order, the status button, the dashboard, the Online picture.
    void acceptedLogin_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("operatorId");
        QTest::addColumn<QString>("name");
        QTest::newRow("id and name")
            << QByteArray("<login ID=\"42\" Name=\"Ann Smith\"/>") << 42 << "Ann Smith";
        // The ID is trimmed and cut toward zero: " 12.9 " gives 12, and in the next row -3.7 gives
        // -3, where rounding down would give -4.
        QTest::newRow("fraction dropped") << QByteArray("<r ID=\" 12.9 \" Name=\"\"/>") << 12 << "";
        QTest::newRow("negative fraction") << QByteArray("<r ID=\"-3.7\"/>") << -3 << "";
        // 4294967338 is 2^32 + 42, so keeping the low 32 bits leaves 42.
        QTest::newRow("beyond 32 bits") << QByteArray("<r ID=\"4294967338\"/>") << 42 << "";
        // The element's local name is code, but it belongs to the namespace urn:x, so it does not
        // count as the refusal code and the ID of 5 is accepted.
        QTest::newRow("code in a namespace is no refusal")
            << QByteArray("<r xmlns:x=\"urn:x\" ID=\"5\"><x:code>1</x:code></r>") << 5 << "";
    }
    void acceptedLogin() {
        QFETCH(QByteArray, reply);
        QFETCH(int, operatorId);
        QFETCH(QString, name);
        Run run;
        ConvoloMobile *app = run.startFilledIn();
        SignInView *screen = signInScreen();
        // The spy must exist before the click, or the screen change would go unrecorded.
        QSignalSpy replaced(app->screenStack(), &ScreenStack::replaced);
        run.server.queueReply(kLogin, RecordingServer::Reply::xml(reply));

        screen->signInBtnClickHandler();
        QTRY_VERIFY(qobject_cast<DashboardView *>(app->activeView()));

        ConvoloManager *session = ConvoloManager::getInstance();
        QCOMPARE(session->operatorId(), operatorId);
        QCOMPARE(session->operatorName(), name);
        QVERIFY(app->agentStatusBtnVisibilityFlag());
        QCOMPARE(app->agentStatusABIcon(), app->onlineAgentABLowResIcon);
        // A depth of 1 shows that the dashboard took the place of the sign-in screen and was not
        // pushed on top of it.
        QCOMPARE(app->screenStack()->depth(), 1);
        QVERIFY(!app->activeView()->hasViewData());
        QCOMPARE(replaced.size(), 1);
        QCOMPARE(replaced.first().at(1).value<ScreenStack::Transition>(), ScreenStack::CrossFade);
        QVERIFY(openPanels().isEmpty());

        // Online, first tracking request, first users poll, in that order.
        QVERIFY(run.server.waitForRequest(kUsers, 2));
        QVERIFY(run.server.waitForRequest(kVisitors, 1));
        QStringList order;
        for (const auto &r : run.server.requests()) {
            if (r.script == kUsers)
                order << QStringLiteral("users:") + r.field(QStringLiteral("ACTION"));
            else if (r.script == kVisitors)
                order << QStringLiteral("visitors");
        }
        // Only the first three entries are compared, since both timers are running and further
        // polls may already have been recorded.
        QCOMPARE(order.mid(0, 3), (QStringList{"users:Online", "visitors", "users:"}));
        QCOMPARE(run.server.request(kUsers, 1).field(QStringLiteral("OPERATORID")),
                 QString::number(operatorId));
        QVERIFY(UsersManager::getInstance()->userTimer()->isRunning());
        QVERIFY(VisitorTrackingManager::getInstance()->visitorTrackingTimer()->isRunning());
    }

    // The monitor starts at login only when auto-reconnect is set.
    void monitorStartsOnlyWithAutoReconnect_data() {
        QTest::addColumn<bool>("autoReconnect");
        QTest::newRow("auto-reconnect set") << true;
        QTest::newRow("auto-reconnect not set") << false;
    }
    void monitorStartsOnlyWithAutoReconnect() {
        QFETCH(bool, autoReconnect);
        Run run;
        run.startFilledIn([&](UserSettings *s) { s->setAutoReconnectFlag(autoReconnect); });
        QVERIFY(run.monitor);
        QVERIFY(!run.monitor->isRunning());
        QVERIFY(run.signIn());
        // Both directions are covered: the monitor was stopped before the sign-in, and afterwards
        // its state must equal the setting.
        QCOMPARE(run.monitor->isRunning(), autoReconnect);
        // It watches the address saved at start, whatever is typed later.
        QCOMPARE(run.monitor->address(), run.server.url());
    }

    // Automatic sign-in at start: with every value saved it signs in untouched; with one empty,
    // the missing-values panel shows at once instead.
    void automaticSignInAtStart_data() {
        QTest::addColumn<QString>("emptyField");
        QTest::newRow("all saved") << "";
        QTest::newRow("password not saved") << "password";
        QTest::newRow("account empty") << "accountName";
    }
    void automaticSignInAtStart() {
        QFETCH(QString, emptyField);
        Run run;
        // A first run saves the values (the password into the keyring).
        UserSettings *s = run.prepare([&](UserSettings *s) {
            fillIn(s, run.server);
            s->setSkipLoginDialogFlag(true);
            // Leaving the save-password flag off is what makes the password missing at the next
            // start; the account row instead saves an empty value.
            s->setSavePasswordFlag(emptyField != QLatin1String("password"));
            if (emptyField == QLatin1String("accountName"))
                s->setAccountName(QString());
        });
        DBManager::getInstance()->updateUserSettings(s);

        // The next run starts from what was saved.
        TestEnv::resetSingletons();
        // The reset also dropped the store, so the new one must be pointed at the same directory
        // before the start reads the settings. The server in run stays up, which keeps the saved
        // address valid.
        DBManager::getInstance()->setDatabaseDirectory(run.dir.path());
        run.server.queueReply(kLogin, RecordingServer::Reply::xml("<login ID=\"9\"/>"));
        ConvoloMobile *app = run.start();

        if (emptyField.isEmpty()) {
            QVERIFY(run.server.waitForRequest(kLogin));
            // The account comes from fillIn in the first run, so seeing it in the request shows
            // that it made the trip through the database.
            QCOMPARE(run.server.lastRequest(kLogin).field(QStringLiteral("ACCOUNT")),
                     QStringLiteral("acme"));
            QTRY_VERIFY(qobject_cast<DashboardView *>(app->activeView()));
            QCOMPARE(ConvoloManager::getInstance()->operatorId(), 9);
        } else {
            QTRY_COMPARE(openPanels("InformationView").size(), 1);
            QCOMPARE(panelText(openPanels("InformationView").first()),
                     resource("TEXT_AREA_TITLE_PLEASE_FILL_ALL_VALUES"));
            QVERIFY(signInScreen()->allControlsEnableDisableFlag());
            QVERIFY(!run.server.waitForRequest(kLogin, 1, 300));
        }
    }

    // Without the flag, the first screen waits for the operator.
    void noAutomaticSignInWithoutFlag() {
        Run run;
        // All values are filled in, so the flag alone holds the login back.
        run.startFilledIn([](UserSettings *s) { s->setSkipLoginDialogFlag(false); });
        QVERIFY(!run.server.waitForRequest(kLogin, 1, 300));
        QVERIFY(openPanels().isEmpty());
        QVERIFY(signInScreen()->allControlsEnableDisableFlag());
    }

    // A sign-in screen shown with an empty data object never signs in by itself.
    void noAutomaticSignInAfterSignOut() {
        Run run;
        ConvoloMobile *app =
            run.startFilledIn([](UserSettings *s) { s->setSkipLoginDialogFlag(false); });
        QVERIFY(run.signIn());
        // Switched on after the sign-in so that the returning screen has both the flag and
        // complete values. Otherwise the absence of a second login would prove nothing about
        // signing out.
        ConvoloManager::userSettings()->setSkipLoginDialogFlag(true);

        app->offlineBtnClickHandler();
        QTRY_VERIFY(signInScreen());
        // The view data object, present though empty, marks this screen as one reached by signing
        // out.
        QVERIFY(signInScreen()->hasViewData());
        // The login made by run.signIn() is the first request, so a second one would mean that the
        // screen had signed in by itself.
        QVERIFY(!run.server.waitForRequest(kLogin, 2, 400));
        QVERIFY(openPanels().isEmpty());
    }
};

// Supplies main() with an application object and runs the test slots. The .moc include below it is
// needed because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestSignIn)
#include "tst_signin_keyring.moc"
