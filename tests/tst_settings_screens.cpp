/*
 * Drives the settings screen, mostly through its view classes and once through a real window, and
 * checks where a typed value ends up: in the shared settings object, in the timers, in the
 * keep-awake switch, in the locale and in the database row. The setters of a tab hold what was
 * typed, and the save handler carries it on, so many tests look at the same values before and
 * after a save. Each test begins from a reset application with a fresh database file and a fake
 * switch. Comparing the live settings with a row read again from the database tells a change in
 * memory from a stored one.
 */
#include "ChatTimer.h"
#include "ConvoloManager.h"
#include "ConvoloMobile.h"
#include "DBManager.h"
#include "HttpRespHandlers.h"
#include "Platform.h"
#include "RecordingServer.h"
#include "ResourceManager.h"
#include "ScreenIdle.h"
#include "ScreenWindow.h"
#include "SettingsCommonView.h"
#include "SettingsRefreshView.h"
#include "SettingsView.h"
#include "TestEnv.h"
#include "UserSettings.h"
#include "UsersManager.h"
#include "VisitorTrackingManager.h"
#include "VisitorsView.h"

#include "support/ReplyEntries.h"
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Names the plugin of the statically linked QML module so that the linker keeps it; without that
// reference the window test could fail to find the module's types.
Q_IMPORT_QML_PLUGIN(ConvoloPlugin)

namespace {
// A phone's keep-awake switch, which this machine does not have.
class FakeScreenIdle : public ScreenIdle {
public:
    // Only records the wish, so a test can read back what the application last asked for.
    void setKeepAwake(bool v) override {
        m_keep = v;
        ++calls;
    }
    bool keepAwake() const override { return m_keep; }
    int calls = 0;

private:
    bool m_keep = false;
};
} // namespace

// The refresh and alert tabs of the settings screen.
class TestSettingsScreens : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Points to the fake installed by the latest init. The platform has been handed to the
    // application by then, so tests may set and read the switch through this pointer but must not
    // delete it.
    FakeScreenIdle *m_idle = nullptr;

    // Fetched anew at each use and never kept between tests, because init resets the singletons
    // before each one.
    static UserSettings *settings() { return ConvoloManager::userSettings(); }
    // Looks the caption up in the locale that is current at the time of the call. After a save
    // that changes the language the same key gives another text, so a test that wants the old
    // caption must fetch it beforehand.
    static QString text(const char *key) {
        return ConvoloMobile::instance()->resManager()->getString(QStringLiteral("resources"),
                                                                  QString::fromLatin1(key));
    }
    // The settings row as the database holds it now.
    static std::unique_ptr<UserSettings> stored() {
        // The caller owns the returned object. It is separate from the live settings, so changing
        // a flag in memory does not show here until a save has written it.
        return std::unique_ptr<UserSettings>(DBManager::getInstance()->getUserSettings());
    }

private slots:
    // A failure here makes QtTest skip the test functions, which would otherwise fail one by one
    // for want of a database directory.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Runs before each test function and again before each data row. The order counts: the old
    // singletons go first, then the old file, and ConvoloManager is fetched last, when the
    // directory, the locale and the platform are in place.
    void init() {
        TestEnv::resetSingletons();
        // The result is ignored on purpose: on the first run there is no file yet, and its absence
        // is the state wanted here.
        QFile::remove(m_dir.filePath(QStringLiteral("convolo.db")));
        DBManager::getInstance()->setDatabaseDirectory(m_dir.path());
        ConvoloMobile::instance()->resManager()->setLocale(QStringLiteral("en_US"));
        Platform platform;
        // A new fake for each row starts with keep-awake off, so no value leaks from an earlier
        // row. The pointer is kept before the platform is moved away.
        m_idle = new FakeScreenIdle;
        platform.screenIdle = m_idle;
        // The local platform must not be used after the move. Its fields other than the screen
        // switch keep what a default Platform holds.
        ConvoloMobile::instance()->setPlatform(std::move(platform));
        ConvoloManager::getInstance();
    }

    // The shown text is the milliseconds divided by 1000, without trailing zeros: 1230 gives 1.23
    // and 15000 gives 15, not 15.000. The last row is the largest value a quint32 can hold.
    void intervalsShownInSeconds_data() {
        QTest::addColumn<quint32>("milliseconds");
        QTest::addColumn<QString>("shown");
        QTest::newRow("15000") << 15000u << "15";
        QTest::newRow("10000") << 10000u << "10";
        QTest::newRow("2500") << 2500u << "2.5";
        QTest::newRow("1001") << 1001u << "1.001";
        QTest::newRow("1230") << 1230u << "1.23";
        QTest::newRow("0") << 0u << "0";
        QTest::newRow("largest") << 4294967295u << "4294967.295";
    }
    // Writes the interval straight into the settings, past the reading of typed text. That way a
    // value the tab would refuse, such as 0, can still be checked for how it is shown.
    void intervalsShownInSeconds() {
        QFETCH(quint32, milliseconds);
        QFETCH(QString, shown);
        settings()->setChatTimerInterval(milliseconds);
        SettingsView view;
        QCOMPARE(view.refreshView()->chatInterval(), shown);
    }

    // With the fresh database from init the settings hold 15000, 15000 and 10000 milliseconds, and
    // neither tab starts out busy.
    void defaultsShow15_15_10() {
        SettingsView view;
        QCOMPARE(view.refreshView()->visitorTrackingInterval(), QString("15"));
        QCOMPARE(view.refreshView()->userInterval(), QString("15"));
        QCOMPARE(view.refreshView()->chatInterval(), QString("10"));
        QCOMPARE(view.refreshView()->busyIndicatorFlag(), false);
        QCOMPARE(view.commonView()->busyIndicatorFlag(), false);
    }

    // Each row gives the typed text, the expected verdict and the expected milliseconds. Refused
    // texts expect 0, the value the test's variable starts with.
    void intervalReading_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("problem");
        QTest::addColumn<quint32>("milliseconds");
        using V = SettingsRefreshView;
        QTest::newRow("2.5") << "2.5" << int(V::NoProblem) << 2500u;
        QTest::newRow("1") << "1" << int(V::NoProblem) << 1000u;
        // In binary floating point 1.001 times 1000 can land just below 1001, and cutting off the
        // fraction would then give 1000. This row demands the exact 1001.
        QTest::newRow("1.001 exact") << "1.001" << int(V::NoProblem) << 1001u;
        // 1.0019 seconds are 1001.9 milliseconds; the part below a millisecond is cut off, not
        // rounded up to 1002.
        QTest::newRow("fraction of a ms dropped") << "1.0019" << int(V::NoProblem) << 1001u;
        QTest::newRow("blanks around") << " 30 " << int(V::NoProblem) << 30000u;
        // 4294967.295 seconds are 4294967295 milliseconds, the largest quint32, and are still
        // accepted.
        QTest::newRow("largest") << "4294967.295" << int(V::NoProblem) << 4294967295u;
        QTest::newRow("empty") << "" << int(V::Empty) << 0u;
        QTest::newRow("blank") << "   " << int(V::Empty) << 0u;
        QTest::newRow("abc") << "abc" << int(V::NotANumber) << 0u;
        QTest::newRow("comma") << "2,5" << int(V::NotANumber) << 0u;
        // Qt's own text-to-double conversion accepts nan and inf as numbers, so a successful
        // conversion alone is not enough to accept an input.
        QTest::newRow("nan") << "nan" << int(V::NotANumber) << 0u;
        QTest::newRow("inf") << "inf" << int(V::NotANumber) << 0u;
        QTest::newRow("0") << "0" << int(V::UnderOneSecond) << 0u;
        QTest::newRow("-5") << "-5" << int(V::UnderOneSecond) << 0u;
        QTest::newRow("0.5") << "0.5" << int(V::UnderOneSecond) << 0u;
        // 999 milliseconds, one below the shortest accepted interval; the row with 1 shows that
        // exactly one second passes.
        QTest::newRow("0.999") << "0.999" << int(V::UnderOneSecond) << 0u;
        // 4294968 seconds are 4294968000 milliseconds, 705 more than a quint32 holds. Cut to 32
        // bits that would become 704 milliseconds, a very fast timer, so it has to be refused.
        QTest::newRow("would wrap round") << "4294968" << int(V::TooLong) << 0u;
    }
    void intervalReading() {
        QFETCH(QString, typed);
        QFETCH(int, problem);
        QFETCH(quint32, milliseconds);
        // Starting at 0 lets the refused rows pass whether the reader leaves the output untouched
        // or sets it to 0.
        quint32 got = 0;
        QCOMPARE(int(SettingsRefreshView::readInterval(typed, &got)), problem);
        QCOMPARE(got, milliseconds);
    }

    // Each row spoils one of the three inputs; the number in the first column chooses which, and
    // the test uses the same number as an index when it checks the problems.
    void refusedIntervalKeepsOldValues_data() {
        QTest::addColumn<int>("field"); // 0 visitor tracking, 1 users, 2 chat
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("problem");
        using V = SettingsRefreshView;
        QTest::newRow("tracking empty") << 0 << "" << int(V::Empty);
        QTest::newRow("users abc") << 1 << "abc" << int(V::NotANumber);
        QTest::newRow("chat 0") << 2 << "0" << int(V::UnderOneSecond);
        QTest::newRow("chat -5") << 2 << "-5" << int(V::UnderOneSecond);
        QTest::newRow("tracking 0.5") << 0 << "0.5" << int(V::UnderOneSecond);
    }
    // Types three good values, overwrites one with a bad text and saves. Nothing may reach the
    // settings, the timers or the database. The bad input is then repaired and the same tab saved
    // again.
    void refusedIntervalKeepsOldValues() {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(int, problem);
        // Put into the dictionary so that a save can find it. It is never started, since just its
        // tick interval is of interest here.
        auto *chat = new ChatTimer;
        ConvoloMobile::instance()->chatTimersDictionary().insert(5, chat);
        VisitorTrackingTimer *tracking =
            VisitorTrackingManager::getInstance()->visitorTrackingTimer();
        UserTimer *users = UsersManager::getInstance()->userTimer();

        SettingsView view;
        SettingsRefreshView *tab = view.refreshView();
        // The other two are fine: still nothing of the tab may be kept.
        tab->setVisitorTrackingInterval("20");
        // 20, 21 and 22 differ from the defaults and from each other, so a save that kept part of
        // the tab would show up in the checks below.
        tab->setUserInterval("21");
        tab->setChatInterval("22");
        if (field == 0)
            tab->setVisitorTrackingInterval(typed);
        else if (field == 1)
            tab->setUserInterval(typed);
        else
            tab->setChatInterval(typed);

        QVERIFY(!tab->saveConfigBtnClickHandler());
        // The array has the order of the field column: tracking, users, chat. The loop can
        // therefore expect the row's problem at that index and no problem at the other two.
        const int problems[3] = {int(tab->visitorTrackingIntervalProblem()),
                                 int(tab->userIntervalProblem()), int(tab->chatIntervalProblem())};
        for (int i = 0; i < 3; ++i)
            QCOMPARE(problems[i], i == field ? problem : int(SettingsRefreshView::NoProblem));
        QCOMPARE(settings()->visitorTrackingTimerInterval(), 15000u);
        QCOMPARE(settings()->userTimerInterval(), 15000u);
        QCOMPARE(settings()->chatTimerInterval(), 10000u);
        QCOMPARE(tracking->tickInterval(), 15000u);
        QCOMPARE(users->tickInterval(), 15000u);
        QCOMPARE(chat->tickInterval(), 10000u);
        // Read from the database again, because unchanged settings in memory do not prove that
        // nothing was written.
        const auto row = stored();
        QVERIFY(row);
        QCOMPARE(row->visitorTrackingTimerInterval(), 15000u);
        QCOMPARE(row->userTimerInterval(), 15000u);
        QCOMPARE(row->chatTimerInterval(), 10000u);

        // Editing the refused input takes its message away; a good value then saves.
        if (field == 0)
            tab->setVisitorTrackingInterval("3");
        else if (field == 1)
            tab->setUserInterval("3");
        else
            tab->setChatInterval("3");
        // Checked before the second save, so the edit alone must have taken the problem back, not
        // a successful save.
        QCOMPARE(int(tab->visitorTrackingIntervalProblem()) + int(tab->userIntervalProblem()) +
                     int(tab->chatIntervalProblem()),
                 0);
        QVERIFY(tab->saveConfigBtnClickHandler());
        // If the chat input was the bad one it now holds 3, which gives 3000. Otherwise the 22
        // typed before the refusal is still in the tab, which gives 22000: a refused save does not
        // throw away the other inputs.
        QCOMPARE(chat->tickInterval(), field == 2 ? 3000u : 22000u);
    }

    // Saves new intervals while some timers run and others do not. Chat sessions 1 and 3 and the
    // users timer run; session 2 and visitor tracking are stopped. All of them must take the new
    // interval, but just the running ones may send a request.
    void saveAppliesToEveryTimer() {
        RecordingServer server;
        // The address has to be set before a timer starts, because starting one sends a request
        // right away.
        settings()->setServerURL(server.url());
        settings()->setServerPath(QStringLiteral("chat/"));
        // The replies are withheld so that the first polls are still open when the save comes.
        server.setDefaultReply("chat.php", RecordingServer::Reply::neverAnswer());
        server.setDefaultReply("users.php", RecordingServer::Reply::neverAnswer());
        auto &timers = ConvoloMobile::instance()->chatTimersDictionary();
        QList<ChatTimer *> chats;
        for (const int session : {1, 2, 3}) {
            auto *timer = new ChatTimer;
            // The session id is what the server later sees as the ID field, and the clean-up below
            // uses it as the dictionary key, so it must equal the key used for the insert.
            timer->setChatSessionId(session);
            timers.insert(session, timer);
            chats << timer;
        }
        chats[0]->startTimer();
        chats[2]->startTimer(); // session 2 stays stopped
        VisitorTrackingTimer *tracking =
            VisitorTrackingManager::getInstance()->visitorTrackingTimer();
        UserTimer *users = UsersManager::getInstance()->userTimer();
        users->startTimer();
        // Waits for the first polls of the two chats and of the users timer. Without this a late
        // first poll could be counted as one that the save caused.
        QVERIFY(server.waitForRequest("chat.php", 2));
        QVERIFY(server.waitForRequest("users.php", 1));

        SettingsView view;
        view.refreshView()->setVisitorTrackingInterval("30");
        view.refreshView()->setUserInterval("20");
        view.refreshView()->setChatInterval("2.5");
        // Attached just before the save, so the two signals counted are the busy flag going on and
        // off again inside the handler.
        QSignalSpy busy(view.refreshView(), &SettingsRefreshView::busyIndicatorFlagChanged);
        QVERIFY(view.refreshView()->saveConfigBtnClickHandler());
        QCOMPARE(busy.size(), 2);
        QCOMPARE(view.refreshView()->busyIndicatorFlag(), false);

        QCOMPARE(settings()->visitorTrackingTimerInterval(), 30000u);
        QCOMPARE(settings()->userTimerInterval(), 20000u);
        QCOMPARE(settings()->chatTimerInterval(), 2500u);
        QCOMPARE(tracking->tickInterval(), 30000u);
        QCOMPARE(users->tickInterval(), 20000u);
        for (ChatTimer *chat : chats)
            QCOMPARE(chat->tickInterval(), 2500u);
        // Running timers poll at once, a poll still outstanding or not; stopped ones only keep
        // the value for their next start.
        QVERIFY(server.waitForRequest("chat.php", 4));
        QVERIFY(server.waitForRequest("users.php", 2));
        QStringList polledAfterSave;
        // Skips the two polls from the start of the timers. The ids are sorted afterwards because
        // the order in which separate requests arrive is not fixed.
        for (const auto &request : server.requests("chat.php").mid(2))
            polledAfterSave << request.field("ID");
        polledAfterSave.sort();
        QCOMPARE(polledAfterSave, QStringList({"1", "3"}));
        QVERIFY(!tracking->isRunning());
        QVERIFY(!chats[1]->isRunning());
        QCOMPARE(server.requestCount("visitors.php"), 0);
        const auto row = stored();
        QVERIFY(row);
        QCOMPARE(row->chatTimerInterval(), 2500u);
        QCOMPARE(row->userTimerInterval(), 20000u);
        QCOMPARE(row->visitorTrackingTimerInterval(), 30000u);
        // The users timer belongs to UsersManager and is just stopped. The chat timers were
        // created here, so each is stopped, taken out of the dictionary and then deleted, which
        // leaves no dangling pointer behind in the dictionary.
        users->stopTimer();
        for (ChatTimer *chat : chats) {
            chat->stopTimer();
            timers.remove(qint64(chat->chatSessionId()));
            delete chat;
        }
    }

    void leavingWithoutSaveKeepsEverything() {
        auto *chat = new ChatTimer;
        ConvoloMobile::instance()->chatTimersDictionary().insert(3, chat);
        {
            // The inner block destroys the view before the checks run, so values written while the
            // screen closes would be noticed too.
            SettingsView view;
            view.refreshView()->setChatInterval("30");
            view.refreshView()->setUserInterval("30");
            view.commonView()->setSelectedLanguageIndex(2);
        }
        QCOMPARE(settings()->chatTimerInterval(), 10000u);
        QCOMPARE(settings()->userTimerInterval(), 15000u);
        QCOMPARE(settings()->selectedLanguageCode(), QString("en"));
        QCOMPARE(chat->tickInterval(), 10000u);
        QCOMPARE(UsersManager::getInstance()->userTimer()->tickInterval(), 15000u);
        const auto row = stored();
        QVERIFY(row);
        QCOMPARE(row->chatTimerInterval(), 10000u);
        QCOMPARE(row->selectedLanguageCode(), QString("en"));
    }

    void eitherSaveWritesTheWholeRecord_data() {
        QTest::addColumn<int>("tab");
        QTest::newRow("refresh tab") << 0;
        QTest::newRow("alert tab") << 1;
    }
    // Each tab has its own Save, yet both must store the flags changed here, although the refresh
    // tab shows intervals and not these flags.
    void eitherSaveWritesTheWholeRecord() {
        QFETCH(int, tab);
        SettingsView view;
        // Check boxes write into the record at once; the database hears of it with a Save.
        settings()->setSoundAlertOnNewChatRequestFlag(false);
        settings()->setScreenLightFlag(false);
        // Shows that the database still holds the old flag, so the new value found later must have
        // come from the save.
        const auto before = stored();
        QVERIFY(before && before->soundAlertOnNewChatRequestFlag());
        if (tab == 0)
            QVERIFY(view.refreshView()->saveConfigBtnClickHandler());
        else
            view.commonView()->saveConfigBtnClickHandler();
        const auto row = stored();
        QVERIFY(row);
        QVERIFY(!row->soundAlertOnNewChatRequestFlag());
        // This flag was not touched and must still be set, which rules out a save that simply
        // clears the flags.
        QVERIFY(row->soundAlertWhenNewChatMsgArrivedFlag());
        QVERIFY(!row->screenLightFlag());
    }

    // Each row goes from the saved code to the picker's index and on to the locale and code after
    // a save. A code that is not exactly en, es or pt selects index 0, so fr, ES and an empty code
    // end as en.
    void languagePicker_data() {
        QTest::addColumn<QString>("savedCode");
        QTest::addColumn<int>("pickerIndex");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("code");
        QTest::newRow("en") << "en" << 0 << "en_US"
                            << "en";
        QTest::newRow("es") << "es" << 1 << "es_ES"
                            << "es";
        QTest::newRow("pt") << "pt" << 2 << "pt_BR"
                            << "pt";
        QTest::newRow("unknown shows English") << "fr" << 0 << "en_US"
                                               << "en";
        QTest::newRow("case matters") << "ES" << 0 << "en_US"
                                      << "en";
        QTest::newRow("empty") << "" << 0 << "en_US"
                               << "en";
    }
    void languagePicker() {
        QFETCH(QString, savedCode);
        QFETCH(int, pickerIndex);
        QFETCH(QString, locale);
        QFETCH(QString, code);
        settings()->setSelectedLanguageCode(savedCode);
        SettingsView view;
        QCOMPARE(view.commonView()->languageNames(),
                 QStringList({"English", "Spanish", "Portuguese"}));
        QCOMPARE(view.commonView()->selectedLanguageIndex(), pickerIndex);
        // Saved without picking anything, so the language shown is the one written: a saved fr is
        // replaced by en in the settings and in the database.
        view.commonView()->saveConfigBtnClickHandler();
        QCOMPARE(ConvoloMobile::instance()->resManager()->locale(), locale);
        QCOMPARE(settings()->selectedLanguageCode(), code);
        const auto row = stored();
        QVERIFY(row);
        QCOMPARE(row->selectedLanguageCode(), code);
    }

    void screenLightAppliedOnSave_data() {
        QTest::addColumn<bool>("flag");
        QTest::newRow("cleared: normal idle") << false;
        QTest::newRow("set: kept awake") << true;
    }
    void screenLightAppliedOnSave() {
        QFETCH(bool, flag);
        // Starts the switch at the opposite of the wanted value, so that both rows need a real
        // change to pass.
        m_idle->setKeepAwake(!flag);
        SettingsView view;
        settings()->setScreenLightFlag(flag);
        QCOMPARE(m_idle->keepAwake(), !flag); // a check box alone does not act
        view.commonView()->saveConfigBtnClickHandler();
        QCOMPARE(m_idle->keepAwake(), flag);
    }

    void titleFollowsTheTab() {
        ConvoloMobile::instance()->screenStack()->push(new SettingsView);
        View *shown = ConvoloMobile::instance()->activeView();
        QCOMPARE(shown->title(), text("TAB_TITLE_REFRESH"));
        auto *settingsView = qobject_cast<SettingsView *>(shown);
        settingsView->tabChangeHandler(1);
        QCOMPARE(settingsView->selectedIndex(), 1);
        QCOMPARE(shown->title(), text("TAB_TITLE_ALERT"));
        settingsView->tabChangeHandler(0);
        QCOMPARE(shown->title(), text("TAB_TITLE_REFRESH"));
        // There is no tab with this index; the selected index must still be 0, the tab chosen just
        // before.
        settingsView->tabChangeHandler(7);
        QCOMPARE(settingsView->selectedIndex(), 0);
    }

    // Both tabs in the real window: a refused interval, a good one, the check boxes, a language.
    void settingsScreenInAWindow() {
        ConvoloMobile *app = ConvoloMobile::instance();
        app->resManager()->setLocale("en_US");
        ScreenWindow w;
        QVERIFY(w.load());
        // The visitors screen beneath, to see its rows take the language at their next filling.
        app->screenStack()->push(new VisitorsView);
        // Hands a visitors reply directly to the result handler, so the rows can be filled at a
        // chosen moment without a server. The argument becomes the visitor's Active attribute.
        const auto trackingReply = [](const QString &active) {
            HttpRespHandlers().visitorsTrackingResultHandler(ReplyEntries::read(
                QStringLiteral("<Visitors><Visitor ID=\"1\" Active=\"%1\"/></Visitors>")
                    .arg(active)
                    .toUtf8()));
        };
        // Fills the row while the locale is still English; the check at the end depends on this
        // caption having been made before the switch.
        trackingReply("");
        app->screenStack()->push(new SettingsView);
        QVERIFY(w.settle());
        QCOMPARE(w.item("titleLabel")->property("text").toString(), text("TAB_TITLE_REFRESH"));
        QCOMPARE(w.item("visitorTrackingIntervalInput")->property("text").toString(),
                 QString("15"));
        QCOMPARE(w.item("userIntervalInput")->property("text").toString(), QString("15"));
        QCOMPARE(w.item("chatIntervalInput")->property("text").toString(), QString("10"));

        // Clicks to give the input the focus, selects its whole text and deletes it. Without that
        // the new text would be added to the old one instead of replacing it.
        const auto retype = [&](const char *input, const QString &typed) {
            w.click(w.item(input));
            QTest::keyClick(w.window(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(w.window(), Qt::Key_Backspace);
            w.type(typed);
        };
        retype("chatIntervalInput", "0.5");
        // Typing a bad value shows no message yet; it appears after the click on Save.
        QVERIFY(!w.item("chatIntervalError"));
        w.click(w.item("saveConfigBtn"));
        QTRY_VERIFY(w.item("chatIntervalError"));
        QVERIFY(!w.item("chatIntervalError")->property("text").toString().isEmpty());
        QCOMPARE(settings()->chatTimerInterval(), 10000u);
        w.savePicture("settings-refused-interval");

        retype("chatIntervalInput", "2.5");
        QTRY_VERIFY(!w.item("chatIntervalError"));
        w.click(w.item("saveConfigBtn"));
        QCOMPARE(settings()->chatTimerInterval(), 2500u);
        {
            const auto row = stored();
            QVERIFY(row);
            QCOMPARE(row->chatTimerInterval(), 2500u);
        }
        w.savePicture("settings-refresh");

        w.click(w.item("alertTabBtn"));
        QTRY_COMPARE(w.item("titleLabel")->property("text").toString(), text("TAB_TITLE_ALERT"));
        QVERIFY(w.item("spinnerList"));
        QCOMPARE(w.item("spinnerList")->property("currentIndex").toInt(), 0);
        // Turned on by hand so that the save has something to undo: clicking the check box clears
        // the flag, while the switch stays on until Save.
        m_idle->setKeepAwake(true);
        w.click(w.item("screenLightCheckBox"));
        QCOMPARE(settings()->screenLightFlag(), false);
        QCOMPARE(m_idle->keepAwake(), true);

        // Portuguese, picked with the keyboard from the open picker.
        w.click(w.item("spinnerList"));
        // Gives the picker time to open, so that the key presses reach its list.
        QTest::qWait(300);
        // The picker stands at index 0, so two steps down reach index 2, and Return accepts it.
        QTest::keyClick(w.window(), Qt::Key_Down);
        QTest::keyClick(w.window(), Qt::Key_Down);
        QTest::keyClick(w.window(), Qt::Key_Return);
        QTRY_COMPARE(w.item("spinnerList")->property("currentIndex").toInt(), 2);
        // Both captions are taken before the save, since a lookup afterwards would already give
        // the Portuguese text.
        const QString titleBefore = w.item("titleLabel")->property("text").toString();
        const QString inviteBefore = text("BTN_TITLE_INVITE");
        w.click(w.item("saveConfigBtn"));
        QCOMPARE(app->resManager()->locale(), QString("pt_BR"));
        QCOMPARE(settings()->selectedLanguageCode(), QString("pt"));
        QCOMPARE(m_idle->keepAwake(), false);
        {
            const auto row = stored();
            QVERIFY(row);
            QVERIFY(!row->screenLightFlag());
        }
        // Bound captions switch at once; the title was copied and waits for the next switch.
        QTRY_COMPARE(w.item("alertTabBtn")->property("text").toString(), QString("Alertas"));
        QCOMPARE(w.item("titleLabel")->property("text").toString(), titleBefore);
        w.savePicture("settings-alert");

        // Uncovers the visitors screen. Its row was filled before the language changed, so its
        // button still reads Invite until the next reply fills it again.
        app->screenStack()->pop();
        QVERIFY(w.settle());
        QVERIFY(w.item("inviteBtn"));
        QCOMPARE(inviteBefore, QString("Invite"));
        QCOMPARE(w.item("inviteBtn")->property("text").toString(), inviteBefore);
        trackingReply("0");
        QTRY_COMPARE(w.item("inviteBtn")->property("text").toString(), QString("Convidar"));
        QCOMPARE(w.item("activityLabel")->property("text").toString(),
                 QString("Aguardando atendimento"));
        app->resManager()->setLocale("en_US");
    }

    // init resets before a test but not after it, so the last test's objects are cleared here.
    void cleanupTestCase() { TestEnv::resetSingletons(); }
};

QTEST_MAIN(TestSettingsScreens)
#include "tst_settings_screens.moc"
