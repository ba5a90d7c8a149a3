#include "Constants.h"
#include "ConvoloManager.h"
#include "ConvoloMobile.h"
#include "CustomCallout.h"
#include "DBManager.h"
#include "FakeCredentialStore.h"
#include "HttpReqHandler.h"
#include "MD5.h"
#include "Platform.h"
#include "RecordingServer.h"
#include "SignInView.h"
#include "SqliteProbe.h"
#include "TestEnv.h"
#include "UserSettings.h"
#include "Utility.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstdio>
#include <memory>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// Mounts made here live in a mount namespace of this process alone (set up in main when the
// tests run as root), so they vanish with it whatever happens.
bool s_privateMounts = false;

bool mountTmpfs(const QString &dir, const QByteArray &size) {
    const QByteArray options = "size=" + size + ",mode=0755";
    return ::mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", 0, options.constData()) ==
           0;
}
bool remountReadOnly(const QString &dir) {
    return ::mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                   nullptr) == 0;
}
void unmount(const QString &dir) {
    ::umount2(QFile::encodeName(dir).constData(), MNT_DETACH);
}

QByteArray readFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Two complete sets of settings that differ in every field that can differ.
struct Values {
    QString serverURL, serverPath, accountName, username, password, lang;
    bool autoReconnect, skipLogin, sound1, sound2, light;
    quint32 visitors, chat, users;

    void applyTo(UserSettings *s) const {
        s->setServerURL(serverURL);
        s->setServerPath(serverPath);
        s->setAccountName(accountName);
        s->setUsername(username);
        s->setPassword(password);
        s->setSavePasswordFlag(true);
        s->setAutoReconnectFlag(autoReconnect);
        s->setSkipLoginDialogFlag(skipLogin);
        s->setSoundAlertOnNewChatRequestFlag(sound1);
        s->setSoundAlertWhenNewChatMsgArrivedFlag(sound2);
        s->setScreenLightFlag(light);
        s->setVisitorTrackingTimerInterval(visitors);
        s->setChatTimerInterval(chat);
        s->setUserTimerInterval(users);
        s->setSelectedLanguageCode(lang);
    }
    // Every stored field (the password lives apart) equals these values.
    bool heldBy(const UserSettings &s) const {
        return s.serverURL() == serverURL && s.serverPath() == serverPath &&
               s.accountName() == accountName && s.username() == username &&
               s.autoReconnectFlag() == autoReconnect && s.skipLoginDialogFlag() == skipLogin &&
               s.soundAlertOnNewChatRequestFlag() == sound1 &&
               s.soundAlertWhenNewChatMsgArrivedFlag() == sound2 && s.screenLightFlag() == light &&
               s.visitorTrackingTimerInterval() == visitors && s.chatTimerInterval() == chat &&
               s.userTimerInterval() == users && s.selectedLanguageCode() == lang;
    }
};

const Values kOld{QStringLiteral("http://old.example/"),
                  QStringLiteral("old/"),
                  QStringLiteral("acct-old"),
                  QStringLiteral("user-old"),
                  QStringLiteral("pw-Old-\u0441\u0435\u043a\u0440\u0435\u0442"),
                  QStringLiteral("en"),
                  true,
                  false,
                  true,
                  false,
                  true,
                  1000,
                  2000,
                  3000};
// The new path is long, so that the row spans several pages of the file.
const Values kNew{QStringLiteral("https://new.example/longer/"),
                  QStringLiteral("new/").repeated(2000),
                  QStringLiteral("acct-new"),
                  QStringLiteral("user-new"),
                  QStringLiteral("pw-New-\u79d8\u5bc6"),
                  QStringLiteral("pt"),
                  false,
                  true,
                  false,
                  true,
                  false,
                  4000,
                  5000,
                  6000};

// Child modes, run as `tst_storage_faults --child MODE ARG`.

// Holds an exclusive lock on the database until its input closes, or for `ms` milliseconds.
int holdLock(const QString &path, int ms = -1) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "holder");
        db.setDatabaseName(path);
        if (!db.open())
            return 2;
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("BEGIN EXCLUSIVE")) ||
            !query.exec(QStringLiteral("UPDATE user_settings SET account_name = 'held'")))
            return 3;
        std::printf("locked\n");
        std::fflush(stdout);
        if (ms >= 0)
            QThread::msleep(ulong(ms));
        else
            while (std::getchar() != EOF) {
            }
        query.exec(QStringLiteral("ROLLBACK"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    return 0;
}

// Saves the two sets of settings in turn, as fast as it can, until it is killed.
int saveForever(const QString &dir) {
    DBManager *db = DBManager::getInstance();
    db->setDatabaseDirectory(dir);
    db->setCredentialStore(std::make_shared<FakeCredentialStore>());
    std::unique_ptr<UserSettings> settings(db->getUserSettings());
    if (!settings) {
        settings = std::make_unique<UserSettings>();
        db->insertUserSettings(settings.get());
    }
    for (quint64 i = 0;; ++i) {
        (i % 2 ? kNew : kOld).applyTo(settings.get());
        db->updateUserSettings(settings.get());
        db->insertNewMsgArrivedForVisitor(5, int(i % 2));
        if (i == 0) {
            std::printf("saving\n");
            std::fflush(stdout);
        }
    }
}

int childMain(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QString mode = QString::fromLocal8Bit(argv[2]);
    const QString arg = QString::fromLocal8Bit(argv[3]);
    if (mode == QLatin1String("hold-lock"))
        return holdLock(arg);
    if (mode == QLatin1String("hold-lock-for") && argc >= 5)
        return holdLock(arg, QString::fromLocal8Bit(argv[4]).toInt());
    if (mode == QLatin1String("save-loop"))
        return saveForever(arg);
    return 1;
}

} // namespace

// The store under storage that fails: read-only, full, damaged, locked by another program, and a
// console killed in the middle of saving. The console starts on each, tells the operator once,
// goes on with the settings in memory, and never loses or mixes what was stored. The password
// is never stored or printed in the clear.
class TestStorageFaults : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_tmp;
    std::shared_ptr<FakeCredentialStore> m_credentials;
    QString m_dir;
    QStringList m_mounts;

    QString dbPath() const { return m_dir + QStringLiteral("/convolo.db"); }

    // A store as a new run of the console finds it.
    DBManager *freshRun() { return TestEnv::freshStore(m_dir, m_credentials); }

    // Saves `values` into a store of its own on the data directory.
    void storeSettings(const Values &values) {
        freshRun();
        UserSettings *settings = ConvoloManager::userSettings();
        values.applyTo(settings);
        DBManager::getInstance()->updateUserSettings(settings);
        QVERIFY(values.heldBy(*ConvoloManager::userSettings()));
        freshRun();
        QVERIFY2(values.heldBy(*ConvoloManager::userSettings()), "the settings were not stored");
        TestEnv::resetSingletons();
    }

    // Starts the console as a run does: the sign-in screen, the store read.
    ConvoloMobile *startConsole() {
        freshRun();
        ConvoloMobile *app = ConvoloMobile::instance();
        app->setPlatform(Platform{});
        app->start();
        QCoreApplication::processEvents(); // the store's notice to the operator is queued
        return app;
    }

    // The texts of the panels open now.
    static QStringList panelTexts() {
        QStringList out;
        for (QObject *o : ConvoloMobile::instance()->openCallouts()) {
            if (auto *c = qobject_cast<CustomCallout *>(o))
                out << c->errorText();
        }
        return out;
    }

    static QString integrity(const QString &path) {
        const auto rows = SqliteProbe::rows(path, QStringLiteral("PRAGMA integrity_check"));
        return rows.isEmpty() ? QStringLiteral("(unreadable)") : rows.first().first().toString();
    }

    bool mountHere(const QByteArray &size) {
        if (!s_privateMounts)
            return false;
        QDir().mkpath(m_dir);
        if (!mountTmpfs(m_dir, size))
            return false;
        m_mounts << m_dir;
        return true;
    }

private slots:
    void init() {
        TestEnv::resetSingletons();
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
        m_credentials = std::make_shared<FakeCredentialStore>();
        m_dir = m_tmp->filePath(QStringLiteral("data"));
    }
    void cleanup() {
        TestEnv::resetSingletons();
        for (const QString &dir : std::exchange(m_mounts, {}))
            unmount(dir);
        m_tmp.reset();
    }

    // A data directory on storage that has become read-only: even root cannot write there.
    void readOnlyFileSystem_data() {
        QTest::addColumn<bool>("withFile");
        QTest::newRow("settings stored before") << true;
        QTest::newRow("nothing stored yet") << false;
    }
    void readOnlyFileSystem() {
        QFETCH(bool, withFile);
        if (!mountHere("1m"))
            QSKIP("a read-only file system needs a tmpfs mount: run the tests as root");
        if (withFile)
            storeSettings(kOld);
        const QByteArray before = readFile(dbPath());
        QVERIFY(remountReadOnly(m_dir));

        ConvoloMobile *app = startConsole();
        UserSettings *settings = ConvoloManager::userSettings();
        if (withFile)
            QVERIFY2(kOld.heldBy(*settings), "the stored settings were not read");
        QVERIFY(qobject_cast<SignInView *>(app->activeView()));

        // A save fails and is survived; the operator hears of it once, in a panel.
        kNew.applyTo(settings);
        DBManager::getInstance()->updateUserSettings(settings);
        DBManager::getInstance()->insertNewMsgArrivedForVisitor(5, 1);
        DBManager::getInstance()->updateUserSettings(settings);
        QCoreApplication::processEvents();
        QTRY_COMPARE(panelTexts().size(), 1);
        QVERIFY2(panelTexts().first().contains(QStringLiteral("convolo.db")),
                 qPrintable(panelTexts().first()));
        QVERIFY(kNew.heldBy(*settings)); // the run goes on with what is in memory
        QCOMPARE(readFile(dbPath()), before);
        qInfo("told: %s", qPrintable(panelTexts().first()));
    }

    // No room left: a save fails without touching what is stored, and works again once there
    // is room.
    void fullDisk() {
        if (!mountHere("256k"))
            QSKIP("a full disk needs a small tmpfs mount: run the tests as root");
        storeSettings(kOld);
        QFile filler(m_dir + QStringLiteral("/filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();

        ConvoloMobile *app = startConsole();
        QVERIFY(qobject_cast<SignInView *>(app->activeView()));
        UserSettings *settings = ConvoloManager::userSettings();
        QVERIFY(kOld.heldBy(*settings));
        kNew.applyTo(settings);
        DBManager::getInstance()->updateUserSettings(settings);
        DBManager::getInstance()->insertNewMsgArrivedForVisitor(5, 1);
        QCoreApplication::processEvents();
        QTRY_COMPARE(panelTexts().size(), 1);
        qInfo("told: %s", qPrintable(panelTexts().first()));

        // What was stored is whole and unchanged.
        QCOMPARE(integrity(dbPath()), QStringLiteral("ok"));
        freshRun();
        QVERIFY2(kOld.heldBy(*ConvoloManager::userSettings()), "the stored row changed");

        // Room again: the next save keeps the new values.
        QVERIFY(QFile::remove(m_dir + QStringLiteral("/filler")));
        UserSettings *again = ConvoloManager::userSettings();
        kNew.applyTo(again);
        DBManager::getInstance()->updateUserSettings(again);
        freshRun();
        QVERIFY(kNew.heldBy(*ConvoloManager::userSettings()));
        QCOMPARE(integrity(dbPath()), QStringLiteral("ok"));
    }

    // A damaged file is never used and never lost: the console starts on a fresh one and the
    // damaged bytes are kept beside it. A file that is sound but not ours is left as it is.
    void damagedDatabase_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("setAside");
        QTest::newRow("cut to its first page") << "truncated" << true;
        QTest::newRow("header overwritten") << "header" << true;
        QTest::newRow("table pages overwritten") << "pages" << true;
        QTest::newRow("a table of another shape") << "schema" << false;
    }
    void damagedDatabase() {
        QFETCH(QString, damage);
        QFETCH(bool, setAside);
        storeSettings(kNew); // several pages
        QByteArray bytes = readFile(dbPath());
        QVERIFY(bytes.size() > 3 * 4096);
        if (damage == QLatin1String("truncated")) {
            bytes.truncate(4096);
        } else if (damage == QLatin1String("header")) {
            bytes.replace(0, 100, QByteArray(100, '\x5a'));
        } else if (damage == QLatin1String("pages")) {
            for (qsizetype at = 4096; at < bytes.size(); at += 4096)
                bytes.replace(at, 64, QByteArray(64, '\xee'));
        } else {
            QVERIFY(QFile::remove(dbPath()));
            QVERIFY(SqliteProbe::exec(
                dbPath(),
                {QStringLiteral("CREATE TABLE user_settings (id INTEGER PRIMARY KEY, server_url "
                                "TEXT)"),
                 QStringLiteral("INSERT INTO user_settings VALUES (1, 'http://kept.example/')")}));
            bytes = readFile(dbPath());
        }
        {
            QFile f(dbPath());
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }

        ConvoloMobile *app = startConsole();
        QVERIFY(qobject_cast<SignInView *>(app->activeView()));
        UserSettings *settings = ConvoloManager::userSettings();
        settings->setAccountName(QStringLiteral("acct-after"));
        DBManager::getInstance()->updateUserSettings(settings);
        DBManager::getInstance()->insertNewMsgArrivedForVisitor(5, 1);
        QCoreApplication::processEvents();
        QTRY_COMPARE(panelTexts().size(), 1);
        qInfo("%s: told: %s", QTest::currentDataTag(), qPrintable(panelTexts().first()));

        if (setAside) {
            // The damaged bytes are kept beside a fresh file, which holds what was saved since.
            QStringList kept;
            for (const QString &name : QDir(m_dir).entryList(QDir::Files)) {
                if (readFile(m_dir + QLatin1Char('/') + name) == bytes)
                    kept << name;
            }
            QCOMPARE(kept.size(), 1);
            QVERIFY(kept.first().startsWith(QLatin1String("convolo.db.corrupt-")));
            QCOMPARE(integrity(dbPath()), QStringLiteral("ok"));
            freshRun();
            QCOMPARE(ConvoloManager::userSettings()->accountName(), QStringLiteral("acct-after"));
        } else {
            // A sound file is read as far as it goes and left in place with its row.
            QCOMPARE(settings->serverURL(), QStringLiteral("http://kept.example/"));
            QCOMPARE(QDir(m_dir).entryList({QStringLiteral("*corrupt*")}, QDir::Files),
                     QStringList());
            const auto rows =
                SqliteProbe::rows(dbPath(), QStringLiteral("SELECT * FROM user_settings"));
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows.first().value(QStringLiteral("server_url")).toString(),
                     QStringLiteral("http://kept.example/"));
        }
    }

    // Another program holds the file: the console waits for it a while, then goes on without
    // it. The file is neither taken for damaged nor changed, and the next run reads it.
    void lockedByAnotherProcess() {
        storeSettings(kOld);
        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--child"), QStringLiteral("hold-lock"), dbPath()});
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("locked"));

        QElapsedTimer waited;
        waited.start();
        ConvoloMobile *app = startConsole();
        const qint64 startMs = waited.elapsed();
        QVERIFY(qobject_cast<SignInView *>(app->activeView()));
        UserSettings *settings = ConvoloManager::userSettings();
        settings->setAccountName(QStringLiteral("acct-meanwhile"));
        waited.restart();
        DBManager::getInstance()->updateUserSettings(settings);
        const qint64 saveMs = waited.elapsed();
        QCoreApplication::processEvents();
        QTRY_COMPARE(panelTexts().size(), 1);
        qInfo("start waited %lld ms, a save %lld ms for the lock; told: %s", startMs, saveMs,
              qPrintable(panelTexts().first()));
        QCOMPARE(QDir(m_dir).entryList({QStringLiteral("*corrupt*")}, QDir::Files), QStringList());

        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));
        QCOMPARE(holder.exitCode(), 0);
        freshRun();
        QVERIFY2(kOld.heldBy(*ConvoloManager::userSettings()), "the stored settings changed");
        QCOMPARE(integrity(dbPath()), QStringLiteral("ok"));
    }

    // The read at start fails (the file stays locked past the store's patience): that is not
    // "no row". Nothing is inserted, also once the file is free again, and the next run reads
    // the stored settings.
    void failedReadAtStartInsertsNoRow() {
        storeSettings(kOld);
        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--child"), QStringLiteral("hold-lock-for"), dbPath(),
                      QStringLiteral("7000")});
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("locked"));

        ConvoloMobile *app = startConsole();
        QVERIFY(qobject_cast<SignInView *>(app->activeView()));
        // (It may have ended already, while the console started.)
        QVERIFY(holder.state() == QProcess::NotRunning || holder.waitForFinished(20000));
        QCOMPARE(holder.exitCode(), 0);
        DBManager::getInstance()->flush();
        QCoreApplication::processEvents();
        QTRY_COMPARE(panelTexts().size(), 1);

        const auto rows =
            SqliteProbe::rows(dbPath(), QStringLiteral("SELECT id FROM user_settings"));
        QCOMPARE(rows.size(), 1);
        // The record that was never read is not written over the row either.
        DBManager::getInstance()->updateUserSettings(ConvoloManager::userSettings());
        freshRun();
        QVERIFY2(kOld.heldBy(*ConvoloManager::userSettings()), "the stored settings changed");
        QCOMPARE(ConvoloManager::userSettings()->id(), 1);
    }

    // A console killed again and again in the middle of saving: the file stays whole, the row
    // holds one complete set of values or the other, and the next run starts on it.
    void killedWhileSaving() {
        storeSettings(kOld);
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        int sawOld = 0;
        int sawNew = 0;
        int leftJournal = 0;
        for (int round = 0; round < 25; ++round) {
            QProcess saver;
            saver.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--child"), QStringLiteral("save-loop"), m_dir});
            QVERIFY(saver.waitForReadyRead(10000));
            QThread::usleep(random.bounded(1000u, 40000u));
            saver.kill(); // SIGKILL
            QVERIFY(saver.waitForFinished(10000));
            QCOMPARE(saver.exitStatus(), QProcess::CrashExit);

            for (const QString &secret : {kOld.password, kNew.password})
                QCOMPARE(SqliteProbe::fileHolding(m_dir, secret), QString());
            // Killed inside a write: its journal is rolled back by the next open.
            leftJournal += QFileInfo(dbPath() + QStringLiteral("-journal")).size() > 0;
            QCOMPARE(integrity(dbPath()), QStringLiteral("ok"));
            const auto flags = SqliteProbe::rows(
                dbPath(), QStringLiteral("SELECT * FROM visitor_chats WHERE visitor_id = 5"));
            QVERIFY(flags.size() <= 1);

            freshRun();
            const UserSettings &read = *ConvoloManager::userSettings();
            const bool isOld = kOld.heldBy(read);
            const bool isNew = kNew.heldBy(read);
            QVERIFY2(isOld || isNew,
                     qPrintable(QStringLiteral("round %1 (seed %2): a mix of old and new values")
                                    .arg(round)
                                    .arg(seed)));
            sawOld += isOld;
            sawNew += isNew;
        }
        qInfo("25 kills (seed %u), %d inside a write: the row held the first set %d times, the "
              "second %d times",
              seed, leftJournal, sawOld, sawNew);
    }

    // The password never reaches the disk or the console's output in the clear, nor does its
    // digest, whether or not a keyring takes it, with every log category switched on.
    void passwordNeverStoredOrPrinted() {
        static QStringList printed;
        printed.clear();
        const auto previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &context, const QString &message) {
                printed << QString::fromLatin1(context.category) + QLatin1Char(' ') + message;
            });
        QLoggingCategory::setFilterRules(QStringLiteral("*=true"));

        const QString password = QStringLiteral("P\u00e4ssw\u00f6rd-\U0001F511-4711");
        const QString digest = MD5::encrypt(password);
        RecordingServer server;
        server.queueReply(QStringLiteral("login.php"), RecordingServer::Reply::plain(404));
        auto *manager = new QNetworkAccessManager;
        HttpReqHandler::setNetworkAccessManager(manager);

        // The real store of the machine: no keyring here, so the password lasts the run only.
        TestEnv::resetSingletons();
        DBManager::getInstance()->setDatabaseDirectory(m_dir);
        ConvoloMobile *app = ConvoloMobile::instance();
        app->setPlatform(desktopPlatform());
        app->start();
        UserSettings *settings = ConvoloManager::userSettings();
        settings->setServerURL(server.url());
        settings->setServerPath(QStringLiteral("chat/"));
        settings->setUsername(QStringLiteral("ann"));
        settings->setAccountName(QStringLiteral("acme"));
        settings->setPassword(password);
        settings->setSavePasswordFlag(true);
        DBManager::getInstance()->updateUserSettings(settings);
        Utility::sendLoginRequest();
        QVERIFY(server.waitForRequest(QStringLiteral("login.php")));
        Utility::sendLoginRequest();
        QVERIFY(server.waitForRequest(QStringLiteral("login.php"), 2));
        QCOMPARE(server.lastRequest(QStringLiteral("login.php")).field("PASSWORD"), digest);
        QTest::qWait(200);
        TestEnv::resetSingletons();
        HttpReqHandler::setNetworkAccessManager(nullptr);
        delete manager;

        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(previous);
        QVERIFY2(!printed.isEmpty(), "nothing was printed: the capture does not work");
        for (const QString &line : std::as_const(printed)) {
            QVERIFY2(!line.contains(password), qPrintable(line));
            QVERIFY2(!line.contains(digest), qPrintable(line));
        }
        // Nowhere in the home of the test: the database, the settings file, caches.
        const QString home = QDir::homePath();
        for (const QString &where : {home, m_dir}) {
            QCOMPARE(SqliteProbe::fileHolding(where, password), QString());
            QCOMPARE(SqliteProbe::fileHolding(where, digest), QString());
        }
        qInfo("%d lines printed with every category on; none holds the password or its digest",
              int(printed.size()));
    }

    // The console itself, as a process: it starts on a file of an older kind that still holds
    // the password in its column, signs in by itself and polls. Neither its output (every log
    // category on) nor any file it leaves holds the password or its digest, and the column is
    // emptied by its first save.
    void consoleProcessKeepsThePasswordSecret() {
        const QString console =
            QCoreApplication::applicationDirPath() + QStringLiteral("/../src/convolo-mobile");
        if (!QFileInfo(console).isExecutable())
            QSKIP("the console executable is not built");
        const QString password = QStringLiteral("Old-Column-P\u00e4ss-\U0001F511-99");
        const QString digest = MD5::encrypt(password);
        RecordingServer server;
        server.setDefaultReply(QStringLiteral("login.php"),
                               RecordingServer::Reply::xml("<Login ID=\"7\" Name=\"Ann\"/>"));

        const QString home = m_tmp->filePath(QStringLiteral("home"));
        const QString data = home + QStringLiteral("/data/convolo-mobile");
        QVERIFY(QDir().mkpath(data));
        QVERIFY(QDir().mkpath(home + QStringLiteral("/run")));
        QFile::setPermissions(home + QStringLiteral("/run"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(SqliteProbe::exec(
            data + QStringLiteral("/convolo.db"),
            {QStringLiteral(
                 "CREATE TABLE user_settings (id INTEGER PRIMARY KEY, server_url TEXT, "
                 "server_path TEXT, account_name TEXT, user_name TEXT, password TEXT, "
                 "auto_re_connect NUMERIC, skip_login_dialog NUMERIC, save_password NUMERIC, "
                 "visitor_tracking_interval NUMERIC, chat_timer_interval NUMERIC, "
                 "user_timer_interval NUMERIC, sound_alert_on_new_chat_request NUMERIC, "
                 "sound_alert_on_new_msg_arrived NUMERIC, screen_light NUMERIC, lang_code TEXT)"),
             QStringLiteral("INSERT INTO user_settings VALUES (1, '%1', 'chat/', 'acme', 'ann', "
                            "'%2', 0, 1, 1, 1000, 1000, 1000, 0, 0, 0, 'en')")
                 .arg(server.url(), password)}));
        QVERIFY(!SqliteProbe::fileHolding(data, password).isEmpty());

        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*=true"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   QStringLiteral("unix:path=") + home + QStringLiteral("/run/no-bus"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(console, QStringList());
        QVERIFY(process.waitForStarted(10000));
        QVERIFY(server.waitForRequest(QStringLiteral("login.php"), 1, 20000));
        QVERIFY(server.waitForRequest(QStringLiteral("users.php"), 3, 20000));
        QCOMPARE(server.request(QStringLiteral("login.php"), 1).field("PASSWORD"), digest);
        process.terminate();
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished(10000);
        }
        const QByteArray output = process.readAll();

        QVERIFY2(output.size() > 0, "the console printed nothing with every category on");
        const QByteArray utf8 = password.toUtf8();
        QVERIFY2(!output.contains(utf8), "the output holds the password");
        QVERIFY2(!output.contains(digest.toUtf8()), "the output holds the digest");
        for (const QString &secret : {password, digest})
            QCOMPARE(SqliteProbe::fileHolding(home, secret), QString());
        const auto rows = SqliteProbe::rows(data + QStringLiteral("/convolo.db"),
                                            QStringLiteral("SELECT password FROM user_settings"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value(QStringLiteral("password")).toString(), QString());
        qInfo("the console printed %lld bytes with every category on; neither they nor its files "
              "hold the password or its digest",
              qint64(output.size()));
    }
};

int main(int argc, char **argv) {
    if (argc >= 4 && qstrcmp(argv[1], "--child") == 0)
        return childMain(argc, argv);
    // Before any thread exists: a mount namespace of our own, private from the system's.
    if (geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0 &&
        ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0)
        s_privateMounts = true;
    QGuiApplication app(argc, argv);
    TestStorageFaults test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_storage_faults.moc"
