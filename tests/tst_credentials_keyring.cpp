/*
 * Checks where a saved password goes: into the session keyring under the settings row's id, and
 * not into the SQLite column or any file. main() runs the Qt Test class or, when started with the
 * child option, childMain(), which prints one JSON line; child() starts the same executable again
 * and parses that line, so a test can see what another process reads. The tests look past the
 * manager with a keyring store of their own and with SqliteProbe. Saves are queued, so flush() or
 * a read through the manager has to come before such a look.
 */
#include "ConvoloManager.h"
#include "CredentialStore.h"
#include "DBManager.h"
#include "SqliteProbe.h"
#include "TestEnv.h"
#include "UserSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <memory>

// The saved password against the session's real keyring (the test runs in a private D-Bus
// session with an unlocked gnome-keyring). A second run of the console is this program started
// again in one of the child modes below.
namespace {

// main() compares this with the first argument before Qt Test sees the command line, so it is not
// taken for a test option.
const QString kChild = QStringLiteral("--child");

// Child modes, each printing one JSON line:
//   read <dir>                       what a new run reads
//   save-without-keyring <dir> <pw>  a run on a machine without a keyring that saves <pw>
//   save-with-silent-keyring <dir> <pw>  likewise, with a keyring that never answers
int childMain(const QStringList &args) {
    // The arguments start behind the child option: mode, folder, password. QStringList::value()
    // gives an empty string for one that is missing.
    const QString mode = args.value(0);
    DBManager *db = DBManager::getInstance();
    db->setDatabaseDirectory(args.value(1));
    QJsonArray problems;
    // Connected before the first store operation, so that a problem met while the settings are
    // first loaded is counted too. With no context object the lambda runs directly at the emit;
    // this mode starts no event loop.
    QObject::connect(db, &DBManager::storageProblem,
                     [&problems](const QString &message) { problems.append(message); });

    QJsonObject out;
    if (mode == QLatin1String("read")) {
        // The caller owns the record that getUserSettings() returns. A null one is reported as
        // found = false and the other fields are left out, which the parent then reads as 0, false
        // or an empty string.
        std::unique_ptr<UserSettings> settings(db->getUserSettings());
        out.insert("found", bool(settings));
        if (settings) {
            out.insert("id", settings->id());
            out.insert("password", settings->password());
            out.insert("savePasswordFlag", settings->savePasswordFlag());
        }
    } else if (mode == QLatin1String("save-without-keyring")) {
        // This record is shared with the manager and is not deleted here, unlike the one
        // getUserSettings() returns.
        UserSettings *settings = ConvoloManager::userSettings();
        settings->setSavePasswordFlag(true);
        settings->setPassword(args.value(2));
        db->updateUserSettings(settings);
        // The second save meets the same missing keyring. The parent expects exactly one problem,
        // so this is what proves that the message is not repeated.
        db->updateUserSettings(settings);
        db->flush();
        // A read after the saves gives the store one more occasion to ask for the keyring; the
        // problem count has to stay at one here as well.
        delete db->getUserSettings();
        out.insert("id", settings->id());
        out.insert("password", settings->password());
    } else if (mode == QLatin1String("save-with-silent-keyring")) {
        // The bus of this run accepts the connection and never answers.
        db->setCredentialStore(std::make_shared<KeychainCredentialStore>(
            QStringLiteral("convolo-mobile"), std::chrono::milliseconds(700)));
        // The store is replaced before this first settings call, so the run already uses the one
        // built with 700 ms when the row is made.
        UserSettings *settings = ConvoloManager::userSettings();
        settings->setSavePasswordFlag(true);
        settings->setPassword(args.value(2));
        db->updateUserSettings(settings);
        db->updateUserSettings(settings);
        db->flush();
        out.insert("id", settings->id());
        out.insert("password", settings->password());
    } else {
        // An unknown mode prints nothing. child() turns the non-zero exit code into an empty
        // object.
        return 2;
    }
    out.insert("problems", problems);
    // Counted in this process after its store operations; the parent expects 0, so a connection
    // left open in the child shows up there.
    out.insert("openConnections", QSqlDatabase::connectionNames().size());
    // Compact JSON stays on one line. The parent parses only the last line of stdout, so output
    // printed earlier does no harm.
    std::fputs(QJsonDocument(out).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
    return 0;
}

} // namespace

// New settings rows get id 1 in these tests and rows written by writeLegacyRow() get id 3.
// cleanup() removes the keyring entries of just these two, so a test that uses another id has to
// add it there.
class TestCredentialsKeyring : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_tmp;
    // A folder inside m_tmp, set anew by init(). It is also handed to the child runs, so that both
    // processes open the same convolo.db.
    QString m_dir;
    // A store of its own to look into the keyring beside the one the manager uses.
    KeychainCredentialStore m_keyring;

    QString dbPath() const { return m_dir + QStringLiteral("/convolo.db"); }

    DBManager *freshRun() { return TestEnv::freshStore(m_dir); }

    // Blocks for up to 120 seconds. A timeout or a non-zero exit code gives an empty object, whose
    // values read as 0, false and empty strings; the warning then carries what the child wrote to
    // stderr. After a timeout the QProcess destructor kills the child.
    QJsonObject child(const QStringList &args,
                      const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment()) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QCoreApplication::applicationFilePath(), QStringList{kChild} + args);
        if (!process.waitForFinished(120000) || process.exitCode() != 0) {
            qWarning() << "child failed:" << process.readAllStandardError();
            return {};
        }
        // trimmed() takes off the final newline; with it, the last part of the split would be
        // empty and would not parse.
        const QList<QByteArray> lines = process.readAllStandardOutput().trimmed().split('\n');
        return QJsonDocument::fromJson(lines.last()).object();
    }

    // Any status but Ok becomes the marker, so an entry that is absent and a read that failed look
    // the same here. initTestCase() has shown beforehand that the keyring answers.
    QString keyringValue(int id) {
        const CredentialStore::Result r = m_keyring.read(DBManager::credentialKey(id));
        return r.status == CredentialStore::Status::Ok ? r.secret : QStringLiteral("<none>");
    }

    // The marker keeps a missing row apart from an empty column: value(0) of an empty result is an
    // empty map, and the default is then taken.
    QString passwordColumn(int id) {
        return SqliteProbe::rows(dbPath(),
                                 QStringLiteral("SELECT password FROM user_settings WHERE id = ?"),
                                 {id})
            .value(0)
            .value(QStringLiteral("password"), QStringLiteral("<no row>"))
            .toString();
    }

    // The password's bytes are nowhere in the database folder nor in the home of the run (where
    // the application's QSettings file lives).
    void verifyNotInTheClear(const QString &password) {
        // An empty result means that no file holds the password. A failed QCOMPARE returns from
        // this helper only; the test is marked as failed and goes on.
        QCOMPARE(SqliteProbe::fileHolding(m_dir, password), QString());
        QCOMPARE(SqliteProbe::fileHolding(QDir::homePath(), password), QString());
    }

    // A database whose one row was written by an earlier version, password in the column.
    void writeLegacyRow(int id, const QString &password, bool savePasswordFlag) {
        // Read through getUserSettings() and not ConvoloManager::userSettings(), because the
        // latter puts a default row with id 1 into a new file, and the tests need the row inserted
        // below to be the one served.
        delete freshRun()->getUserSettings(); // makes the tables
        bool written = false;
        SqliteProbe::rows(dbPath(),
                          QStringLiteral("INSERT INTO user_settings (id, server_url, user_name, "
                                         "password, save_password, lang_code) "
                                         "VALUES (?, 'http://chat.example/', 'ann', ?, ?, 'en')"),
                          {id, password, savePasswordFlag ? 1 : 0}, &written);
        QVERIFY(written);
    }

private slots:
    void initTestCase() {
        // The keyring of this session is there and takes entries.
        QCOMPARE(m_keyring.write(QStringLiteral("probe"), QStringLiteral("x")),
                 CredentialStore::Status::Ok);
        // Shows that removal works too. cleanup() relies on it and does not look at the result.
        QCOMPARE(m_keyring.remove(QStringLiteral("probe")), CredentialStore::Status::Ok);
    }

    void init() {
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
        m_dir = m_tmp->path() + QStringLiteral("/convolo-mobile");
        freshRun();
    }

    // The singletons go first, so that the database is closed before its folder is deleted.
    // Keyring entries live in the session and outlast the folder; one left under id 1 would meet
    // the next test's new row.
    void cleanup() {
        TestEnv::resetSingletons();
        QCOMPARE(QSqlDatabase::connectionNames(), QStringList());
        // The results are ignored because many tests leave no entry behind.
        for (int id : {1, 3})
            m_keyring.remove(DBManager::credentialKey(id));
        m_tmp.reset();
    }

    // The values hold what a lossy path would change: quotes and a comment mark for SQL text,
    // letters beyond ASCII with one outside the 16-bit range, and blanks at both ends.
    void savedPasswordIsReadByTheNextRun_data() {
        QTest::addColumn<QString>("password");
        QTest::newRow("plain") << "correct horse battery";
        QTest::newRow("quotes") << "it's \"quoted\"; --";
        QTest::newRow("unicode") << QStringLiteral("p\u00e4ss \u5bc6\u7801 \U0001F511");
        QTest::newRow("blanks kept") << "  spaced  ";
    }
    // Saved in this process and read in another one, so the password cannot come from memory. The
    // middle part checks that the keyring is the only place that holds it.
    void savedPasswordIsReadByTheNextRun() {
        QFETCH(QString, password);
        UserSettings *settings = ConvoloManager::userSettings();
        QCOMPARE(settings->id(), 1);
        settings->setSavePasswordFlag(true);
        settings->setPassword(password);
        DBManager::getInstance()->updateUserSettings(settings);
        DBManager::getInstance()->flush();

        QCOMPARE(keyringValue(1), password);
        QCOMPARE(passwordColumn(1), QString(""));
        verifyNotInTheClear(password);

        const QJsonObject next = child({QStringLiteral("read"), m_dir});
        QCOMPARE(next.value("found").toBool(), true);
        QCOMPARE(next.value("id").toInt(), 1);
        QCOMPARE(next.value("password").toString(), password);
        QCOMPARE(next.value("problems").toArray(), QJsonArray());
        QCOMPARE(next.value("openConnections").toInt(), 0);
    }

    // Row 3 always has "legacy-secret" in its column. With "keyring-secret" already in the keyring
    // and saving on, the run reads "keyring-secret" and the entry stays; with saving off, the run
    // still reads the column once and ends with no entry.
    void legacyPasswordColumn_data() {
        QTest::addColumn<bool>("savePasswordFlag");
        QTest::addColumn<QString>("entryBefore"); // empty: none
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("entryAfter");

        QTest::newRow("moved into the keyring") << true << QString() << "legacy-secret"
                                                << "legacy-secret";
        QTest::newRow("save password off: not kept") << false << QString() << "legacy-secret"
                                                     << "<none>";
        QTest::newRow("keyring entry wins") << true << "keyring-secret"
                                            << "keyring-secret"
                                            << "keyring-secret";
        // Left by a removal that failed: not brought back against the operator's choice.
        QTest::newRow("save password off: an entry left is not read") << false << "left-behind"
                                                                      << "legacy-secret"
                                                                      << "<none>";
    }
    void legacyPasswordColumn() {
        QFETCH(bool, savePasswordFlag);
        QFETCH(QString, entryBefore);
        QFETCH(QString, read);
        QFETCH(QString, entryAfter);

        writeLegacyRow(3, QStringLiteral("legacy-secret"), savePasswordFlag);
        if (!entryBefore.isEmpty())
            QCOMPARE(m_keyring.write(DBManager::credentialKey(3), entryBefore),
                     CredentialStore::Status::Ok);

        // The row and the entry were written from outside, so the manager has to start again to
        // load them.
        freshRun();
        UserSettings *settings = ConvoloManager::userSettings();
        QCOMPARE(settings->id(), 3);
        QCOMPARE(settings->password(), read);

        // Column and entry are looked at only after a save and a flush, so the test leaves open
        // which step moves the password.
        DBManager::getInstance()->updateUserSettings(settings);
        DBManager::getInstance()->flush();
        QCOMPARE(passwordColumn(3), QString(""));
        QCOMPARE(keyringValue(3), entryAfter);
        // The run goes on with the password it read.
        QCOMPARE(settings->password(), read);
        verifyNotInTheClear(QStringLiteral("legacy-secret"));

        // With saving off the next run gets an empty password: the column was blanked and no entry
        // was made, so the old password served for one run.
        const QJsonObject next = child({QStringLiteral("read"), m_dir});
        QCOMPARE(next.value("id").toInt(), 3);
        QCOMPARE(next.value("password").toString(), savePasswordFlag ? read : QString());
    }

    // Two ways to the same result: the flag is off while a password is still set, or the flag is
    // on and the password is empty.
    void passwordNotToBeKeptIsRemoved_data() {
        QTest::addColumn<bool>("savePasswordFlag");
        QTest::addColumn<QString>("password");
        QTest::newRow("save password turned off") << false << "kept-before";
        QTest::newRow("password emptied") << true << "";
    }
    void passwordNotToBeKeptIsRemoved() {
        QFETCH(bool, savePasswordFlag);
        QFETCH(QString, password);
        UserSettings *settings = ConvoloManager::userSettings();
        settings->setSavePasswordFlag(true);
        settings->setPassword(QStringLiteral("kept-before"));
        DBManager *db = DBManager::getInstance();
        db->updateUserSettings(settings);
        db->flush();
        // The entry is seen to exist first; otherwise its absence below could also mean that it
        // had not been written at all.
        QCOMPARE(keyringValue(1), QStringLiteral("kept-before"));

        settings->setSavePasswordFlag(savePasswordFlag);
        settings->setPassword(password);
        db->updateUserSettings(settings);
        db->flush();
        QCOMPARE(keyringValue(1), QStringLiteral("<none>"));
        // Only the stored copy goes. With saving turned off, the running record still holds
        // "kept-before".
        QCOMPARE(settings->password(), password);

        const QJsonObject next = child({QStringLiteral("read"), m_dir});
        QCOMPARE(next.value("password").toString(), QString());
        QCOMPARE(next.value("savePasswordFlag").toBool(), savePasswordFlag);
    }

    // A new settings row never inherits an entry left by an earlier file.
    void newRowDropsAStaleEntry() {
        // The key is made from the row id alone, so the first row of a new file, again id 1, would
        // find an entry left under that id.
        QCOMPARE(m_keyring.write(DBManager::credentialKey(1), QStringLiteral("stale")),
                 CredentialStore::Status::Ok);
        // This first call makes the row. No flush follows, so the stale entry has to be gone by
        // the time the call returns.
        QCOMPARE(ConvoloManager::userSettings()->id(), 1);
        QCOMPARE(ConvoloManager::userSettings()->password(), QString());
        QCOMPARE(keyringValue(1), QStringLiteral("<none>"));
    }

    // Without a keyring (no session bus): kept for the run only, told once, never in the clear.
    void withoutAKeyringThePasswordLastsTheRun() {
        const QString password = QStringLiteral("no-keyring-secret");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A socket path on which nobody listens, so connecting to the session bus fails at once
        // instead of waiting.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   QStringLiteral("unix:path=") + m_tmp->path() + QStringLiteral("/no-bus"));
        // D-Bus can also use the display to find or start a session bus, so the child gets none.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));

        const QJsonObject run =
            child({QStringLiteral("save-without-keyring"), m_dir, password}, env);
        QCOMPARE(run.value("id").toInt(), 1);
        QCOMPARE(run.value("password").toString(), password);
        QCOMPARE(run.value("problems").toArray().size(), 1);
        QVERIFY(
            run.value("problems").toArray().first().toString().contains(QStringLiteral("keyring")));
        QCOMPARE(run.value("openConnections").toInt(), 0);

        QCOMPARE(passwordColumn(1), QString(""));
        // This process still has the real bus, so the look goes into the real keyring and shows
        // that the child put nothing there.
        QCOMPARE(keyringValue(1), QStringLiteral("<none>"));
        verifyNotInTheClear(password);

        // The settings themselves were kept.
        const QJsonObject next = child({QStringLiteral("read"), m_dir});
        QCOMPARE(next.value("found").toBool(), true);
        QCOMPARE(next.value("savePasswordFlag").toBool(), true);
        QCOMPARE(next.value("password").toString(), QString());
    }

    // A hung keyring costs one wait, then the run goes on without it.
    void silentKeyringIsGivenUp() {
        const QString password = QStringLiteral("silent-keyring-secret");
        QLocalServer silent;
        QVERIFY(silent.listen(m_tmp->path() + QStringLiteral("/silent-bus")));
        // The accepted sockets are kept open. Closing one would show the child a lost connection,
        // which is a different case from silence.
        QList<QLocalSocket *> held;
        // One signal can stand for several waiting connections, so the queue is emptied each time.
        connect(&silent, &QLocalServer::newConnection, this, [&] {
            while (QLocalSocket *s = silent.nextPendingConnection())
                held << s;
        });
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   QStringLiteral("unix:path=") + silent.fullServerName());

        // Started by hand and not with child(), whose waitForFinished() would block this thread
        // and with it the server that has to accept the connection.
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QCoreApplication::applicationFilePath(),
                      {kChild, QStringLiteral("save-with-silent-keyring"), m_dir, password});
        // Served while the child runs, so that its connection is accepted and left hanging.
        QTRY_VERIFY_WITH_TIMEOUT(process.state() == QProcess::NotRunning, 60000);
        QCOMPARE(process.exitCode(), 0);
        const QJsonObject run =
            QJsonDocument::fromJson(process.readAllStandardOutput().trimmed().split('\n').last())
                .object();
        QCOMPARE(run.value("id").toInt(), 1);
        QCOMPARE(run.value("password").toString(), password);
        QCOMPARE(run.value("problems").toArray().size(), 1);
        QCOMPARE(run.value("openConnections").toInt(), 0);
        QCOMPARE(passwordColumn(1), QString(""));
        verifyNotInTheClear(password);
        // The sockets are children of the server. Deleted here, they leave its child list; if a
        // check above returns early, the server's destructor deletes them.
        qDeleteAll(held);
    }

    // A read that waits for its turn (behind a save and its keyring write) handles no events
    // meanwhile: no timer or reply runs in the middle of a store operation.
    void noEventRunsDuringAKeyringOperation() {
        UserSettings *settings = ConvoloManager::userSettings();
        settings->setSavePasswordFlag(true);
        settings->setPassword(QStringLiteral("while-waiting"));
        bool fired = false;
        // A zero timer fires on the next pass of the event loop, so it reveals a store operation
        // that runs a loop of its own while it waits.
        QTimer::singleShot(0, this, [&] { fired = true; });
        DBManager::getInstance()->updateUserSettings(settings);
        // This read queues up behind the save, so it waits for the keyring write as well.
        delete DBManager::getInstance()->getUserSettings();
        QVERIFY(!fired);
        QCOMPARE(keyringValue(1), QStringLiteral("while-waiting"));
        // Now the loop may run. The timer has to fire, which proves that it was armed while the
        // check above found it quiet.
        QTRY_VERIFY(fired);
    }
};

int main(int argc, char *argv[]) {
    // Made before the branch, because the child needs the application object as well, and both
    // modes then share one application name.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("convolo-mobile"));
    const QStringList args = QCoreApplication::arguments();
    // arguments() begins with the program, so for "program --child read dir" value(1) is the
    // option and mid(2) leaves "read dir".
    if (args.value(1) == kChild)
        return childMain(args.mid(2));
    TestCredentialsKeyring test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_credentials_keyring.moc"
