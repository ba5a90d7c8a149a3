// The local store as the operator meets it in the real window (offscreen), with the real keyring:
// a file another program holds locked while the operator signs in, and a file found damaged in
// the middle of a run, and the saved quick replies while the file is locked or cannot be used.

#include "SignInHarness.h"

#include "QuickRepliesView.h"
#include "QuickReplyPickerView.h"
#include "SettingsView.h"
#include "SignInView.h"
#include "SqliteProbe.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(ConvoloPlugin)

using namespace harness;

namespace {

// Child mode: holds an exclusive lock on the database until its input closes.
int holdLock(const QString &path) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "holder");
        db.setDatabaseName(path);
        if (!db.open())
            return 2;
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("BEGIN EXCLUSIVE")))
            return 3;
        std::printf("locked\n");
        std::fflush(stdout);
        while (std::getchar() != EOF) {
        }
        query.exec(QStringLiteral("ROLLBACK"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    return 0;
}

// The longest time the event loop went without turning, while it runs.
class Heartbeat : public QObject {
public:
    Heartbeat() {
        m_clock.start();
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, this,
                         [this] { m_longest = qMax(m_longest, m_clock.restart()); });
        m_timer.start();
    }
    qint64 longestGapMs() const { return qMax(m_longest, m_clock.elapsed()); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

QProcess *startHolder(QProcess &holder) {
    holder.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--child"), QStringLiteral("hold-lock"),
                  DBManager::getInstance()->databasePath()});
    if (!holder.waitForReadyRead(10000) || holder.readLine().trimmed() != "locked")
        return nullptr;
    return &holder;
}

QStringList texts(const QuickRepliesStore *store) {
    QStringList out;
    for (const QuickReply &reply : store->replies())
        out << reply.text;
    return out;
}

// The saved replies as the file holds them.
QStringList textsInFile() {
    QStringList out;
    for (const QVariantMap &row :
         SqliteProbe::rows(DBManager::getInstance()->databasePath(),
                           QStringLiteral("SELECT reply_text FROM quick_replies ORDER BY id")))
        out << row.value(QStringLiteral("reply_text")).toString();
    return out;
}

// The saved replies over the active screen, as the chat screen opens them.
QuickReplyPickerView *openPicker() {
    auto *host = new CustomCallout;
    host->setFirstViewClass<QuickReplyPickerView>();
    host->openOverActiveScreen(false);
    if (!QTest::qWaitFor([] { return openPanels("QuickReplyPickerView").size() == 1; }))
        return nullptr;
    return qobject_cast<QuickReplyPickerView *>(
        openPanels("QuickReplyPickerView").first()->contentView());
}

} // namespace

class TestStoreWindow : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { TestEnv::resetSingletons(); }

    // Another program holds the file while the operator signs in: the window keeps answering
    // and shows the store busy, the sign-in goes through, and the settings reach the file once
    // it is free again.
    void lockedStoreDuringSignIn() {
        Run run;
        ConvoloMobile *app =
            run.startFilledIn([](UserSettings *s) { s->setSavePasswordFlag(true); });
        // Closed before the next start reads the store.
        auto window = std::make_unique<Window>();
        Window &w = *window;
        QVERIFY(w.load());
        QVERIFY(w.settled());
        QQuickItem *busy = w.findItem(QStringLiteral("storeBusyIndicator"));
        QVERIFY(busy);
        QVERIFY(!busy->isVisible());

        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--child"), QStringLiteral("hold-lock"),
                      DBManager::getInstance()->databasePath()});
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("locked"));

        Heartbeat heartbeat;
        run.server.queueReply(QStringLiteral("login.php"),
                              RecordingServer::Reply::xml("<login ID=\"8\" Name=\"Ann\"/>"));
        w.click(w.findItem(QStringLiteral("signInBtn")));
        // The store waits for the lock; the window does not: it shows the store busy and goes
        // on to the dashboard.
        QTRY_VERIFY(busy->isVisible());
        QVERIFY(busy->property("running").toBool());
        QTRY_VERIFY(qobject_cast<DashboardView *>(app->activeView()));
        QVERIFY(busy->isVisible());
        w.save(QStringLiteral("store_busy_dashboard"));
        const qint64 longest = heartbeat.longestGapMs();
        QVERIFY2(longest < 2000,
                 qPrintable(QStringLiteral("the event loop stood still for %1 ms").arg(longest)));

        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));
        QTRY_VERIFY(!busy->isVisible());
        QCOMPARE(openPanels().size(), 0);
        qInfo("longest wait of the event loop while the store waited: %lld ms", longest);

        // The typed settings reached the file, and the password the keyring.
        window.reset();
        run.prepare();
        UserSettings *again = ConvoloManager::userSettings();
        QCOMPARE(again->serverURL(), run.server.url());
        QCOMPARE(again->accountName(), QStringLiteral("acme"));
        QCOMPARE(again->password(), QStringLiteral("s3cret"));
        QCOMPARE(SqliteProbe::rows(DBManager::getInstance()->databasePath(),
                                   QStringLiteral("SELECT id FROM user_settings"))
                     .size(),
                 1);
    }

    // Another program holds the file as the console starts: the sign-in screen shows at once,
    // busy and with its controls off, and fills in the stored settings once the file is free.
    void lockedStoreAtStart() {
        Run run;
        run.prepare([&run](UserSettings *s) {
            fillIn(s, run.server);
            s->setSavePasswordFlag(true);
        });
        DBManager::getInstance()->updateUserSettings(ConvoloManager::userSettings());
        DBManager::getInstance()->flush();
        TestEnv::resetSingletons();
        DBManager::getInstance()->setDatabaseDirectory(run.dir.path());

        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--child"), QStringLiteral("hold-lock"),
                      DBManager::getInstance()->databasePath()});
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("locked"));

        Heartbeat heartbeat;
        run.start();
        Window w;
        QVERIFY(w.load());
        QQuickItem *server = w.findItem(QStringLiteral("serverURLTextInput"));
        QVERIFY(server);
        QVERIFY(w.findItem(QStringLiteral("signInBusyIndicator"))->property("running").toBool());
        QVERIFY(!w.findItem(QStringLiteral("signInBtn"))->isEnabled());
        QVERIFY(!server->isEnabled());
        QCOMPARE(server->property("text").toString(), QString());
        w.save(QStringLiteral("store_busy_signin"));

        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));
        QTRY_COMPARE(server->property("text").toString(), run.server.url());
        QTRY_VERIFY(w.findItem(QStringLiteral("signInBtn"))->isEnabled());
        QVERIFY(!w.findItem(QStringLiteral("signInBusyIndicator"))->property("running").toBool());
        QCOMPARE(ConvoloManager::userSettings()->password(), QStringLiteral("s3cret"));
        QCOMPARE(ConvoloManager::userSettings()->id(), 1);
        const qint64 longest = heartbeat.longestGapMs();
        QVERIFY2(longest < 2000,
                 qPrintable(QStringLiteral("the event loop stood still for %1 ms").arg(longest)));
        qInfo("longest wait of the event loop while the start's read waited: %lld ms", longest);
        QVERIFY(run.signIn());
    }

    // Another program holds the file while the operator opens the saved replies and adds one:
    // the window keeps answering, the screen and the picker show they are reading, the reply is
    // in the list at once, and everything shows (and the new reply reaches the file, for the
    // next start) once the file is free.
    void lockedStoreForQuickReplies() {
        Run run;
        ConvoloMobile *app = run.startFilledIn();
        for (const char *reply : {"Hello!", "One moment, please."})
            QuickRepliesStore().add(QString::fromLatin1(reply));
        DBManager::getInstance()->flush();
        auto window = std::make_unique<Window>();
        Window &w = *window;
        QVERIFY(w.load());
        QVERIFY(w.settled());

        QProcess holder;
        QVERIFY(startHolder(holder));
        Heartbeat heartbeat;
        const auto turning = [&heartbeat] {
            const qint64 longest = heartbeat.longestGapMs();
            qInfo("longest wait of the event loop while the quick replies waited: %lld ms",
                  longest);
            return longest < 2000;
        };
        app->screenStack()->push(new QuickRepliesView);
        QTRY_VERIFY(qobject_cast<QuickRepliesView *>(app->activeView()));
        QVERIFY(turning());
        auto *screen = qobject_cast<QuickRepliesView *>(app->activeView());
        QTRY_VERIFY(w.findItem(QStringLiteral("quickRepliesBusyIndicator")));
        QQuickItem *busy = w.findItem(QStringLiteral("quickRepliesBusyIndicator"));
        QTRY_VERIFY(busy->isVisible());
        QVERIFY(busy->property("running").toBool());
        QVERIFY(screen->replies()->loading());
        QVERIFY(!w.findItem(QStringLiteral("noQuickRepliesLabel"))->isVisible());

        screen->setDraftText(QStringLiteral("Thanks for waiting."));
        screen->saveBtnClickHandler();
        QCOMPARE(texts(screen->replies()), QStringList{"Thanks for waiting."});
        QCOMPARE(screen->draftText(), QString());

        QuickReplyPickerView *picker = openPicker();
        QVERIFY(picker);
        QVERIFY(turning());
        QVERIFY(picker->replies()->loading());
        QQuickItem *pickerBusy = nullptr;
        for (QQuickItem *item : w.findVisible(QStringLiteral("quickRepliesBusyIndicator")))
            if (item != busy)
                pickerBusy = item;
        QVERIFY(pickerBusy);
        QVERIFY(pickerBusy->property("running").toBool());
        QTest::qWait(1000);
        w.save(QStringLiteral("quick_replies_busy"));
        QVERIFY(turning());
        QVERIFY(screen->replies()->loading());

        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));
        const QStringList all{"Hello!", "One moment, please.", "Thanks for waiting."};
        QTRY_COMPARE(texts(screen->replies()), all);
        QTRY_COMPARE(texts(picker->replies()), all);
        QTRY_VERIFY(!busy->isVisible());
        QTRY_COMPARE(w.findVisible(QStringLiteral("quickReplyBtn")).size(), 3);
        QCOMPARE(screen->replies()->problem(), QString());

        window.reset();
        run.prepare();
        QuickRepliesStore again;
        DBManager::getInstance()->flush();
        QCOMPARE(texts(&again), all);
        QCOMPARE(textsInFile(), all);
    }

    // A store that cannot be used: the screen and the picker say so in plain words, and what
    // the operator saves stays in the list.
    void quickRepliesStoreUnusable() {
        Run run;
        ConvoloMobile *app = run.startFilledIn();
        auto window = std::make_unique<Window>();
        Window &w = *window;
        QVERIFY(w.load());
        QVERIFY(w.settled());
        QFile blocker(run.dir.filePath(QStringLiteral("not-a-folder")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        DBManager::getInstance()->setDatabaseDirectory(blocker.fileName() +
                                                       QStringLiteral("/inside"));

        app->screenStack()->push(new QuickRepliesView);
        QTRY_VERIFY(qobject_cast<QuickRepliesView *>(app->activeView()));
        auto *screen = qobject_cast<QuickRepliesView *>(app->activeView());
        QTRY_VERIFY(!screen->replies()->loading());
        QTRY_VERIFY(w.findItem(QStringLiteral("quickRepliesProblemLabel")) &&
                    w.findItem(QStringLiteral("quickRepliesProblemLabel"))->isVisible());
        QQuickItem *problem = w.findItem(QStringLiteral("quickRepliesProblemLabel"));
        QVERIFY(problem->property("text").toString().contains(QStringLiteral("could not be read")));

        screen->setDraftText(QStringLiteral("Hello!"));
        screen->saveBtnClickHandler();
        QTRY_VERIFY(
            problem->property("text").toString().contains(QStringLiteral("could not be saved")));
        QCOMPARE(texts(screen->replies()), QStringList{"Hello!"});
        w.save(QStringLiteral("quick_replies_unusable"));

        QuickReplyPickerView *picker = openPicker();
        QVERIFY(picker);
        QTRY_VERIFY(!picker->replies()->loading());
        QTRY_COMPARE(w.findVisible(QStringLiteral("quickRepliesProblemLabel")).size(), 2);
    }

    // The file is damaged while the operator is signed in, and a new-message flag write is the
    // first to find it: the fresh file holds the settings, so the settings saved afterwards on
    // the settings screen are there at the next start.
    void damageFoundMidRunKeepsTheSettings() {
        Run run;
        run.startFilledIn([](UserSettings *s) { s->setSavePasswordFlag(true); });
        const QString url = run.server.url();
        // Closed before the next start reads the store.
        auto window = std::make_unique<Window>();
        Window &w = *window;
        QVERIFY(w.load());
        QVERIFY(w.settled());
        QVERIFY(run.signIn());
        QTRY_VERIFY(qobject_cast<DashboardView *>(ConvoloMobile::instance()->activeView()));
        DBManager *db = DBManager::getInstance();
        db->flush();

        {
            QFile file(db->databasePath());
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray("not a database any more ").repeated(300));
        }
        // As the background poll does when a chat has new messages.
        db->insertNewMsgArrivedForVisitor(12, 1);
        QTRY_COMPARE(openPanels("InformationView").size(), 1);
        QVERIFY(panelText(openPanels("InformationView").first()).contains(QStringLiteral("fresh")));
        openPanels("InformationView").first()->close();

        // The operator turns the screen light off and saves, in the window.
        QVERIFY(w.settled());
        w.click(w.findItem(QStringLiteral("settingsBtn")));
        QTRY_VERIFY(qobject_cast<SettingsView *>(ConvoloMobile::instance()->activeView()));
        QVERIFY(w.settled());
        QTRY_VERIFY(w.findItem(QStringLiteral("alertTabBtn")));
        w.click(w.findItem(QStringLiteral("alertTabBtn")));
        QTRY_VERIFY(w.findItem(QStringLiteral("screenLightCheckBox")) &&
                    w.findItem(QStringLiteral("screenLightCheckBox"))->isVisible());
        QVERIFY(w.settled());
        QVERIFY(ConvoloManager::userSettings()->screenLightFlag());
        w.click(w.findItem(QStringLiteral("screenLightCheckBox")));
        QVERIFY(!ConvoloManager::userSettings()->screenLightFlag());
        w.click(w.findItem(QStringLiteral("saveConfigBtn")));
        db->flush();

        // The next start has them: the account, the server and the light.
        window.reset();
        run.prepare();
        UserSettings *again = ConvoloManager::userSettings();
        QCOMPARE(again->id(), 1);
        QCOMPARE(again->serverURL(), url);
        QCOMPARE(again->accountName(), QStringLiteral("acme"));
        QVERIFY(!again->screenLightFlag());
        QCOMPARE(again->password(), QStringLiteral("s3cret"));
        QVERIFY(DBManager::getInstance()->getNewMsgArrivedForVisitor(12));
    }
};

int main(int argc, char **argv) {
    if (argc >= 4 && qstrcmp(argv[1], "--child") == 0) {
        QCoreApplication app(argc, argv);
        if (QString::fromLocal8Bit(argv[2]) == QLatin1String("hold-lock"))
            return holdLock(QString::fromLocal8Bit(argv[3]));
        return 1;
    }
    QGuiApplication app(argc, argv);
    TestStoreWindow test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_store_window_keyring.moc"
