/*
 * Runs the settings and flag store on a real SQLite file in a temporary folder, with a fake
 * credential store instead of the keyring. freshRun() plays a restart on the same folder and
 * credentials, so what is read afterwards must have been stored. SqliteProbe reads or changes the
 * file from outside, which separates what is on disk from what the manager remembers. Writes are
 * queued for the store's thread; flush() waits for them and has to come before a test damages or
 * alters the file. The later cases check recovery from damage, stores that cannot be written, and
 * the console's message to the operator.
 */
#include "ConvoloManager.h"
#include "ConvoloMobile.h"
#include "CustomCallout.h"
#include "DBManager.h"
#include "FakeCredentialStore.h"
#include "MessageViews.h"
#include "Platform.h"
#include "SignInView.h"
#include "SqliteProbe.h"
#include "TestEnv.h"
#include "UserSettings.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

// Permission bits bind nobody while the effective user is root, so the read-only cases run as
// an ordinary user for their duration.
class AsOrdinaryUser {
public:
    // Does nothing for a process that is already an ordinary user. Only the effective ids change;
    // the real user stays root, which is what lets the destructor go back.
    AsOrdinaryUser() {
        if (geteuid() != 0)
            return;
        // The group goes first, because once the user is no longer root the process may not change
        // to another group. If that fails, the user is not switched.
        m_dropped = setegid(65534) == 0 && seteuid(65534) == 0;
    }
    // The reverse order: root has to be the effective user again before the group can be set back.
    // The results are taken into variables only to keep the compiler quiet about ignoring them.
    ~AsOrdinaryUser() {
        if (m_dropped) {
            [[maybe_unused]] const int u = seteuid(0);
            [[maybe_unused]] const int g = setegid(0);
        }
    }
    // False when the process is root and could not leave that.
    bool bound() const { return geteuid() != 0; }
    // A copy's destructor would bring root back while the first object is still meant to hold the
    // process down.
    AsOrdinaryUser(const AsOrdinaryUser &) = delete;
    AsOrdinaryUser &operator=(const AsOrdinaryUser &) = delete;

private:
    // Stays false for a process that did not start as root, so the destructor leaves its ids
    // alone.
    bool m_dropped = false;
};

// 33 characters taken 200 times make 6,600 bytes, more than one usual SQLite page of 4,096, and
// the text does not begin with the SQLite header.
const QString kGarbage = QStringLiteral("These are notes, not a database. ").repeated(200);

} // namespace

// The local store on a real SQLite file in a temporary directory.
class TestDatabase : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_tmp;
    // Shared with the stores that freshRun() makes, so a password saved in one run is found by the
    // next. init() makes a new one, so nothing passes from test to test.
    std::shared_ptr<FakeCredentialStore> m_credentials;
    // Two levels below m_tmp. init() does not make it, because the first-start test expects the
    // store to create it.
    QString m_dir;

    QString dbPath() const { return m_dir + QStringLiteral("/convolo.db"); }

    // A store as a new run of the console finds it.
    DBManager *freshRun() { return TestEnv::freshStore(m_dir, m_credentials); }

    // Reads the file itself, past the manager, so it shows what is stored and not what the manager
    // remembers.
    QList<QVariantMap> settingsRows() {
        return SqliteProbe::rows(dbPath(), QStringLiteral("SELECT * FROM user_settings"));
    }

    // Replaces the whole content under the same path. A failed check marks the test as failed but
    // returns from this helper only.
    static void writeFile(const QString &path, const QByteArray &bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
    }

    // A missing file, one that cannot be opened and a directory of that name all give an empty
    // array, so contents can be compared before and after even where there is no file.
    static QByteArray readFile(const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The pattern also matches a log set aside with its database, such as a name ending in "-wal".
    // A test that counts databases has to filter those out.
    QStringList asideFiles() const {
        return QDir(m_dir).entryList({QStringLiteral("convolo.db.corrupt-*")}, QDir::Files,
                                     QDir::Name);
    }

private slots:
    void init() {
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
        // Reachable for an ordinary user too (the read-only cases).
        QFile::setPermissions(m_tmp->path(), QFile::ReadOwner | QFile::WriteOwner |
                                                 QFile::ExeOwner | QFile::ReadOther |
                                                 QFile::ExeOther);
        m_dir = m_tmp->path() + QStringLiteral("/data/convolo-mobile");
        m_credentials = std::make_shared<FakeCredentialStore>();
        // Comes last, because it passes both the folder and the credential store on.
        freshRun();
    }

    void cleanup() {
        // Before the connection check and the removal of the folder, since the manager may still
        // have queued work or an open file.
        TestEnv::resetSingletons();
        // Whatever the case did, no connection to the file is left behind.
        QCOMPARE(QSqlDatabase::connectionNames(), QStringList());
        // The read-only cases take the write permission away, and without it the files inside
        // could not be removed. Where the folder does not exist, the call just fails.
        QFile::setPermissions(m_dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_tmp.reset();
    }

    void firstStartMakesTheFileWithDefaults() {
        // Pointing the store at a folder creates nothing yet; the first settings call does.
        QVERIFY(!QFile::exists(m_dir));
        UserSettings *settings = ConvoloManager::userSettings();

        QVERIFY(QFile::exists(dbPath()));
        QCOMPARE(SqliteProbe::tables(dbPath()), (QStringList{"user_settings", "visitor_chats"}));
        // Compared as whole lists, so a column that is added, renamed, moved or declared with
        // another type fails here.
        QCOMPARE(
            SqliteProbe::columns(dbPath(), QStringLiteral("user_settings")),
            (QStringList{"id INTEGER", "server_url TEXT", "server_path TEXT", "account_name TEXT",
                         "user_name TEXT", "password TEXT", "auto_re_connect NUMERIC",
                         "skip_login_dialog NUMERIC", "save_password NUMERIC",
                         "visitor_tracking_interval NUMERIC", "chat_timer_interval NUMERIC",
                         "user_timer_interval NUMERIC", "sound_alert_on_new_chat_request NUMERIC",
                         "sound_alert_on_new_msg_arrived NUMERIC", "screen_light NUMERIC",
                         "lang_code TEXT"}));
        QCOMPARE(SqliteProbe::columns(dbPath(), QStringLiteral("visitor_chats")),
                 (QStringList{"id INTEGER", "visitor_id NUMERIC", "new_message_arrived NUMERIC"}));

        // Read without a flush: the default row has to be in the file when userSettings() returns.
        // typeof() gives the storage class, which a NUMERIC column does not guarantee, as it also
        // accepts text it cannot convert.
        const QList<QVariantMap> rows = SqliteProbe::rows(
            dbPath(), QStringLiteral("SELECT id, server_url, server_path, account_name, "
                                     "user_name, password, typeof(password) AS password_type, "
                                     "auto_re_connect, skip_login_dialog, save_password, "
                                     "visitor_tracking_interval, chat_timer_interval, "
                                     "user_timer_interval, sound_alert_on_new_chat_request, "
                                     "sound_alert_on_new_msg_arrived, screen_light, lang_code, "
                                     "typeof(screen_light) AS flag_type, "
                                     "typeof(chat_timer_interval) AS interval_type "
                                     "FROM user_settings"));
        QCOMPARE(rows.size(), 1);
        const QVariantMap expected{
            {"id", 1},
            {"server_url", ""},
            {"server_path", ""},
            {"account_name", ""},
            {"user_name", ""},
            {"password", ""},
            {"password_type", "text"},
            {"auto_re_connect", 0},
            {"skip_login_dialog", 0},
            {"save_password", 0},
            {"visitor_tracking_interval", 15000},
            {"chat_timer_interval", 10000},
            {"user_timer_interval", 15000},
            {"sound_alert_on_new_chat_request", 1},
            {"sound_alert_on_new_msg_arrived", 1},
            {"screen_light", 1},
            {"lang_code", "en"},
            {"flag_type", "integer"},
            {"interval_type", "integer"},
        };
        // Both sides are compared as strings, since the expected map mixes numbers and text. That
        // would hide a number stored as text, hence the typeof() columns checked alongside.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(rows.first().value(it.key()).toString(), it->toString());
        QCOMPARE(settings->id(), 1);

        // A save later in the same run changes that row.
        settings->setServerURL(QStringLiteral("http://chat.example/"));
        DBManager::getInstance()->updateUserSettings(settings);
        DBManager::getInstance()->flush();
        const QList<QVariantMap> after = settingsRows();
        // Still one row with id 1, so the save changed the row that was made at the start and did
        // not add another.
        QCOMPARE(after.size(), 1);
        QCOMPARE(after.first().value("id").toInt(), 1);
        QCOMPARE(after.first().value("server_url").toString(),
                 QStringLiteral("http://chat.example/"));
    }

    void savingTwiceKeepsOneRowWithTheLatestValues() {
        UserSettings *settings = ConvoloManager::userSettings();
        DBManager *db = DBManager::getInstance();
        settings->setAccountName(QStringLiteral("first"));
        settings->setChatTimerInterval(5000);
        db->updateUserSettings(settings);
        // The record changes while the first save may still be waiting in the queue. The test
        // wants the values of the last save, whichever state the first one writes.
        settings->setAccountName(QStringLiteral("second"));
        settings->setChatTimerInterval(7000);
        settings->setScreenLightFlag(false);
        settings->setSelectedLanguageCode(QStringLiteral("pt"));
        db->updateUserSettings(settings);

        // Needs no flush: both saves go to the row that exists already, so the count is one
        // before, between and after them.
        QCOMPARE(settingsRows().size(), 1);
        // The next run reads them back, and inserts nothing.
        freshRun();
        UserSettings *again = ConvoloManager::userSettings();
        QCOMPARE(again->id(), 1);
        QCOMPARE(again->accountName(), QStringLiteral("second"));
        QCOMPARE(again->chatTimerInterval(), 7000u);
        QVERIFY(!again->screenLightFlag());
        QCOMPARE(again->selectedLanguageCode(), QStringLiteral("pt"));
        QCOMPARE(settingsRows().size(), 1);
    }

    void updateOfAnUnknownRowChangesNothing() {
        // Makes the tables and row 1, so the update below finds a table but no row with id 42.
        ConvoloManager::userSettings();
        UserSettings stray;
        stray.setId(42);
        stray.setAccountName(QStringLiteral("stray"));
        // With the flag on and a password set, a store that wrote the credential without looking
        // for the row would leave an entry, which the last check would find.
        stray.setSavePasswordFlag(true);
        stray.setPassword(QStringLiteral("stray-secret"));
        DBManager::getInstance()->updateUserSettings(&stray);

        const QList<QVariantMap> rows = settingsRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value("id").toInt(), 1);
        QCOMPARE(rows.first().value("account_name").toString(), QString(""));
        // No row, so no saved password either.
        QVERIFY(m_credentials->entries.isEmpty());
    }

    // These values would come back changed or break the statement if they were pasted into SQL
    // text, taken for placeholders, trimmed or converted to a narrower character set.
    void valuesRoundTrip_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("apostrophe") << "O'Brien's";
        QTest::newRow("quotation marks") << "say \"hi\"";
        QTest::newRow("statement text") << "x'); DROP TABLE user_settings; --";
        QTest::newRow("placeholder marks") << "? :id @a $b";
        QTest::newRow("blanks kept") << "  two  spaces  ";
        QTest::newRow("unicode") << QStringLiteral("Jos\u00e9 \u4e2d\u6587 \U0001F600");
        QTest::newRow("backslash and percent") << "C:\\path\\%20";
    }
    void valuesRoundTrip() {
        QFETCH(QString, value);
        UserSettings *settings = ConvoloManager::userSettings();
        // The suffix makes the URL differ from the other fields, so that it cannot be swapped with
        // the path unnoticed.
        settings->setServerURL(value + QStringLiteral("/url"));
        settings->setServerPath(value);
        settings->setAccountName(value);
        settings->setUsername(value);
        settings->setSavePasswordFlag(true);
        settings->setPassword(value);
        DBManager::getInstance()->updateUserSettings(settings);

        // Both tables are still there after the value that contains a DROP TABLE statement, so it
        // was stored as plain text.
        QCOMPARE(SqliteProbe::tables(dbPath()), (QStringList{"user_settings", "visitor_chats"}));
        QCOMPARE(settingsRows().first().value("password").toString(), QString(""));

        // The column is empty by now, so the password read below can come only from the credential
        // store, which outlives the restart.
        freshRun();
        UserSettings *again = ConvoloManager::userSettings();
        QCOMPARE(again->serverURL(), value + QStringLiteral("/url"));
        QCOMPARE(again->serverPath(), value);
        QCOMPARE(again->accountName(), value);
        QCOMPARE(again->username(), value);
        QCOMPARE(again->password(), value);
    }

    // Flags as 1 or 0 and intervals as whole numbers, whatever the record holds.
    void flagsAndIntervalsAreStoredAsNumbers() {
        UserSettings *settings = ConvoloManager::userSettings();
        settings->setAutoReconnectFlag(true);
        settings->setSkipLoginDialogFlag(true);
        settings->setSoundAlertOnNewChatRequestFlag(false);
        // The largest unsigned 32-bit number. Passed through a signed 32-bit integer it would turn
        // into -1, so the row is compared as a 64-bit number.
        settings->setVisitorTrackingTimerInterval(4294967295u);
        settings->setUserTimerInterval(1);
        DBManager::getInstance()->updateUserSettings(settings);
        DBManager::getInstance()->flush();

        const QVariantMap row =
            SqliteProbe::rows(dbPath(),
                              QStringLiteral("SELECT typeof(auto_re_connect) AS t1, "
                                             "typeof(visitor_tracking_interval) AS t2, "
                                             "auto_re_connect, skip_login_dialog, "
                                             "sound_alert_on_new_chat_request, "
                                             "visitor_tracking_interval, user_timer_interval "
                                             "FROM user_settings"))
                .value(0);
        QCOMPARE(row.value("t1").toString(), QStringLiteral("integer"));
        QCOMPARE(row.value("t2").toString(), QStringLiteral("integer"));
        QCOMPARE(row.value("auto_re_connect").toLongLong(), 1);
        QCOMPARE(row.value("skip_login_dialog").toLongLong(), 1);
        QCOMPARE(row.value("sound_alert_on_new_chat_request").toLongLong(), 0);
        QCOMPARE(row.value("visitor_tracking_interval").toLongLong(), 4294967295LL);

        // After the restart the two extremes part: 4294967295 comes back unchanged, while 1 is
        // below 1000 and comes back as 15000.
        freshRun();
        UserSettings *again = ConvoloManager::userSettings();
        QVERIFY(again->autoReconnectFlag());
        QVERIFY(!again->soundAlertOnNewChatRequestFlag());
        QCOMPARE(again->visitorTrackingTimerInterval(), 4294967295u);
        // Under a second it would fire on every pass of the event loop: read as the default.
        QCOMPARE(again->userTimerInterval(), 15000u);
    }

    // A file of an earlier version may hold several rows: the first one returned serves.
    // A row whose id is 0 or below (a file written by hand) is still the row that was read:
    // what the operator saves goes into it.
    void rowWithAnOddIdIsSaved_data() {
        // Neither id may be taken as a sign that the record has no row yet; a save that did so
        // would insert a second row or lose the change.
        QTest::addColumn<int>("id");
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -5;
    }
    void rowWithAnOddIdIsSaved() {
        QFETCH(int, id);
        ConvoloManager::userSettings();
        // The default row must have landed, and the store must be done with the file, before
        // another connection changes the id.
        DBManager::getInstance()->flush();
        QVERIFY(SqliteProbe::exec(dbPath(),
                                  {QStringLiteral("UPDATE user_settings SET id = %1").arg(id)}));
        freshRun();
        UserSettings *settings = ConvoloManager::userSettings();
        QCOMPARE(settings->id(), id);
        settings->setAccountName(QStringLiteral("kept"));
        DBManager::getInstance()->updateUserSettings(settings);
        DBManager::getInstance()->flush();

        freshRun();
        QCOMPARE(ConvoloManager::userSettings()->id(), id);
        QCOMPARE(ConvoloManager::userSettings()->accountName(), QStringLiteral("kept"));
        // One row after two restarts: the odd id was neither overlooked, which would add a default
        // row, nor replaced by a new one.
        QCOMPARE(settingsRows().size(), 1);
    }

    void firstRowServes() {
        QVERIFY(QDir().mkpath(m_dir));
        ConvoloManager::userSettings();
        // Row 7 is inserted first and row 1 changed after it. Row 1 is still expected, so neither
        // the highest id nor the newest insert decides.
        QVERIFY(SqliteProbe::exec(
            dbPath(), {QStringLiteral("INSERT INTO user_settings (id, account_name) VALUES "
                                      "(7, 'seventh')"),
                       QStringLiteral("UPDATE user_settings SET account_name = 'first' "
                                      "WHERE id = 1")}));
        freshRun();
        QCOMPARE(ConvoloManager::userSettings()->id(), 1);
        QCOMPARE(ConvoloManager::userSettings()->accountName(), QStringLiteral("first"));
    }

    void newMessageFlags_data() {
        // The steps are words separated by single blanks; newMessageFlags() splits them and takes
        // the chat id from the second word.
        QTest::addColumn<QStringList>("steps"); // "set <id> <value>", "delete <id>" or "all"
        QTest::addColumn<qint64>("chat");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<QVariantList>("stored"); // new_message_arrived of that chat's rows

        QTest::newRow("1 then 0") << QStringList{"set 5 1", "set 5 0"} << qint64(5) << false
                                  << QVariantList{0};
        QTest::newRow("0 then 1") << QStringList{"set 5 0", "set 5 1"} << qint64(5) << true
                                  << QVariantList{1};
        QTest::newRow("1") << QStringList{"set 5 1"} << qint64(5) << true << QVariantList{1};
        QTest::newRow("1 twice") << QStringList{"set 5 1", "set 5 1"} << qint64(5) << true
                                 << QVariantList{1};
        QTest::newRow("1 then deleted")
            << QStringList{"set 5 1", "delete 5"} << qint64(5) << false << QVariantList{};
        // Chat 6 is asked about while only chat 5 has a row, so a missing row has to read as not
        // flagged.
        QTest::newRow("never written")
            << QStringList{"set 5 1"} << qint64(6) << false << QVariantList{};
        QTest::newRow("delete of another chat") << QStringList{"set 5 1", "set 6 1", "delete 6"}
                                                << qint64(5) << true << QVariantList{1};
        QTest::newRow("delete of nothing")
            << QStringList{"delete 5"} << qint64(5) << false << QVariantList{};
        QTest::newRow("1, then all deleted") << QStringList{"set 5 1", "set 6 1", "delete all"}
                                             << qint64(5) << false << QVariantList{};
        // Nothing flagged there: the row may stay.
        QTest::newRow("0, then all deleted")
            << QStringList{"set 5 0", "delete all"} << qint64(5) << false << QVariantList{0};
        QTest::newRow("all deleted, then 1") << QStringList{"set 5 1", "delete all", "set 5 1"}
                                             << qint64(5) << true << QVariantList{1};
        // The flag is a yes or no: 7 goes in and the row holds 1.
        QTest::newRow("any other value is stored as 1")
            << QStringList{"set 5 7"} << qint64(5) << true << QVariantList{1};
        // This id is 2 to the power of 53 plus 1, the first whole number a double cannot hold.
        // Passed through a double it would become 9007199254740992 and miss its row.
        QTest::newRow("large session id") << QStringList{"set 9007199254740993 1"}
                                          << qint64(9007199254740993LL) << true << QVariantList{1};
    }
    void newMessageFlags() {
        QFETCH(QStringList, steps);
        QFETCH(qint64, chat);
        QFETCH(bool, expected);
        QFETCH(QVariantList, stored);

        // The first operation of every run creates the tables.
        ConvoloManager::userSettings();
        DBManager *db = DBManager::getInstance();
        for (const QString &step : steps) {
            const QStringList part = step.split(QLatin1Char(' '));
            if (part.at(0) == QLatin1String("set"))
                db->insertNewMsgArrivedForVisitor(part.at(1).toLongLong(), part.at(2).toInt());
            else if (part.at(1) == QLatin1String("all"))
                db->deleteAllNewMsgArrived();
            else
                db->deleteNewMsgArrivedForVisitor(part.at(1).toLongLong());
        }
        // The read takes its turn behind the queued writes, so the file can be probed below
        // without a flush.
        QCOMPARE(db->getNewMsgArrivedForVisitor(chat), expected);

        // Collects all rows of the chat, so a write that added a row instead of replacing the old
        // one would give {1, 1} for "1 twice" and fail.
        QVariantList actual;
        for (const QVariantMap &row :
             SqliteProbe::rows(dbPath(),
                               QStringLiteral("SELECT new_message_arrived FROM visitor_chats WHERE "
                                              "visitor_id = ?"),
                               {chat}))
            actual << row.value("new_message_arrived").toInt();
        QCOMPARE(actual, stored);

        // Kept across runs.
        freshRun();
        QCOMPARE(DBManager::getInstance()->getNewMsgArrivedForVisitor(chat), expected);
    }

    // The read of many chats at once finds what the read of each alone finds, from the file and
    // as remembered since a read, through the store's own writes and a damaged file; a write
    // from outside is seen by the next read of the file alone, and a write the file refused is
    // remembered as the run meant it.
    void newMessageFlagsOfManyChats_data() {
        // "set <id> <value>", "delete <id>", "read" (from the file), "refuse" (writes fail from
        // then on), "damage" (the file overwritten), "outside <id>" (a flag 1 written by
        // another program), "clear" (every flag removed)
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<qint64>>("asked");
        QTest::addColumn<QList<qint64>>("unseen"); // flagged, but not as remembered
        QTest::addColumn<QList<qint64>>("kept");   // remembered, but not flagged in the file

        QTest::newRow("none asked")
            << QStringList{"set 5 1"} << QList<qint64>{} << QList<qint64>{} << QList<qint64>{};
        // Chat 5 is flagged, 6 has a stored 0, 7 was deleted and 8 has no row, so the answer is
        // {5}.
        QTest::newRow("mixed") << QStringList{"set 5 1", "set 6 0", "set 7 1", "delete 7"}
                               << QList<qint64>{5, 6, 7, 8} << QList<qint64>{} << QList<qint64>{};
        // The answer is a set, so chat 5 appears in it once although it is asked about twice.
        QTest::newRow("asked twice") << QStringList{"set 5 1"} << QList<qint64>{5, 5, 6}
                                     << QList<qint64>{} << QList<qint64>{};
        // Neighbouring ids that a double cannot tell apart: 9007199254740993 would round to
        // 9007199254740992, and the flag of the first would then show up on the second.
        QTest::newRow("large session ids")
            << QStringList{"set 9007199254740993 1", "set 9007199254740992 0"}
            << QList<qint64>{9007199254740993LL, 9007199254740992LL, 9007199254740994LL}
            << QList<qint64>{} << QList<qint64>{};
        QStringList many;
        QList<qint64> manyAsked;
        // Ids divisible by 7 get a row, 171 in all, with 1 for odd and 0 for even ones: chat 7 is
        // flagged, 14 holds a 0. The other ids are asked about without a row. 1,200 ids are more
        // than the 999 bound values that many SQLite builds allow in one statement.
        for (qint64 id = 1; id <= 1200; ++id) {
            if (id % 7 == 0)
                many << QStringLiteral("set %1 %2").arg(id).arg(id % 2);
            manyAsked << id;
        }
        QTest::newRow("1,200 chats") << many << manyAsked << QList<qint64>{} << QList<qint64>{};
        // The read finds {5, 7}. Setting 6, clearing 5 and deleting 7 leaves {6}, and the
        // remembered flags have to follow these writes without another look at the file.
        QTest::newRow("written after a read")
            << QStringList{"set 5 1", "set 7 1", "read", "set 6 1", "set 5 0", "delete 7"}
            << QList<qint64>{5, 6, 7, 8} << QList<qint64>{} << QList<qint64>{};
        // After the read the memory holds {5}. The file refuses both later writes and keeps {5},
        // while the run meant 5 off and 6 on, so {6} is remembered. Hence 5 counts as unseen and 6
        // as kept.
        QTest::newRow("a write that failed after a read")
            << QStringList{"set 5 1", "read", "refuse", "set 5 0", "set 6 1"} << QList<qint64>{5, 6}
            << QList<qint64>{5} << QList<qint64>{6};
        // No fixed answer is written down. The expected set is read from the store after the
        // damage, and the remembered flags have to agree with it.
        QTest::newRow("damaged after a read")
            << QStringList{"set 5 1", "read", "damage"} << QList<qint64>{5} << QList<qint64>{}
            << QList<qint64>{};
        // The file holds {5, 6} but the store remembers only {5}, as it has no way to learn of the
        // outside write before it reads the file again.
        QTest::newRow("written from outside after a read")
            << QStringList{"set 5 1", "read", "outside 6"} << QList<qint64>{5, 6}
            << QList<qint64>{6} << QList<qint64>{};
        QTest::newRow("all removed, then one set")
            << QStringList{"set 5 1", "set 6 1", "set 8 0", "clear", "set 7 1"}
            << QList<qint64>{5, 6, 7, 8} << QList<qint64>{} << QList<qint64>{};
        // The set after the read reaches both the file and the memory, and the removal has to
        // empty both.
        QTest::newRow("all removed after a read")
            << QStringList{"set 5 1", "read", "set 6 1", "clear"} << QList<qint64>{5, 6}
            << QList<qint64>{} << QList<qint64>{};
        // What another program wrote is not known to the store, so it stays.
        QTest::newRow("all removed after a write from outside")
            << QStringList{"set 5 1", "read", "outside 6", "clear"} << QList<qint64>{5, 6}
            << QList<qint64>{6} << QList<qint64>{};
    }
    void newMessageFlagsOfManyChats() {
        QFETCH(QStringList, steps);
        QFETCH(QList<qint64>, asked);
        QFETCH(QList<qint64>, unseen);
        QFETCH(QList<qint64>, kept);

        ConvoloManager::userSettings();
        DBManager *db = DBManager::getInstance();
        for (const QString &step : steps) {
            const QStringList part = step.split(QLatin1Char(' '));
            const QString &what = part.at(0);
            // The steps that change the file from outside come after the writes before them.
            if (what != QLatin1String("set") && what != QLatin1String("delete"))
                db->flush();
            // The read step asks about chat 1 alone, which no step list with a read sets. Its
            // answer is dropped, because the step counts only for what the store remembers from
            // it.
            if (what == QLatin1String("set"))
                db->insertNewMsgArrivedForVisitor(part.at(1).toLongLong(), part.at(2).toInt());
            else if (what == QLatin1String("delete"))
                db->deleteNewMsgArrivedForVisitor(part.at(1).toLongLong());
            else if (what == QLatin1String("read"))
                db->newMsgArrivedAmong({1});
            else if (what == QLatin1String("clear"))
                db->deleteAllNewMsgArrived();
            else if (what == QLatin1String("refuse"))
                QVERIFY(SqliteProbe::exec(
                    dbPath(), {QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON "
                                              "visitor_chats BEGIN SELECT RAISE(ABORT, 'no'); "
                                              "END")}));
            else if (what == QLatin1String("damage"))
                writeFile(dbPath(), kGarbage.toUtf8());
            else
                QVERIFY(SqliteProbe::exec(dbPath(),
                                          {QStringLiteral("INSERT INTO visitor_chats (visitor_id, "
                                                          "new_message_arrived) VALUES (%1, 1)")
                                               .arg(part.at(1))}));
        }
        // Built from single reads, the reference for the reads of many. These must leave the
        // remembered flags as they are: with the outside write, chat 6 is found here and still has
        // to be missing from the first answer below.
        QSet<qint64> expected;
        for (const qint64 id : asked) {
            if (db->getNewMsgArrivedForVisitor(id))
                expected.insert(id);
        }
        // Turns the file's answer into the remembered one. For the failed write, {5} without the
        // unseen 5 and with the kept 6 gives {6}.
        QSet<qint64> remembered = expected;
        for (const qint64 id : unseen)
            remembered.remove(id);
        for (const qint64 id : kept)
            remembered.insert(id);
        // The order of these three calls matters. The remembered flags are asked for before
        // anything reads the whole file again; the second call reads it and brings the memory in
        // line, so the third gives the file's answer too.
        QCOMPARE(db->newMsgArrivedAmong(asked, DBManager::Flags::Remembered), remembered);
        QCOMPARE(db->newMsgArrivedAmong(asked), expected);
        QCOMPARE(db->newMsgArrivedAmong(asked, DBManager::Flags::Remembered), expected);
        // Nothing asked waits for nothing: the writes queued above may still be under way.
        db->flush();
        QCOMPARE(QSqlDatabase::connectionNames(), QStringList());
    }

    // A flag write that fails halfway leaves the flag stored before, not no flag at all.
    void failedFlagWriteKeepsTheStoredFlag() {
        ConvoloManager::userSettings();
        DBManager *db = DBManager::getInstance();
        db->insertNewMsgArrivedForVisitor(5, 1);
        // The 1 has to be stored before the trigger exists, or the trigger would refuse it as
        // well.
        db->flush();
        // A BEFORE INSERT trigger lets a delete through. A write that removes the old row and then
        // inserts the new one stops halfway, and only a rollback of both steps leaves the 1 in
        // place.
        QVERIFY(SqliteProbe::exec(
            dbPath(), {QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON visitor_chats "
                                      "BEGIN SELECT RAISE(ABORT, 'disk said no'); END")}));

        db->insertNewMsgArrivedForVisitor(5, 0);
        db->flush();

        const QList<QVariantMap> rows = SqliteProbe::rows(
            dbPath(), QStringLiteral("SELECT new_message_arrived FROM visitor_chats"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value("new_message_arrived").toInt(), 1);
        // A lost row would read as false, so this tells a flag that was kept from one that was
        // dropped.
        QVERIFY(db->getNewMsgArrivedForVisitor(5));
    }

    void noConnectionLeftOpen_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("operation");
        // Four situations with eight operations give 32 rows, named like "healthy:
        // getUserSettings". The strings are also the keys of the two chains of conditions in the
        // test, so both places have to change together.
        const QStringList situations{"healthy", "file without tables", "damaged file",
                                     "directory blocked by a file"};
        const QStringList operations{"getUserSettings",
                                     "insertUserSettings",
                                     "updateUserSettings",
                                     "insertNewMsgArrivedForVisitor",
                                     "deleteNewMsgArrivedForVisitor",
                                     "getNewMsgArrivedForVisitor",
                                     "newMsgArrivedAmong",
                                     "newMsgArrivedAmong, remembered"};
        for (const QString &s : situations)
            for (const QString &o : operations)
                QTest::newRow(qPrintable(s + QStringLiteral(": ") + o)) << s << o;
    }
    void noConnectionLeftOpen() {
        QFETCH(QString, situation);
        QFETCH(QString, operation);

        QVERIFY(QDir().mkpath(m_dir));
        if (situation == QLatin1String("healthy")) {
            // The first run makes the file and its row; the restart then lets the operation under
            // test be the first to open it.
            ConvoloManager::userSettings();
            freshRun();
        } else if (situation == QLatin1String("file without tables")) {
            // SQLite takes a file of zero bytes as a valid empty database, so opening it works and
            // only the tables are lacking.
            writeFile(dbPath(), {});
        } else if (situation == QLatin1String("damaged file")) {
            writeFile(dbPath(), kGarbage.toUtf8());
        } else {
            // The folder gives way to a file of the same name, so neither the folder nor a
            // database in it can be made.
            QVERIFY(QDir(m_dir).removeRecursively());
            writeFile(m_tmp->path() + QStringLiteral("/data/convolo-mobile"), "a file");
        }
        // Nothing is open beforehand, so a connection found at the end was left by the operation.
        QCOMPARE(QSqlDatabase::connectionNames(), QStringList());

        DBManager *db = DBManager::getInstance();
        UserSettings record;
        // The id of the default row, so that the update finds its row in the healthy case.
        record.setId(1);
        if (operation == QLatin1String("getUserSettings"))
            delete db->getUserSettings();
        else if (operation == QLatin1String("insertUserSettings"))
            db->insertUserSettings(&record);
        else if (operation == QLatin1String("updateUserSettings"))
            db->updateUserSettings(&record);
        else if (operation == QLatin1String("insertNewMsgArrivedForVisitor"))
            db->insertNewMsgArrivedForVisitor(3, 1);
        else if (operation == QLatin1String("deleteNewMsgArrivedForVisitor"))
            db->deleteNewMsgArrivedForVisitor(3);
        else if (operation == QLatin1String("getNewMsgArrivedForVisitor"))
            db->getNewMsgArrivedForVisitor(3);
        else if (operation == QLatin1String("newMsgArrivedAmong"))
            db->newMsgArrivedAmong({3, 4});
        else
            db->newMsgArrivedAmong({3, 4}, DBManager::Flags::Remembered);
        // Once it has run (queued writes run on the store's thread).
        db->flush();

        QCOMPARE(QSqlDatabase::connectionNames(), QStringList());
    }

    void damagedFileIsSetAsideAndAFreshOneMade_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("withLog");
        QTest::newRow("text file") << kGarbage.toUtf8() << false;
        QTest::newRow("random bytes") << QByteArray(8192, '\xa5') << false;
        // The 15 letters and the zero byte are the genuine 16-byte header string, and 4,080 more
        // bytes fill a page of 4,096. The file therefore looks like a database at first and turns
        // out damaged only in what follows.
        QTest::newRow("damaged header with its write-ahead log")
            << QByteArray("SQLite format 3").append('\0').append(QByteArray(4080, '\xff')) << true;
    }
    void damagedFileIsSetAsideAndAFreshOneMade() {
        QFETCH(QByteArray, content);
        QFETCH(bool, withLog);
        QVERIFY(QDir().mkpath(m_dir));
        writeFile(dbPath(), content);
        if (withLog)
            writeFile(dbPath() + QStringLiteral("-wal"), "log of the damaged file");

        // Set up before the first settings call, because that call finds the damage and reports
        // it.
        QSignalSpy told(DBManager::getInstance(), &DBManager::storageProblem);
        UserSettings *settings = ConvoloManager::userSettings();

        // Set aside, byte for byte, and never in place of the file.
        const QStringList aside = asideFiles().filter(QRegularExpression(QStringLiteral("\\d$")));
        QCOMPARE(aside.size(), 1);
        QVERIFY(aside.first().contains(
            QRegularExpression(QStringLiteral("^convolo\\.db\\.corrupt-\\d{8}-\\d{6}$"))));
        QCOMPARE(readFile(m_dir + QLatin1Char('/') + aside.first()), content);
        // A log left by the damaged file never ends up beside the fresh one (SQLite drops one
        // it cannot use; one it keeps goes aside with the file).
        if (withLog &&
            QFile::exists(m_dir + QLatin1Char('/') + aside.first() + QStringLiteral("-wal")))
            QCOMPARE(readFile(m_dir + QLatin1Char('/') + aside.first() + QStringLiteral("-wal")),
                     QByteArray("log of the damaged file"));
        // Holds whether the log is gone or a new one has been made: a fresh database must not be
        // opened beside the old log.
        QVERIFY(readFile(dbPath() + QStringLiteral("-wal")) != "log of the damaged file");

        // The fresh file holds the default row, and the operator heard of it once.
        QCOMPARE(settings->id(), 1);
        QCOMPARE(SqliteProbe::tables(dbPath()), (QStringList{"user_settings", "visitor_chats"}));
        QCOMPARE(settingsRows().size(), 1);
        QCOMPARE(told.size(), 1);
        // The message has to name the file that was set aside, so that the operator can find it.
        QVERIFY(told.first().first().toString().contains(aside.first()));

        // The fresh file works like any other, and using it brings no second message.
        DBManager::getInstance()->insertNewMsgArrivedForVisitor(4, 1);
        QVERIFY(DBManager::getInstance()->getNewMsgArrivedForVisitor(4));
        QCOMPARE(told.size(), 1);
    }

    // A second damaged file in quick succession gets a name of its own.
    void damagedFilesNeverReplaceEachOther() {
        QVERIFY(QDir().mkpath(m_dir));
        // Both contents are long enough to be told apart from an empty file and differ in text, so
        // the files set aside can be matched by content.
        const QByteArray first = "first damaged file " + QByteArray(4096, 'a');
        const QByteArray second = "second damaged file " + QByteArray(4096, 'b');
        writeFile(dbPath(), first);
        freshRun();
        // A read is enough to find the damage; the record it returns belongs to the caller and is
        // dropped.
        delete DBManager::getInstance()->getUserSettings();
        writeFile(dbPath(), second);
        freshRun();
        delete DBManager::getInstance()->getUserSettings();

        // Contents are compared and not names, because two files set aside within the same second
        // cannot both have the plain time stamp as their name.
        QList<QByteArray> kept;
        for (const QString &name : asideFiles())
            kept << readFile(m_dir + QLatin1Char('/') + name);
        QCOMPARE(kept.size(), 2);
        QVERIFY(kept.contains(first));
        QVERIFY(kept.contains(second));
    }

    // Damage found while saving: the record in memory goes into the fresh file under its id.
    void damageFoundOnSaveKeepsTheRecord() {
        UserSettings *settings = ConvoloManager::userSettings();
        // Changed in memory only and not saved before the damage, so "acme" in the fresh file can
        // have come from nowhere but the record being saved.
        settings->setAccountName(QStringLiteral("acme"));
        writeFile(dbPath(), kGarbage.toUtf8());
        QSignalSpy told(DBManager::getInstance(), &DBManager::storageProblem);

        DBManager::getInstance()->updateUserSettings(settings);
        DBManager::getInstance()->flush();

        QCOMPARE(asideFiles().size(), 1);
        QCOMPARE(told.size(), 1);
        // Restarted so that the values are read from the fresh file. Id 1 shows that the record
        // kept its id there.
        freshRun();
        QCOMPARE(ConvoloManager::userSettings()->id(), 1);
        QCOMPARE(ConvoloManager::userSettings()->accountName(), QStringLiteral("acme"));
    }

    // Damage first found by a flag write in the middle of a run: the fresh file holds the
    // settings and flags as this run stored them, so a later save lands and the next run has it.
    void damageFoundByAFlagWriteKeepsTheSettings() {
        UserSettings *settings = ConvoloManager::userSettings();
        DBManager *db = DBManager::getInstance();
        settings->setAccountName(QStringLiteral("acme"));
        settings->setChatTimerInterval(4000);
        db->updateUserSettings(settings);
        db->insertNewMsgArrivedForVisitor(4, 1);
        // Settings and flag have to be stored before the file is overwritten; a write still in the
        // queue would be the one to find the damage, in place of the flag write below.
        db->flush();
        writeFile(dbPath(), kGarbage.toUtf8());
        QSignalSpy told(db, &DBManager::storageProblem);

        // This call carries only a chat id and a flag, so the settings found in the fresh file
        // below must come from what the store kept of the earlier save.
        db->insertNewMsgArrivedForVisitor(5, 1);
        db->flush();
        QCOMPARE(asideFiles().size(), 1);
        QCOMPARE(told.size(), 1);
        const QList<QVariantMap> rows = settingsRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value("id").toInt(), 1);
        QCOMPARE(rows.first().value("account_name").toString(), QStringLiteral("acme"));
        QCOMPARE(rows.first().value("password").toString(), QString(""));

        // Saved after the damage: the row is there to take it.
        settings->setUsername(QStringLiteral("ann"));
        // Without a row with id 1 in the fresh file, this update would change nothing and the name
        // would be lost at the restart.
        db->updateUserSettings(settings);
        freshRun();
        UserSettings *again = ConvoloManager::userSettings();
        QCOMPARE(again->id(), 1);
        QCOMPARE(again->accountName(), QStringLiteral("acme"));
        QCOMPARE(again->username(), QStringLiteral("ann"));
        QCOMPARE(again->chatTimerInterval(), 4000u);
        // Flag 4 was stored before the damage, flag 5 by the write that found it, and 6 was not
        // set at all.
        QCOMPARE(DBManager::getInstance()->newMsgArrivedAmong({4, 5, 6}), (QSet<qint64>{4, 5}));
        QCOMPARE(settingsRows().size(), 1);
    }

    // An interval under a second in the file would fire its timer on every pass of the event
    // loop: it is read as the field's default.
    void shortIntervalsReadAsTheDefault_data() {
        QTest::addColumn<QString>("stored"); // an SQL value
        QTest::addColumn<bool>("kept");
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("NULL") << "NULL" << false;
        QTest::newRow("negative") << "-5000" << false;
        // The limit is 1000 with nothing rounded up: 999.9 still counts as too short.
        QTest::newRow("just under a second") << "999.9" << false;
        QTest::newRow("text") << "'soon'" << false;
        // 2 to the power of 32. Cut to 32 bits it is 0, so a check made only on the wide number
        // would let a zero interval through.
        QTest::newRow("wraps to zero") << "4294967296" << false;
        QTest::newRow("one second") << "1000" << true;
        QTest::newRow("a minute") << "60000" << true;
    }
    void shortIntervalsReadAsTheDefault() {
        QFETCH(QString, stored);
        QFETCH(bool, kept);
        ConvoloManager::userSettings();
        DBManager::getInstance()->flush();
        // The value is pasted into the statement and not bound, because NULL and 'soon' have to
        // arrive as SQL literals. All three columns get the same value, while the defaults differ:
        // 15000 for two of them and 10000 for the chat timer.
        QVERIFY(SqliteProbe::exec(
            dbPath(), {QStringLiteral("UPDATE user_settings SET visitor_tracking_interval = %1, "
                                      "user_timer_interval = %1, chat_timer_interval = %1")
                           .arg(stored)}));
        freshRun();
        UserSettings *read = ConvoloManager::userSettings();
        // Used only for the rows that are kept, where "1000" becomes 1000 and "60000" becomes
        // 60000.
        const quint32 value = quint32(stored.toDouble());
        QCOMPARE(read->visitorTrackingTimerInterval(), kept ? value : 15000u);
        QCOMPARE(read->userTimerInterval(), kept ? value : 15000u);
        QCOMPARE(read->chatTimerInterval(), kept ? value : 10000u);
    }

    void unusableStoreIsReportedAndSurvived_data() {
        QTest::addColumn<QString>("situation");
        // True where a saved row can still be read although nothing can be written; the run must
        // then start with that row and not with an empty record.
        QTest::addColumn<bool>("rowReadable");
        QTest::newRow("read-only directory, no file") << "read-only directory" << false;
        QTest::newRow("read-only directory and file") << "read-only file" << true;
        QTest::newRow("directory blocked by a file") << "blocked directory" << false;
        QTest::newRow("database is a directory") << "database is a directory" << false;
    }
    void unusableStoreIsReportedAndSurvived() {
        QFETCH(QString, situation);
        QFETCH(bool, rowReadable);

        QVERIFY(QDir().mkpath(m_dir));
        const QFile::Permissions readOnly =
            QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
        if (situation == QLatin1String("read-only directory")) {
            QVERIFY(QFile::setPermissions(m_dir, readOnly));
        } else if (situation == QLatin1String("read-only file")) {
            // The row is saved and the manager restarted while writing is still possible; the
            // permissions follow last.
            UserSettings *before = ConvoloManager::userSettings();
            before->setAccountName(QStringLiteral("kept"));
            DBManager::getInstance()->updateUserSettings(before);
            freshRun();
            QVERIFY(QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::ReadOther));
            // The folder is closed as well, since SQLite puts its journal files beside the
            // database.
            QVERIFY(QFile::setPermissions(m_dir, readOnly));
        } else if (situation == QLatin1String("blocked directory")) {
            QVERIFY(QDir(m_dir).removeRecursively());
            writeFile(m_dir, "a file where the folder belongs");
            // The path now leads through a plain file, so the folder cannot be created. The store
            // has to start again to take the new path.
            m_dir += QStringLiteral("/inner");
            freshRun();
        } else {
            // A folder takes the database's name, so SQLite cannot open a file there.
            QVERIFY(QDir().mkpath(dbPath()));
        }
        // The state to compare with at the end. Where there is no database file, the bytes are
        // empty before and after.
        const QStringList filesBefore = QDir(m_dir).entryList(QDir::Files | QDir::Hidden);
        const QByteArray bytesBefore = readFile(dbPath());

        QSignalSpy told(DBManager::getInstance(), &DBManager::storageProblem);
        {
            // Lives for this block only. The process must be root again for the checks behind it
            // and for cleanup(), which gives the permissions back.
            AsOrdinaryUser ordinary;
            // Only the read-only cases rest on permissions. The other two block root just as well
            // and run in any case.
            if (!ordinary.bound() && situation.startsWith(QLatin1String("read-only")))
                QSKIP("running as root without the right to act as an ordinary user");
            // The run goes on with the record in memory.
            UserSettings *settings = ConvoloManager::userSettings();
            QCOMPARE(settings->accountName(), rowReadable ? QStringLiteral("kept") : QString());
            settings->setUsername(QStringLiteral("ann"));
            settings->setSavePasswordFlag(true);
            settings->setPassword(QStringLiteral("secret-1"));
            // Two saves and three flag operations, all against the same unusable store, give it
            // several occasions to complain; exactly one message is allowed.
            DBManager *db = DBManager::getInstance();
            db->updateUserSettings(settings);
            db->insertNewMsgArrivedForVisitor(8, 1);
            db->getNewMsgArrivedForVisitor(8);
            db->deleteNewMsgArrivedForVisitor(8);
            db->updateUserSettings(settings);
            // Inside the scope: the store's thread acts for the same user.
            db->flush();
            // The failed saves must not reach back into the record: user name and password stay as
            // they were entered.
            QCOMPARE(settings->username(), QStringLiteral("ann"));
            QCOMPARE(settings->password(), QStringLiteral("secret-1"));
        }

        // Told once, in words that name the file; nothing written, nothing set aside.
        QCOMPARE(told.size(), 1);
        QVERIFY(told.first().first().toString().contains(QDir::toNativeSeparators(dbPath())));
        // Hidden files are listed too, so a journal or a trial file left behind would be noticed.
        QCOMPARE(QDir(m_dir).entryList(QDir::Files | QDir::Hidden), filesBefore);
        QCOMPARE(readFile(dbPath()), bytesBefore);
        QCOMPARE(asideFiles(), QStringList());
    }

    // The console itself starts on such a store and shows the problem in a panel, once.
    void consoleTellsTheOperatorInAPanel() {
        // removeRecursively() also succeeds when there is nothing to remove. The file then written
        // in its place blocks the parent of the store's folder.
        QVERIFY(QDir(m_tmp->path() + QStringLiteral("/data")).removeRecursively());
        writeFile(m_tmp->path() + QStringLiteral("/data"), "a file where the folder belongs");

        ConvoloMobile *app = ConvoloMobile::instance();
        app->setPlatform(Platform{});
        app->start();
        // The sign-in view comes up in spite of the store, so the problem does not stop the start.
        QVERIFY(qobject_cast<SignInView *>(app->activeView()));
        // Waits with the event loop running, as the panel may open on a later pass and not within
        // start().
        QTRY_COMPARE(app->openCallouts().size(), 1);
        auto *panel = qobject_cast<CustomCallout *>(app->openCallouts().first());
        QVERIFY(panel);
        QCOMPARE(panel->firstViewClass(), QStringLiteral("InformationView"));
        QVERIFY(panel->errorText().contains(QDir::toNativeSeparators(dbPath())));
        QVERIFY(panel->isModal());

        // Another save on the blocked store. The wait lets the event loop run, so a second panel
        // would have time to open before the count is checked again.
        DBManager::getInstance()->updateUserSettings(ConvoloManager::userSettings());
        QTest::qWait(50);
        QCOMPARE(app->openCallouts().size(), 1);
    }
};

// The test class is declared in this source file, so the moc output has to be included after it;
// without that the meta-object code of the class would be missing at link time.
QTEST_MAIN(TestDatabase)
#include "tst_database.moc"
