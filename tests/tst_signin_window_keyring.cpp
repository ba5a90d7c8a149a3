// The sign-in screen, the dashboard, the status menu and the about screen in the real window
// (offscreen), driven by touching the controls, against the recording server. Pictures of what
// the window shows are saved as artefacts next to the test.

#include "SignInHarness.h"

#include "AboutUsView.h"
#include "DashboardView.h"
#include "SignInView.h"

#include <QTranslator>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>

// Refers to the statically linked QML module's plugin, so that the linker keeps it and its types
// are registered. Without it the window could not find the module when loading.
Q_IMPORT_QML_PLUGIN(ConvoloPlugin)

using namespace harness;

namespace {
const QString kLogin = QStringLiteral("login.php");
const QString kUsers = QStringLiteral("users.php");

// Null whenever the active screen is not the sign-in screen; callers here use it only while a
// login is pending or has not begun.
SignInView *signInScreen() {
    return qobject_cast<SignInView *>(ConvoloMobile::instance()->activeView());
}

// Touches a field and types into it, as a person would.
void type(Window &w, const char *field, const QString &text) {
    // The checks in this helper return from the helper only. If one fails, the test is marked as
    // failed but the caller carries on with its next line.
    QQuickItem *item = w.findItem(QString::fromLatin1(field));
    QVERIFY2(item, field);
    w.click(item);
    // Keys go to the item that has the focus, so typing must wait until the click has moved it.
    // The text is inserted at the cursor and does not replace what the field already holds.
    QTRY_VERIFY2(item->hasActiveFocus(), field);
    typeText(w.window, text);
}

// The controls that must go off together during a login and come back together after it. A control
// added to the form under the same flag belongs in this list too, or its state goes unchecked.
QStringList signInControls() {
    return {"serverURLTextInput", "serverPathTextInput", "accountTextInput",
            "usernameTextInput",  "passwordTextInput",   "autoReconnectChkBox",
            "skipForLoginChkBox", "savePwdChkBox",       "signInBtn"};
}
} // namespace

// Each test starts the application through a Run and then loads the real window on top of it, so
// start() comes before load(). Items are looked up by name, touched, and the result is checked
// both in the items' properties and in the C++ objects behind them. QTRY checks cover what needs a
// frame, an animation or a reply; plain checks cover what must have changed by the time the touch
// returns. Window is declared after Run and so is destroyed first, while the server and the
// application still exist.
class TestSignInWindow : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test and data row, once that test's Window and Run have been destroyed.
    void cleanup() { TestEnv::resetSingletons(); }

    // A new operator types everything in, signs in and reaches the dashboard.
    void signInByTouchReachesDashboard() {
        Run run;
        // Nothing is filled in here, as the comparisons below expect each setting to hold exactly
        // the typed text.
        run.prepare();
        ConvoloMobile *app = run.start();
        Window w;
        QVERIFY(w.load());
        // The title bar is made once the first frame is up; the sign-in screen does not show it.
        QTRY_VERIFY(w.findItem(QStringLiteral("actionBar")));
        QVERIFY(!w.findItem(QStringLiteral("actionBar"))->isVisible());

        type(w, "serverURLTextInput", run.server.url());
        type(w, "serverPathTextInput", QStringLiteral("chat/"));
        type(w, "accountTextInput", QStringLiteral("acme"));
        type(w, "usernameTextInput", QStringLiteral("ann"));
        // The blank inside the password checks that it is kept both by the field and by the
        // record.
        type(w, "passwordTextInput", QStringLiteral("pa ss"));
        w.click(w.findItem(QStringLiteral("autoReconnectChkBox")));
        w.click(w.findItem(QStringLiteral("savePwdChkBox")));
        QVERIFY(w.findItem(QStringLiteral("autoReconnectChkBox"))->property("checked").toBool());
        QVERIFY(w.findItem(QStringLiteral("savePwdChkBox"))->property("checked").toBool());
        // The third box was not touched and must stay clear, which shows that the boxes do not
        // share a setting.
        QVERIFY(!w.findItem(QStringLiteral("skipForLoginChkBox"))->property("checked").toBool());

        // Every edit went straight into the settings record.
        UserSettings *s = ConvoloManager::userSettings();
        QCOMPARE(s->serverURL(), run.server.url());
        QCOMPARE(s->serverPath(), QStringLiteral("chat/"));
        QCOMPARE(s->accountName(), QStringLiteral("acme"));
        QCOMPARE(s->username(), QStringLiteral("ann"));
        QCOMPARE(s->password(), QStringLiteral("pa ss"));
        QVERIFY(s->autoReconnectFlag());
        QVERIFY(s->savePasswordFlag());
        QVERIFY(!s->skipLoginDialogFlag());
        // The password does not show.
        QCOMPARE(w.findItem(QStringLiteral("passwordTextInput"))->property("echoMode").toInt(), 2);
        // displayText is what the field draws, while its text property still holds the real
        // password.
        QVERIFY(
            w.findItem(QStringLiteral("passwordTextInput"))->property("displayText").toString() !=
            QStringLiteral("pa ss"));
        QTest::qWait(300); // the check marks' animation, for the picture
        w.save(QStringLiteral("signin_filled"));

        // The 400 ms delay holds the reply back, so that the checks of the pending state below run
        // before the dashboard can take over.
        run.server.queueReply(
            kLogin, RecordingServer::Reply::xml("<login ID=\"8\" Name=\"Ann\"/>").withDelay(400));
        w.click(w.findItem(QStringLiteral("signInBtn")));

        // While the login is under way: controls off, the busy indicator on.
        QVERIFY(!signInScreen()->allControlsEnableDisableFlag());
        // No waiting here: the controls must be off as soon as the touch returns, so that a second
        // touch cannot start another login.
        for (const QString &name : signInControls())
            QVERIFY2(!w.findItem(name)->isEnabled(), qPrintable(name));
        QVERIFY(w.findItem(QStringLiteral("signInBusyIndicator"))->property("running").toBool());
        QVERIFY(run.server.waitForRequest(kLogin));
        const auto login = run.server.lastRequest(kLogin);
        QCOMPARE(login.field(QStringLiteral("USERNAME")), QStringLiteral("ann"));
        QCOMPARE(login.field(QStringLiteral("ACCOUNT")), QStringLiteral("acme"));

        QTRY_VERIFY(qobject_cast<DashboardView *>(app->activeView()));
        // The button exists only once the dashboard has been built, so the lookup is tested for
        // null before isVisible() is called.
        QTRY_VERIFY(w.findItem(QStringLiteral("exitBtn")) &&
                    w.findItem(QStringLiteral("exitBtn"))->isVisible());
        for (const char *name :
             {"visitorsBtn", "agentsBtn", "sessionsBtn", "settingsBtn", "aboutUsBtn", "exitBtn"})
            QVERIFY2(w.findItem(QString::fromLatin1(name))->isVisible(), name);
        QTRY_VERIFY(w.findItem(QStringLiteral("actionBar"))->isVisible());
        QTRY_VERIFY(w.findItem(QStringLiteral("agentStatusCallOutBtn"))->isVisible());
        QCOMPARE(w.findItem(QStringLiteral("agentStatusImg"))->property("source").toUrl(),
                 app->onlineAgentABLowResIcon);
        // Both screens can be in the window while one replaces the other. Only after the change
        // has settled does a missing sign-in button show that the old screen is gone.
        QVERIFY(w.settled());
        QVERIFY(!w.findItem(QStringLiteral("signInBtn")));
        w.save(QStringLiteral("dashboard"));
    }

    // The form shows the record as it is, and follows changes made elsewhere.
    void formFollowsTheRecord() {
        Run run;
        // The saved values are complete, so the automatic sign-in is switched off; otherwise the
        // form could be replaced by the dashboard in the middle of the test.
        run.startFilledIn([](UserSettings *s) { s->setSkipLoginDialogFlag(false); });
        Window w;
        QVERIFY(w.load());
        UserSettings *s = ConvoloManager::userSettings();
        QCOMPARE(w.findItem(QStringLiteral("accountTextInput"))->property("text").toString(),
                 QStringLiteral("acme"));
        // The text is added after what is there: "acme" followed by "-2" gives "acme-2".
        type(w, "accountTextInput", QStringLiteral("-2"));
        QCOMPARE(s->accountName(), QStringLiteral("acme-2"));
        // The field has been typed into by now, so this also checks that an edit does not cut its
        // link to the record.
        s->setAccountName(QStringLiteral("other"));
        s->setSkipLoginDialogFlag(true);
        QCOMPARE(w.findItem(QStringLiteral("accountTextInput"))->property("text").toString(),
                 QStringLiteral("other"));
        QVERIFY(w.findItem(QStringLiteral("skipForLoginChkBox"))->property("checked").toBool());
        // A touch on a check box, then a change in code: the box follows both.
        w.click(w.findItem(QStringLiteral("skipForLoginChkBox")));
        // The box was checked from code just before, so one touch clears it and the record
        // follows.
        QVERIFY(!s->skipLoginDialogFlag());
        s->setSkipLoginDialogFlag(true);
        QVERIFY(w.findItem(QStringLiteral("skipForLoginChkBox"))->property("checked").toBool());
    }

    // The sign-in button is a solid fill in the accent colour, dimmed while the controls are
    // off, whatever renders the window (here the software renderer, which has no shader effects).
    void signInButtonShowsItsFill() {
        Run run;
        run.prepare();
        ConvoloMobile *app = run.start();
        Window w;
        QVERIFY(w.load());
        QQuickItem *button = w.findItem(QStringLiteral("signInBtn"));
        QVERIFY(button);
        // Left of the caption, inside the face.
        const QPointF inside = button->mapToScene(QPointF(12, button->height() / 2));
        // Each call takes a new picture of the window, so a repeated check sees the current frame
        // and not an old one.
        const auto sample = [&] { return w.window->grabWindow().pixelColor(inside.toPoint()); };
        // The accent colour is recognised by its green being more than 80 above its red. White and
        // grey have nearly equal parts and fail this.
        QTRY_VERIFY2(sample().green() - sample().red() > 80, qPrintable(sample().name()));

        // The flag is set directly, which gives the disabled look without a login in progress.
        qobject_cast<SignInView *>(app->activeView())->setAllControlsEnableDisableFlag(false);
        QTRY_VERIFY(!button->isEnabled());
        const QColor off = sample();
        // The dimmed face must still differ from a white background, with lightness under 240, yet
        // have lost most of its colour, with green less than 40 above red.
        QVERIFY2(off.lightness() < 240 && off.green() - off.red() < 40, qPrintable(off.name()));
    }

    // The sign-in picture shows, and each check box draws its box, filled in the accent colour
    // with a light check mark when checked (drawn, not pictured).
    void pictureAndCheckBoxesShow() {
        Run run;
        // The two boxes get opposite values so that one picture holds a checked and an unchecked
        // sample. The automatic sign-in is off to keep the form on screen.
        run.startFilledIn([](UserSettings *s) {
            s->setSkipLoginDialogFlag(false);
            s->setAutoReconnectFlag(true);
            s->setSavePasswordFlag(false);
        });
        Window w;
        QVERIFY(w.load());
        QQuickItem *picture = w.findItem(QStringLiteral("signInImg"));
        QVERIFY(picture);
        // The picture may load after the window is up, so its status is polled.
        QTRY_COMPARE(picture->property("status").toInt(), 1); // Image.Ready
        QVERIFY(picture->isVisible());
        QVERIFY(picture->property("sourceSize").toSize().width() > 0);

        // All colours below are read from this one picture. Scene positions are used directly as
        // pixel positions, which holds at a device pixel ratio of 1.
        const QImage shot = w.window->grabWindow();
        // The box's inside, 14 by 14 within its 2-pixel border.
        const auto inside = [&](const char *name) {
            auto *box = w.findItem(QString::fromLatin1(name));
            auto *indicator = box ? box->property("indicator").value<QQuickItem *>() : nullptr;
            QList<QColor> colours;
            if (!indicator)
                return colours;
            // Starting at (2, 2) steps over the border. The loops then run from 1 to 12 both ways,
            // leaving out the outermost ring of the inside, and collect 12 by 12, that is 144
            // colours.
            const QPoint corner = indicator->mapToScene(QPointF(2, 2)).toPoint();
            for (int y = 1; y < 13; ++y)
                for (int x = 1; x < 13; ++x)
                    colours << shot.pixelColor(corner + QPoint(x, y));
            return colours;
        };
        const QList<QColor> checked = inside("autoReconnectChkBox");
        const QList<QColor> unchecked = inside("savePwdChkBox");
        // A box that was not found gives an empty list, and none_of is true for an empty list, so
        // the unchecked test further down would pass without looking at anything.
        QVERIFY(!checked.isEmpty() && !unchecked.isEmpty());
        const auto accent = [](const QColor &c) { return c.green() - c.red() > 80; };
        const auto light = [](const QColor &c) { return c.lightness() > 230; };
        // Of the 144 samples, more than 40 must be accent fill and more than 10 light check mark.
        // The loose limits leave room for smoothed edges.
        QVERIFY(std::count_if(checked.cbegin(), checked.cend(), accent) > 40);
        QVERIFY(std::count_if(checked.cbegin(), checked.cend(), light) > 10);
        QVERIFY(std::none_of(unchecked.cbegin(), unchecked.cend(), accent));
        // The box's border.
        auto *box = w.findItem(QStringLiteral("savePwdChkBox"));
        // With 14 pixels inside and 2 on each side the box is 18 wide, so (1, 9) lies within the
        // left border, halfway down.
        const QPoint border =
            box->property("indicator").value<QQuickItem *>()->mapToScene(QPointF(1, 9)).toPoint();
        QVERIFY2(shot.pixelColor(border).lightness() < 180,
                 qPrintable(shot.pixelColor(border).name()));
    }

    // Enter in an input runs Sign In.
    void enterSubmits() {
        Run run;
        run.startFilledIn();
        Window w;
        QVERIFY(w.load());
        // The login is left pending, so the controls are still off when they are checked at the
        // end.
        run.server.setDefaultReply(kLogin, RecordingServer::Reply::neverAnswer());
        // Typing leaves the focus in the password field, and the Return key sent to the window
        // goes there.
        type(w, "passwordTextInput", QStringLiteral("x"));
        QTest::keyClick(w.window, Qt::Key_Return);
        QVERIFY(run.server.waitForRequest(kLogin));
        QVERIFY(!signInScreen()->allControlsEnableDisableFlag());
    }

    // The error panel leaves the screen visible with its controls off until Close is touched.
    void errorPanelKeepsControlsOffUntilClose() {
        Run run;
        run.startFilledIn();
        Window w;
        QVERIFY(w.load());
        run.server.queueReply(
            kLogin, RecordingServer::Reply::xml("<r><code>1</code><description>No such user"
                                                "</description></r>"));
        w.click(w.findItem(QStringLiteral("signInBtn")));
        // findVisible gives a list of matches; it stays empty until the reply has arrived and the
        // panel shows.
        QTRY_VERIFY(!w.findVisible(QStringLiteral("errorTextArea")).isEmpty());
        QQuickItem *area = w.findVisible(QStringLiteral("errorTextArea")).first();
        QCOMPARE(area->property("text").toString(), QStringLiteral("No such user"));
        QVERIFY(w.findItem(QStringLiteral("signInBtn"))->isVisible());
        QVERIFY(!w.findItem(QStringLiteral("signInBtn"))->isEnabled());
        // Waits for the panel to finish opening, so that the picture shows it complete and the
        // touches below land where the items come to rest.
        QVERIFY(w.opened(area));
        w.save(QStringLiteral("signin_refused"));

        // Touching the disabled button does nothing.
        w.click(w.findItem(QStringLiteral("signInBtn")));
        // Only the first, refused login may be on record; a second one within 300 ms would mean
        // that the disabled button still reacted.
        QVERIFY(!run.server.waitForRequest(kLogin, 2, 300));

        QQuickItem *close = w.findVisible(QStringLiteral("closeBtn")).first();
        w.click(close);
        QTRY_VERIFY(w.findVisible(QStringLiteral("errorTextArea")).isEmpty());
        // Closing the panel must bring back every control, not just the button.
        for (const QString &name : signInControls())
            QVERIFY2(w.findItem(name)->isEnabled(), qPrintable(name));
        QVERIFY(!w.findItem(QStringLiteral("signInBusyIndicator"))->property("running").toBool());
    }

    // The sign-in screen in each language; a locale switch retranslates the bound captions.
    void signInScreenInEachLanguage_data() {
        // Each row pairs the short code kept in the settings with the full locale the application
        // must derive from it, such as "pt" with "pt_BR".
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("locale");
        QTest::newRow("English") << "en"
                                 << "en_US";
        QTest::newRow("Spanish") << "es"
                                 << "es_ES";
        QTest::newRow("Portuguese") << "pt"
                                    << "pt_BR";
    }
    void signInScreenInEachLanguage() {
        QFETCH(QString, code);
        QFETCH(QString, locale);
        Run run;
        run.prepare([&](UserSettings *s) { s->setSelectedLanguageCode(code); });
        ConvoloMobile *app = run.start();
        Window w;
        QVERIFY(w.load());
        QCOMPARE(app->resManager()->locale(), locale);
        QQuickItem *button = w.findItem(QStringLiteral("signInBtn"));
        // qtTrId looks the id up in the translators installed at this moment, so the expected
        // caption follows the locale chosen at the start.
        QCOMPARE(button->property("text").toString(), qtTrId("SIGN_IN_BTN"));
        w.save(QStringLiteral("signin_") + locale);

        // Switching at run time changes the captions at once.
        const QString other =
            locale == QLatin1String("pt_BR") ? QStringLiteral("en_US") : QStringLiteral("pt_BR");
        // This translator is never installed. It reads the other locale's table on its own, so the
        // expected caption does not depend on the application's own switch.
        QTranslator expected;
        // Without the table there is nothing to compare with, so the rest of the row is skipped;
        // the caption in the starting locale has been checked by then.
        if (!expected.load(QStringLiteral(":/i18n/convolo_%1.qm").arg(other)))
            QSKIP("no translation table built for this locale yet");
        app->resManager()->setLocale(other);
        // Captions are looked up by id alone, hence the null context. The button must have changed
        // by the time setLocale returns, without being rebuilt.
        QCOMPARE(button->property("text").toString(), expected.translate(nullptr, "SIGN_IN_BTN"));
        app->resManager()->setLocale(locale);
    }

    // The status menu: touch the button, pick Away; the picture changes at once.
    void statusMenuByTouch() {
        Run run;
        ConvoloMobile *app = run.startFilledIn();
        Window w;
        QVERIFY(w.load());
        // The id 31 given here is looked for again in the Away request at the end.
        QVERIFY(run.signIn("<login ID=\"31\"/>"));
        QTRY_VERIFY(w.findItem(QStringLiteral("agentStatusCallOutBtn"))->isVisible());

        w.click(w.findItem(QStringLiteral("agentStatusCallOutBtn")));
        // The menu's buttons may not exist yet right after the touch, so each one is looked up
        // afresh and tested for null on every try.
        for (const char *name : {"onlineBtn", "offlineBtn", "invisibleBtn", "awayBtn", "brbBtn"})
            QTRY_VERIFY2(w.findItem(QString::fromLatin1(name)) &&
                             w.findItem(QString::fromLatin1(name))->isVisible(),
                         name);
        QVERIFY(w.opened(w.findItem(QStringLiteral("awayBtn"))));
        w.save(QStringLiteral("status_menu"));

        // The server stops answering users requests before Away is touched, so the new picture
        // cannot be the result of a reply.
        run.server.setDefaultReply(kUsers, RecordingServer::Reply::neverAnswer());
        w.click(w.findItem(QStringLiteral("awayBtn")));
        // Checked without waiting, since the icon has to change within the touch itself.
        QCOMPARE(app->agentStatusABIcon(), app->awayAgentABLowResIcon);
        QTRY_COMPARE(w.findItem(QStringLiteral("agentStatusImg"))->property("source").toUrl(),
                     app->awayAgentABLowResIcon);
        // The menu may be destroyed or merely hidden when it closes; either one counts as closed.
        QTRY_VERIFY(!w.findItem(QStringLiteral("awayBtn")) ||
                    !w.findItem(QStringLiteral("awayBtn"))->isVisible());
        QTRY_VERIFY(statusActions(run.server).contains(QStringLiteral("Away")));
        // Polls go to the same script and are passed over. The wait above has made sure that at
        // least one Away request is in the list, so the comparison does run.
        for (const auto &r : run.server.requests(kUsers)) {
            if (r.field(QStringLiteral("ACTION")) == QLatin1String("Away"))
                QCOMPARE(r.field(QStringLiteral("OPERATORID")), QStringLiteral("31"));
        }
    }

    // The dashboard opens the about screen; back returns to the dashboard and its title bar.
    void aboutAndBack() {
        Run run;
        ConvoloMobile *app = run.startFilledIn();
        Window w;
        QVERIFY(w.load());
        QVERIFY(run.signIn());
        QTRY_VERIFY(w.findItem(QStringLiteral("aboutUsBtn")) &&
                    w.findItem(QStringLiteral("aboutUsBtn"))->isVisible());
        QVERIFY(w.settled());
        // Kept to show later that back returns to this very object and not to a newly built
        // dashboard.
        DashboardView *dashboard = qobject_cast<DashboardView *>(app->activeView());

        w.click(w.findItem(QStringLiteral("aboutUsBtn")));
        QVERIFY(qobject_cast<AboutUsView *>(app->activeView()));
        QTRY_VERIFY(w.findItem(QStringLiteral("aboutVersionLabel")) &&
                    w.findItem(QStringLiteral("aboutVersionLabel"))->isVisible());
        // The version comes from the build's own define, so the check needs no change when the
        // number does.
        QVERIFY(w.findItem(QStringLiteral("aboutVersionLabel"))
                    ->property("text")
                    .toString()
                    .contains(QStringLiteral(CONVOLO_VERSION)));
        for (const char *name : {"aboutNameLabel", "aboutDescriptionLabel", "aboutCreditsLabel"})
            QVERIFY2(!w.findItem(QString::fromLatin1(name))->property("text").toString().isEmpty(),
                     name);
        QTRY_VERIFY(w.findItem(QStringLiteral("backBtn"))->isVisible());
        // The screen change has to finish before the picture is taken and back is touched.
        QVERIFY(w.settled());
        w.save(QStringLiteral("about"));

        w.click(w.findItem(QStringLiteral("backBtn")));
        QCOMPARE(app->activeView(), dashboard);
        QTRY_VERIFY(w.findItem(QStringLiteral("aboutUsBtn")) &&
                    w.findItem(QStringLiteral("aboutUsBtn"))->isVisible());
        QVERIFY(w.findItem(QStringLiteral("agentStatusCallOutBtn"))->isVisible());
        QVERIFY(w.findItem(QStringLiteral("agentStatusImg"))->isVisible());
    }

    // Each of five buttons pushes its screen on the dashboard; back shows the same dashboard.
    void dashboardButtonsPushTheirScreens_data() {
        // The first column is the button's name in the window, the second the C++ class name of
        // the screen it opens.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("screen");
        QTest::newRow("visitors") << "visitorsBtn"
                                  << "VisitorsView";
        QTest::newRow("agents") << "agentsBtn"
                                << "AgentsView";
        QTest::newRow("sessions") << "sessionsBtn"
                                  << "SessionsView";
        QTest::newRow("settings") << "settingsBtn"
                                  << "SettingsView";
        QTest::newRow("about") << "aboutUsBtn"
                               << "AboutUsView";
    }
    void dashboardButtonsPushTheirScreens() {
        QFETCH(QString, button);
        QFETCH(QString, screen);
        Run run;
        ConvoloMobile *app = run.startFilledIn();
        Window w;
        QVERIFY(w.load());
        QVERIFY(run.signIn());
        QTRY_VERIFY(w.findItem(button) && w.findItem(button)->isVisible());
        QVERIFY(w.settled());
        View *dashboard = app->activeView();

        w.click(w.findItem(button));
        // The name comes from the object's own meta object, so it must be exactly this class; a
        // class derived from it would not match.
        QCOMPARE(QString::fromLatin1(app->activeView()->metaObject()->className()), screen);
        // Depth 2 is the new screen on top of the dashboard, which stays on the stack for back to
        // return to.
        QCOMPARE(app->screenStack()->depth(), 2);
        QVERIFY(!app->activeView()->hasViewData());
        QVERIFY(w.settled());

        w.click(w.findItem(QStringLiteral("backBtn")));
        // The same pointer as before the touch: the dashboard was kept, not built again.
        QCOMPARE(app->activeView(), dashboard);
        QVERIFY(w.settled());
        QVERIFY(w.findItem(button)->isVisible());
        QVERIFY(w.findItem(QStringLiteral("agentStatusCallOutBtn"))->isVisible());
        QCOMPARE(w.findItem(QStringLiteral("agentStatusImg"))->property("source").toUrl(),
                 app->onlineAgentABLowResIcon);
    }

    // Exit touched while the server does not answer: the dashboard stays.
    void exitWithoutReplyKeepsDashboard() {
        Run run;
        ConvoloMobile *app = run.startFilledIn();
        Window w;
        QVERIFY(w.load());
        QVERIFY(run.signIn());
        QTRY_VERIFY(w.findItem(QStringLiteral("exitBtn")) &&
                    w.findItem(QStringLiteral("exitBtn"))->isVisible());
        QVERIFY(w.settled());
        // Set only after the login, so that the requests sent on signing in still got their normal
        // replies.
        run.server.setDefaultReply(kUsers, RecordingServer::Reply::neverAnswer());
        w.click(w.findItem(QStringLiteral("exitBtn")));
        QVERIFY(app->isClickedOnExitBtn());
        // Waits until the Offline request has really reached the server, so the checks below see a
        // request that was sent but not answered.
        QTRY_VERIFY(statusActions(run.server).contains(QStringLiteral("Offline")));
        // Gives a wrong change of screen time to show itself; checked at once, the dashboard would
        // still be there in either case.
        QTest::qWait(300);
        QVERIFY(qobject_cast<DashboardView *>(app->activeView()));
        QVERIFY(w.findItem(QStringLiteral("exitBtn"))->isVisible());
        // The picture turns to offline with the touch, although the server has confirmed nothing
        // and the dashboard stays.
        QCOMPARE(w.findItem(QStringLiteral("agentStatusImg"))->property("source").toUrl(),
                 app->offlineAgentABLowResIcon);
    }
};

// Creates the application object and runs the tests; the generated moc code for the class is
// pulled in right after it.
QTEST_MAIN(TestSignInWindow)
#include "tst_signin_window_keyring.moc"
