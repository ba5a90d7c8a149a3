/*
 * Keeps the settings row, the new-message flags and the quick replies in an SQLite file, and the
 * password in a credential store. Calls become jobs for one worker thread, which runs them in
 * queue order; every job has a ticket, and a caller that needs the answer blocks until that ticket
 * is done. Results meant for the event thread go through an outbox that deliver() empties. The
 * worker remembers the settings row and the flagged ids so that it can refill a fresh file when
 * the old one is damaged. Reading the settings also creates their table and the flag table, so on
 * a new file that read must come first.
 */
#include "DBManager.h"

#include "Constants.h"
#include "CredentialStore.h"
#include "UserSettings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMetaProperty>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QThread>
#include <QVariantList>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

namespace {

// The default threshold is critical, so the qCWarning lines below print nothing until logging
// rules enable this category.
Q_LOGGING_CATEGORY(lcDb, "convolo.db", QtCriticalMsg)

DBManager *s_instance = nullptr;

const QString kFileName = QStringLiteral("convolo.db");

// How long a store that has not answered yet goes unremarked before the screen shows it busy.
constexpr std::chrono::milliseconds kBusyAfter(250);

// IF NOT EXISTS leaves an existing table as it is: a column added here would not appear in files
// made earlier.
const QString kCreateUserSettings = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS user_settings ("
    "id INTEGER PRIMARY KEY, server_url TEXT, server_path TEXT, account_name TEXT, "
    "user_name TEXT, password TEXT, auto_re_connect NUMERIC, skip_login_dialog NUMERIC, "
    "save_password NUMERIC, visitor_tracking_interval NUMERIC, chat_timer_interval NUMERIC, "
    "user_timer_interval NUMERIC, sound_alert_on_new_chat_request NUMERIC, "
    "sound_alert_on_new_msg_arrived NUMERIC, screen_light NUMERIC, lang_code TEXT)");
// visitor_id is not unique here, so a flag write deletes the visitor's rows before it inserts one.
const QString kCreateVisitorChats =
    QStringLiteral("CREATE TABLE IF NOT EXISTS visitor_chats ("
                   "id INTEGER PRIMARY KEY, visitor_id NUMERIC, new_message_arrived NUMERIC)");
// createTables() leaves this one out; the quick reply operations run it themselves before they
// touch the table. AUTOINCREMENT keeps the id of a deleted reply from being given to a new one.
const QString kCreateQuickReplies =
    QStringLiteral("CREATE TABLE IF NOT EXISTS quick_replies ("
                   "id INTEGER PRIMARY KEY AUTOINCREMENT, reply_text TEXT NOT NULL)");

// The order must match settingsValues(), because values are bound by position. updateSettingsSql()
// splits this text at comma plus one space, so the separators must stay exactly that.
const QString kSettingsColumns = QStringLiteral(
    "server_url, server_path, account_name, user_name, password, auto_re_connect, "
    "skip_login_dialog, save_password, visitor_tracking_interval, chat_timer_interval, "
    "user_timer_interval, sound_alert_on_new_chat_request, sound_alert_on_new_msg_arrived, "
    "screen_light, lang_code");

// A null QString would be bound as NULL; the columns hold texts.
QVariant text(const QString &value) {
    return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
}

QVariant flag(bool value) {
    return QVariant(value ? 1 : 0);
}

// The fifteen columns other than id, in table order. The password column is always empty: the
// password itself lives in the credential store.
QVariantList settingsValues(const UserSettings &s) {
    // A new column needs an entry here at the same position as in kSettingsColumns, a place in the
    // create statement, and a higher placeholder count in insertSettingsSql().
    return {text(s.serverURL()),
            text(s.serverPath()),
            text(s.accountName()),
            text(s.username()),
            QVariant(QStringLiteral("")),
            flag(s.autoReconnectFlag()),
            flag(s.skipLoginDialogFlag()),
            flag(s.savePasswordFlag()),
            QVariant(qint64(s.visitorTrackingTimerInterval())),
            QVariant(qint64(s.chatTimerInterval())),
            QVariant(qint64(s.userTimerInterval())),
            flag(s.soundAlertOnNewChatRequestFlag()),
            flag(s.soundAlertWhenNewChatMsgArrivedFlag()),
            flag(s.screenLightFlag()),
            text(s.selectedLanguageCode())};
}

// The last placeholder stands in the template itself: 14 repeated plus 1 makes the fifteen
// columns, 15 plus 1 makes sixteen with the id in front. Without an id SQLite picks one, which
// callers fetch with lastInsertId().
QString insertSettingsSql(bool withId) {
    return QStringLiteral("INSERT INTO user_settings (%1%2) VALUES (%3?)")
        .arg(withId ? QStringLiteral("id, ") : QString(), kSettingsColumns,
             QStringLiteral("?, ").repeated(withId ? 15 : 14));
}

// Joining puts " = ?" between the names and the template adds it after the last: "a, b" becomes "a
// = ?, b = ?". The id is therefore bound last, after the fifteen values.
QString updateSettingsSql() {
    return QStringLiteral("UPDATE user_settings SET %1 = ? WHERE id = ?")
        .arg(kSettingsColumns.split(QStringLiteral(", ")).join(QStringLiteral(" = ?, ")));
}

// An interval under one second in the file (0, NULL, negative, not a number) would make its
// timer fire on every pass of the event loop: such a column counts as missing, so the field
// keeps its default.
void dropShortIntervals(QVariantMap &row) {
    for (const char *column :
         {"visitor_tracking_interval", "chat_timer_interval", "user_timer_interval"}) {
        const auto it = row.find(QLatin1String(column));
        if (it == row.end())
            continue;
        bool number = false;
        const double value = it->isNull() ? 0 : it->toDouble(&number);
        // Written as a negated >= so that a NaN is dropped too. 999 goes, 1000 stays.
        if (!number || !(value >= 1000))
            row.erase(it);
    }
}

// Values that wrap into less than a second are no better.
void defaultShortIntervals(UserSettings &s) {
    // This checks the record after conversion, while dropShortIntervals() checks the raw row. A
    // number that passes there can still come out too small once it is in the field's type.
    if (s.visitorTrackingTimerInterval() < 1000)
        s.setVisitorTrackingTimerInterval(Constants::VISITOR_TRACKING_TIMER_DEFAULT_INTERVAL);
    if (s.userTimerInterval() < 1000)
        s.setUserTimerInterval(Constants::USER_TIMER_DEFAULT_INTERVAL);
    if (s.chatTimerInterval() < 1000)
        s.setChatTimerInterval(Constants::CHAT_TIMER_DEFAULT_INTERVAL);
}

// Every field of `from` into `to`, through the setters, so the bound ones tell their observers.
void assign(UserSettings &to, const UserSettings &from) {
    const QMetaObject *meta = from.metaObject();
    // Starting at propertyOffset() skips inherited properties such as objectName. A field without
    // a writable property is not copied.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.isWritable())
            property.write(&to, property.read(&from));
    }
}

// The primary SQLite result code of a failure (extended codes share its low byte).
int sqliteCode(const QSqlError &error) {
    // For example 267, an extended form of "corrupt", gives 267 & 0xff = 11. An error without a
    // numeric code, such as those openAndRun() builds itself, gives -1 and so matches no SQLite
    // code.
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xff) : -1;
}

// Decides whether withDatabase() may replace the file. Just these two codes say that the content
// is bad; a locked file or a full disk gives another code, and the file stays where it is.
bool isNotADatabase(const QSqlError &error) {
    constexpr int kCorrupt = 11;
    constexpr int kNotADatabase = 26;
    const int code = sqliteCode(error);
    return code == kCorrupt || code == kNotADatabase;
}

// Prepares, binds every value and runs one statement; the failure, if any, is left in `error`.
bool run(QSqlQuery &query, const QString &sql, const QVariantList &values, QSqlError &error) {
    // On success `error` is left untouched, so a caller can chain several statements on one query
    // and find the first failure in it.
    if (!query.prepare(sql)) {
        error = query.lastError();
        return false;
    }
    // Binding is by position: `values` must hold one entry per placeholder, in the order of the
    // statement.
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        error = query.lastError();
        return false;
    }
    return true;
}

bool createTables(QSqlDatabase &db, QSqlError &error) {
    QSqlQuery query(db);
    return run(query, kCreateUserSettings, {}, error) && run(query, kCreateVisitorChats, {}, error);
}

// Runs `body` inside one transaction: all of it reaches the file, or none.
bool inTransaction(QSqlDatabase &db, QSqlError &error, const std::function<bool()> &body) {
    if (!db.transaction()) {
        error = db.lastError();
        return false;
    }
    if (body() && db.commit())
        return true;
    // A failure the body recorded names the real cause and is kept; the connection's own error is
    // taken only when there is none, as after a failed commit. It must be read before the
    // rollback, which can replace it.
    if (!error.isValid())
        error = db.lastError();
    db.rollback();
    return false;
}

// The set is emptied first because withDatabase() can run its body a second time. After a failure
// the caller must go by the result, since an empty set then does not mean that nothing is flagged.
bool readFlagged(QSqlDatabase &db, QSqlError &error, QSet<qint64> &stored) {
    stored.clear();
    QSqlQuery query(db);
    if (!run(query,
             QStringLiteral("SELECT visitor_id FROM visitor_chats WHERE new_message_arrived = 1"),
             {}, error))
        return false;
    // Only a whole number stored as one can equal an id asked for: the column keeps a text or a
    // real only when it is no such number.
    while (query.next()) {
        const QVariant id = query.value(0);
        if (id.typeId() == QMetaType::LongLong || id.typeId() == QMetaType::Int)
            stored.insert(id.toLongLong());
    }
    return true;
}

} // namespace

namespace StoreDetail {

enum class Problem { Database, Password };

// The settings row as this run last stored it (or read it), for a fresh file.
struct StoredSettings {
    int id = 0;
    // In the order of settingsValues(), so the password column is blank in this copy as well.
    QVariantList values;
};

// A settings row as read, with its saved password.
struct ReadSettings {
    // `ok` without `found` means that the store works but holds no settings row. `flagsRead`
    // stands apart because flags that cannot be read do not spoil the settings.
    bool ok = false;
    bool found = false;
    QVariantMap row;
    CredentialStore::Result password{CredentialStore::Status::NotFound, QString()};
    bool flagsRead = false;
    QSet<qint64> flagged;
};

// The store's thread: it owns every connection to the file and runs the operations one after
// another, in the order they were queued.
class Worker {
public:
    using Body = std::function<bool(QSqlDatabase &db, QSqlError &error)>;

    // The thread is started in the body, once all members exist: the mutex and the queue are
    // declared after m_thread, and loop() uses them at once.
    explicit Worker(DBManager *owner)
        : m_owner(owner) {
        m_thread.reset(QThread::create([this] { loop(); }));
        m_thread->setObjectName(QStringLiteral("store"));
        m_thread->start();
    }
    // Whatever is queued still runs: nothing asked for is lost.
    ~Worker() {
        {
            // Set under the mutex, so the thread cannot miss it between testing its wait condition
            // and falling asleep.
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        // loop() uses the members until it returns, so they may not be destroyed before the thread
        // has ended.
        m_thread->wait();
    }
    Worker(const Worker &) = delete;
    Worker &operator=(const Worker &) = delete;

    // The number is drawn under the same lock that appends the job, so ticket order is queue
    // order. That is why `m_done >= ticket` is enough to know that a job has run. The first ticket
    // is 1, which makes 0 count as done from the start.
    quint64 push(std::function<void(Worker &)> job, qint64 visitorId = 0, int flagValue = 0,
                 bool isFlag = false) {
        quint64 ticket = 0;
        {
            std::lock_guard lock(m_mutex);
            ticket = ++m_pushed;
            m_queue.push_back({ticket, std::move(job), isFlag, visitorId, flagValue});
        }
        m_wake.notify_one();
        return ticket;
    }
    // Must not be called from a job: the worker would wait for a ticket that only it can finish.
    void waitFor(quint64 ticket) {
        std::unique_lock lock(m_mutex);
        m_progressed.wait(lock, [&] { return m_done >= ticket; });
    }
    // false when the time ran out first.
    bool waitFor(quint64 ticket, std::chrono::milliseconds timeout) {
        std::unique_lock lock(m_mutex);
        return m_progressed.wait_for(lock, timeout, [&] { return m_done >= ticket; });
    }
    quint64 done() {
        std::lock_guard lock(m_mutex);
        return m_done;
    }
    // The list and the flag change under one lock. Whatever is posted afterwards finds the flag
    // down and schedules a delivery of its own, so nothing stays behind in the outbox.
    std::vector<std::function<void()>> takeOutbox() {
        std::lock_guard lock(m_mutex);
        m_deliveryPosted = false;
        return std::exchange(m_outbox, {});
    }

    // ---- On the store's thread ----

    // Hands `what` to the event thread, in order.
    void post(std::function<void()> what) {
        // Posts that come before the event thread gets round to it share one queued call. A null
        // `what` adds nothing to the outbox but still makes deliver() run, which is how the busy
        // state gets cleared.
        bool schedule = false;
        {
            std::lock_guard lock(m_mutex);
            if (what)
                m_outbox.push_back(std::move(what));
            schedule = !std::exchange(m_deliveryPosted, true);
        }
        if (schedule) {
            DBManager *owner = m_owner;
            QMetaObject::invokeMethod(
                owner, [owner] { owner->deliver(); }, Qt::QueuedConnection);
        }
    }
    void report(Problem problem, const QString &message) {
        DBManager *owner = m_owner;
        // The "told" flags are read and set inside the posted function, hence on the event thread,
        // and need no lock. Repeated failures of one kind therefore emit the signal once.
        post([owner, problem, message] {
            bool &told =
                problem == Problem::Database ? owner->m_toldDatabase : owner->m_toldPassword;
            if (told)
                return;
            told = true;
            emit owner->storageProblem(message);
        });
    }

    // Made at first need, so a store handed to setCredentials() beforehand keeps the keyring one
    // from being created. A null store set there brings the keyring one back.
    CredentialStore *credentials() {
        if (!m_credentials)
            m_credentials = std::make_shared<KeychainCredentialStore>();
        return m_credentials.get();
    }
    void setCredentials(std::shared_ptr<CredentialStore> store) {
        m_credentials = std::move(store);
    }
    // The remembered row and flags describe the previous file. Were they kept, restore() could
    // write them into a file in the new directory.
    void setDirectory(const QString &directory) {
        m_directory = directory;
        m_settings.reset();
        m_flagged.reset();
    }
    QString databasePath() const { return QDir(m_directory).filePath(kFileName); }
    void remember(StoredSettings settings) { m_settings = std::move(settings); }

    ReadSettings readSettings(const std::optional<QVariantList> &insertWhenNone, int *insertedId);
    void saveSettings(StoredSettings settings, const QString &password, bool savePassword);
    void savePassword(int id, const QString &password, bool savePassword);
    std::optional<QSet<qint64>> readFlags();
    bool withDatabase(const Body &body);

private:
    struct Job {
        quint64 ticket;
        // Empty for a flag write: writeFlags() works from visitorId and value, which is what lets
        // several of them be merged.
        std::function<void(Worker &)> run;
        bool isFlag;
        qint64 visitorId;
        int value; // 0 or 1; -1 removes
    };

    void loop();
    void writeFlags(const std::vector<Job> &flags);
    bool openAndRun(const Body &body, QSqlError &error);
    bool setCorruptFileAside(QString *movedTo);
    // Into a fresh file: the settings row and the flags as this run last stored them.
    bool restore(QSqlDatabase &db, QSqlError &error);

    DBManager *m_owner;
    std::unique_ptr<QThread> m_thread;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_progressed;
    std::deque<Job> m_queue;
    quint64 m_pushed = 0;
    quint64 m_done = 0;
    bool m_stopping = false;
    std::vector<std::function<void()>> m_outbox;
    bool m_deliveryPosted = false;

    // Only the store's thread touches these.
    QString m_directory;
    std::shared_ptr<CredentialStore> m_credentials;
    std::optional<StoredSettings> m_settings;
    std::optional<QSet<qint64>> m_flagged;
    quint64 m_connectionSerial = 0;
};

// Takes one job, or a run of flag writes, per pass and executes it with the mutex released, so
// pushes go on meanwhile.
void Worker::loop() {
    for (;;) {
        std::vector<Job> batch;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
            // After the wait an empty queue can only mean stopping. While jobs remain the loop
            // goes on, stopping or not.
            if (m_queue.empty())
                return;
            batch.push_back(std::move(m_queue.front()));
            m_queue.pop_front();
            // Flag writes that queued up meanwhile share one transaction and one disk sync.
            while (batch.front().isFlag && !m_queue.empty() && m_queue.front().isFlag) {
                // Only neighbours are merged, so a flag write does not overtake another kind of
                // job: F1 F2 R F3 runs as {F1, F2}, then R, then F3.
                batch.push_back(std::move(m_queue.front()));
                m_queue.pop_front();
            }
        }
        if (batch.front().isFlag)
            writeFlags(batch);
        else
            batch.front().run(*this);
        {
            std::lock_guard lock(m_mutex);
            // The last ticket is the highest of the batch, so waiters for the earlier ones are
            // released too. What a job posted is already in the outbox by now, so a caller that
            // waits and then calls deliver() receives it. The post below must follow, or deliver()
            // would still see the work as unfinished.
            m_done = batch.back().ticket;
        }
        m_progressed.notify_all();
        // The event thread learns the store is idle again.
        post(nullptr);
    }
}

void Worker::writeFlags(const std::vector<Job> &flags) {
    // What the run means the file to hold, whether or not the file takes it.
    if (m_flagged) {
        // Applied in queue order, so the last write for a visitor wins. Both 0 and -1 mean not
        // flagged in this set; they differ only in the file.
        for (const Job &f : flags) {
            if (f.value == 1)
                m_flagged->insert(f.visitorId);
            else
                m_flagged->remove(f.visitorId);
        }
    }
    // If the file turns out damaged, restore() first inserts the remembered flags, this batch
    // included, and then this body runs again. Because it deletes before it inserts, no visitor
    // ends up with two rows.
    withDatabase([&flags](QSqlDatabase &db, QSqlError &error) {
        // A console killed in the middle keeps the old rows, not none.
        return inTransaction(db, error, [&] {
            QSqlQuery query(db);
            for (const Job &f : flags) {
                if (!run(query, QStringLiteral("DELETE FROM visitor_chats WHERE visitor_id = ?"),
                         {f.visitorId}, error))
                    return false;
                // Value 1 or 0 leaves one row for the visitor, -1 leaves none.
                if (f.value >= 0 && !run(query,
                                         QStringLiteral("INSERT INTO visitor_chats (visitor_id, "
                                                        "new_message_arrived) VALUES (?, ?)"),
                                         {f.visitorId, f.value}, error))
                    return false;
            }
            // Ends the last statement before the transaction is committed.
            query.finish();
            return true;
        });
    });
}

ReadSettings Worker::readSettings(const std::optional<QVariantList> &insertWhenNone,
                                  int *insertedId) {
    ReadSettings read;
    qint64 newId = 0;
    read.ok = withDatabase([&](QSqlDatabase &db, QSqlError &error) {
        // Cleared at the start because the body may run a second time on a fresh file; results of
        // the first attempt must not survive.
        read.row.clear();
        read.found = false;
        newId = 0;
        if (!createTables(db, error))
            return false;
        QSqlQuery query(db);
        if (!run(query, QStringLiteral("SELECT * FROM user_settings"), {}, error))
            return false;
        // Only the first row is used. Its values are stored by column name, so a column that an
        // older file lacks is simply absent from the map.
        if (query.next()) {
            const QSqlRecord record = query.record();
            for (int i = 0; i < record.count(); ++i)
                read.row.insert(record.fieldName(i), record.value(i));
            read.found = true;
        }
        // Ends the SELECT before the same query object is used for the INSERT.
        query.finish();
        // Only a read that worked and found no row makes one.
        if (!read.found && insertWhenNone) {
            if (!run(query, insertSettingsSql(false), *insertWhenNone, error))
                return false;
            newId = query.lastInsertId().toLongLong();
        }
        // The stored flags come with it; a table that cannot be read leaves them unknown.
        QSqlError flagError;
        // The flag failure goes into its own variable and the body still returns true, so the
        // settings read is not counted as failed.
        read.flagsRead = readFlagged(db, flagError, read.flagged);
        return true;
    });
    if (!read.ok)
        return read;
    if (read.found) {
        dropShortIntervals(read.row);
        const std::unique_ptr<UserSettings> settings(UserSettings::fromRow(read.row));
        defaultShortIntervals(*settings);
        // Remembered after the intervals were put right, so a fresh file would receive the
        // corrected values, not those found in the old one.
        m_settings = StoredSettings{settings->id(), settingsValues(*settings)};
        // The keyring entry wins; without one, a password left in the old column still serves
        // (the next save moves it). With the password not to be kept, the keyring is not asked:
        // every save removes the entry then, and one left by a removal that failed is not
        // brought back against the operator's choice.
        if (settings->savePasswordFlag()) {
            read.password = credentials()->read(DBManager::credentialKey(settings->id()));
            // An entry that does not exist is no problem to report; only a keyring that cannot be
            // used is.
            if (read.password.status == CredentialStore::Status::Unavailable)
                report(Problem::Password,
                       DBManager::tr("Your saved password could not be read from the keyring "
                                     "of this device. Please type it again."));
        }
    } else if (insertWhenNone && newId > 0) {
        m_settings = StoredSettings{int(newId), *insertWhenNone};
        if (insertedId)
            *insertedId = int(newId);
    }
    if (read.flagsRead)
        m_flagged = read.flagged;
    return read;
}

void Worker::saveSettings(StoredSettings settings, const QString &password, bool savePassword) {
    // Saved before the start's read was handed over: the row that read found or made.
    if (settings.id <= 0 && m_settings)
        settings.id = m_settings->id;
    // A record whose read failed has no row: it is not written over one it never saw. (A row
    // whose id is 0 or below, from a file written by hand, is still a row that was read.)
    if (settings.id <= 0 && !m_settings)
        return;
    bool matched = false;
    // Should the file be replaced during this call, restore() puts the remembered row back under
    // its id first, so the UPDATE has a row to match.
    const bool ok = withDatabase([&](QSqlDatabase &db, QSqlError &error) {
        QSqlQuery query(db);
        QVariantList values = settings.values;
        values.append(settings.id);
        if (!run(query, updateSettingsSql(), values, error))
            return false;
        // SQLite counts the rows an UPDATE matched even if no value changed, so saving an
        // unmodified record still counts as a match.
        matched = query.numRowsAffected() > 0;
        return true;
    });
    // A record whose row does not exist has no entry to keep its password under.
    if (!ok || !matched)
        return;
    // Remembered only after the file took it, unlike the flags, which are remembered before the
    // write.
    m_settings = settings;
    // The `this->` is required: the bool parameter of the same name hides the method.
    this->savePassword(settings.id, password, savePassword);
}

void Worker::savePassword(int id, const QString &password, bool keep) {
    CredentialStore *store = credentials();
    const QString key = DBManager::credentialKey(id);
    // Kept only when asked for; otherwise an entry left from before goes.
    if (!keep || password.isEmpty()) {
        // A failed removal is only logged. The entry then stays in the store, but readSettings()
        // does not ask for it while the password is not to be kept.
        if (store->remove(key) != CredentialStore::Status::Ok)
            qCWarning(lcDb) << "could not remove the saved password of row" << id;
        return;
    }
    if (store->write(key, password) != CredentialStore::Status::Ok)
        report(Problem::Password,
               DBManager::tr("Your password cannot be saved safely on this device because no "
                             "keyring is available. It is kept only until the console closes."));
}

// nullopt means the flags are unknown, an empty set means that none is stored. Callers rely on the
// difference.
std::optional<QSet<qint64>> Worker::readFlags() {
    QSet<qint64> stored;
    if (!withDatabase([&stored](QSqlDatabase &db, QSqlError &error) {
            return readFlagged(db, error, stored);
        }))
        return std::nullopt;
    m_flagged = stored;
    return stored;
}

// Expects tables that were just created: the plain INSERT with an explicit id would fail if that
// row already existed. withDatabase() wraps it in a transaction.
bool Worker::restore(QSqlDatabase &db, QSqlError &error) {
    QSqlQuery query(db);
    if (m_settings && m_settings->id > 0) {
        QVariantList values = m_settings->values;
        // The id goes in front here, as insertSettingsSql(true) names it first; for the UPDATE it
        // goes last.
        values.prepend(m_settings->id);
        if (!run(query, insertSettingsSql(true), values, error))
            return false;
    }
    if (m_flagged) {
        // Rows stored with 0 are not brought back. Readers look for 1, so such a row and no row
        // give the same answer.
        for (const qint64 id : std::as_const(*m_flagged)) {
            if (!run(query,
                     QStringLiteral("INSERT INTO visitor_chats (visitor_id, new_message_arrived) "
                                    "VALUES (?, 1)"),
                     {id}, error))
                return false;
        }
    }
    return true;
}

// Runs `body` on the file and, if the file is damaged, sets that aside and runs it again on a
// fresh one. A body can therefore run twice and has to reset whatever it hands out. True means
// that some run of it succeeded.
bool Worker::withDatabase(const Body &body) {
    QSqlError error;
    if (openAndRun(body, error))
        return true;

    const QString path = QDir::toNativeSeparators(databasePath());
    const QString unusable =
        DBManager::tr("Your settings cannot be kept on this device: the file %1 cannot be used. "
                      "The console goes on with the settings it has now, but changes will be "
                      "lost when it closes.")
            .arg(path);
    if (!isNotADatabase(error)) {
        qCWarning(lcDb) << "database operation failed:" << error.text();
        report(Problem::Database, unusable);
        return false;
    }

    QString movedTo;
    if (!setCorruptFileAside(&movedTo)) {
        qCWarning(lcDb) << "a damaged database could not be set aside";
        report(Problem::Database, unusable);
        return false;
    }
    // The order matters: tables first, then the remembered rows, then the body. The body stays
    // outside the restoring transaction because it may open its own, as writeFlags() does, and
    // SQLite does not nest them.
    const Body freshBody = [this, &body](QSqlDatabase &db, QSqlError &err) {
        return createTables(db, err) && inTransaction(db, err, [&] { return restore(db, err); }) &&
               body(db, err);
    };
    if (!openAndRun(freshBody, error)) {
        qCWarning(lcDb) << "the fresh database failed as well:" << error.text();
        report(Problem::Database, unusable);
        return false;
    }
    // The operator is told although the call succeeds: what was asked for is in the fresh file,
    // but the old content is not all there.
    report(Problem::Database,
           DBManager::tr("The settings file was damaged and could not be read. It was kept as "
                         "%1 and a fresh one was started, so please check your settings.")
               .arg(QDir::toNativeSeparators(movedTo)));
    return true;
}

// Opens a connection for this one operation and closes it again, so no handle is left on the file
// when setCorruptFileAside() renames it.
bool Worker::openAndRun(const Body &body, QSqlError &error) {
    // Drops the error of an earlier attempt, which inTransaction() would otherwise keep in place
    // of a new one.
    error = QSqlError();
    if (!QDir().mkpath(m_directory)) {
        error = QSqlError(QString(), QStringLiteral("cannot create the data directory"),
                          QSqlError::ConnectionError);
        return false;
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        error =
            QSqlError(QString(), QStringLiteral("no SQLite driver"), QSqlError::ConnectionError);
        return false;
    }

    // A new name for each call, since addDatabase() would replace an existing connection of the
    // same name.
    const QString name = QStringLiteral("convolo-db-%1").arg(++m_connectionSerial);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databasePath());
        if (db.open()) {
            ok = body(db, error);
            db.close();
        } else {
            error = db.lastError();
        }
    }
    // Every handle on the connection has died with the scope above.
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool Worker::setCorruptFileAside(QString *movedTo) {
    const QString path = databasePath();
    if (!QFileInfo(path).isFile())
        return false;
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = path + QStringLiteral(".corrupt-") + stamp;
    // The first name tried ends in the time stamp; if it is taken, "-2", "-3" and so on follow
    // until one is free.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = path + QStringLiteral(".corrupt-%1-%2").arg(stamp).arg(n);
    // rename never replaces an existing file.
    if (!QFile::rename(path, target))
        return false;
    // A journal left beside the damaged file belongs to it, not to the fresh one.
    for (const QString &suffix :
         {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        // The companions take the new base name plus their own suffix, so SQLite still finds them
        // beside the file that was set aside.
        if (QFileInfo::exists(path + suffix) && !QFile::rename(path + suffix, target + suffix))
            return false;
    }
    *movedTo = target;
    return true;
}

} // namespace StoreDetail

using StoreDetail::Worker;

// There is no lock around s_instance, and the object has a timer that runs in the thread that
// created it, so this belongs on the event thread.
DBManager *DBManager::getInstance() {
    if (!s_instance) {
        s_instance = new DBManager;
        // Queued writes reach the file before the application goes.
        if (QCoreApplication *app = QCoreApplication::instance())
            connect(app, &QCoreApplication::aboutToQuit, s_instance, &DBManager::flush);
        static bool routineAdded = false;
        // The static flag outlives resetInstance(), so a later instance does not register the
        // routine again. Qt runs it while the application object is being destroyed.
        if (!std::exchange(routineAdded, true))
            qAddPostRoutine(&DBManager::resetInstance);
    }
    return s_instance;
}

void DBManager::resetInstance() {
    delete s_instance;
    s_instance = nullptr;
}

DBManager::DBManager(QObject *parent)
    : QObject(parent)
    , m_worker(std::make_unique<Worker>(this)) {
    // Pushed first, so the directory is known before any job opens the file. It bypasses enqueue()
    // and so does not start the busy timer.
    m_worker->push([directory = databaseDirectory()](Worker &w) { w.setDirectory(directory); });
    m_busyTimer.setSingleShot(true);
    m_busyTimer.setInterval(kBusyAfter);
    connect(&m_busyTimer, &QTimer::timeout, this, [this] {
        // Work may have finished just as the time ran out, so the tickets are compared before the
        // screen is told.
        if (m_worker->done() < m_lastTicket)
            setBusy(true);
    });
}

// What the last jobs post is no longer delivered: the outbox goes with the worker, and Qt drops
// queued calls to a destroyed object.
DBManager::~DBManager() {
    // Runs what is queued, then ends the thread.
    m_worker.reset();
}

void DBManager::setDatabaseDirectory(const QString &directory) {
    m_directory = directory;
    // These flags came from the previous file. The switch itself is queued, so jobs already
    // waiting still run on the old directory.
    m_flagged.reset();
    enqueue([directory = databaseDirectory()](Worker &w) { w.setDirectory(directory); });
}

QString DBManager::databaseDirectory() const {
    return m_directory.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                 : m_directory;
}

QString DBManager::databasePath() const {
    return QDir(databaseDirectory()).filePath(kFileName);
}

void DBManager::setCredentialStore(std::shared_ptr<CredentialStore> store) {
    // Takes its place in the queue like any job: those before it still use the former store.
    enqueue([store = std::move(store)](Worker &w) mutable { w.setCredentials(std::move(store)); });
}

QString DBManager::credentialKey(int settingsId) {
    // Row 3 has the entry "settings-3". With another format the entries already saved would no
    // longer be found.
    return QStringLiteral("settings-%1").arg(settingsId);
}

quint64 DBManager::enqueue(std::function<void(Worker &)> job) {
    m_lastTicket = m_worker->push(std::move(job));
    // A running timer is not restarted, so a steady stream of calls cannot keep putting off the
    // busy display.
    if (!m_busy && !m_busyTimer.isActive())
        m_busyTimer.start();
    return m_lastTicket;
}

quint64 DBManager::enqueueFlag(qint64 visitorId, int value) {
    m_lastTicket = m_worker->push({}, visitorId, value, true);
    if (!m_busy && !m_busyTimer.isActive())
        m_busyTimer.start();
    return m_lastTicket;
}

// Blocks the calling thread. Posted results are then handled before it returns, so signals and
// callbacks of earlier jobs may fire inside this call.
void DBManager::waitFor(quint64 ticket) {
    m_worker->waitFor(ticket);
    deliver();
}

void DBManager::flush() {
    waitFor(m_lastTicket);
}

void DBManager::deliver() {
    // The outbox is taken as a whole, so a callback may call back into the manager, and even end
    // up here again, without disturbing the list being walked.
    for (const auto &what : m_worker->takeOutbox())
        what();
    // Checked after the callbacks, which may have queued more; in that case the store stays busy.
    if (m_worker->done() >= m_lastTicket) {
        m_busyTimer.stop();
        setBusy(false);
    }
}

void DBManager::setBusy(bool busy) {
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void DBManager::setSettingsLoading(bool loading) {
    if (loading == m_settingsLoading)
        return;
    m_settingsLoading = loading;
    emit settingsLoadingChanged();
}

// ---- Settings -----------------------------------------------------------------------------

namespace {
// The record as the settings row holds it, with its saved password.
std::unique_ptr<UserSettings> recordOf(const StoreDetail::ReadSettings &read) {
    QVariantMap row = read.row;
    dropShortIntervals(row);
    std::unique_ptr<UserSettings> settings(UserSettings::fromRow(row));
    defaultShortIntervals(*settings);
    // In any other case the record keeps what the row gave it.
    if (read.password.status == CredentialStore::Status::Ok)
        settings->setPassword(read.password.secret);
    return settings;
}
} // namespace

// Waits at most `wait` for the read. If it comes in time the record is filled on return and
// settingsLoaded stays silent; if not, the caller goes on with the defaults and the signal follows
// when the read is delivered.
void DBManager::loadUserSettings(UserSettings *settings, std::chrono::milliseconds wait) {
    if (!settings)
        return;
    setSettingsLoading(true);
    m_flagsWhileLoading.clear();
    // The read may be delivered long after this call, so the record is held by a guarded pointer
    // and skipped if it is gone.
    const QPointer<UserSettings> record(settings);
    // Taken now, on the caller's thread, so that the worker does not touch the record itself.
    const QVariantList defaults = settingsValues(*settings);
    const quint64 ticket = enqueue([this, record, defaults](Worker &w) {
        int insertedId = 0;
        const StoreDetail::ReadSettings read = w.readSettings(defaults, &insertedId);
        w.post([this, record, read, insertedId] {
            if (record && read.ok) {
                if (read.found)
                    assign(*record, *recordOf(read));
                else if (insertedId > 0)
                    record->setId(insertedId);
            }
            // The flags as read (none known when they could not be), and what was written since.
            const auto since = std::exchange(m_flagsWhileLoading, {});
            // Cleared directly, before the replay: rememberFlag() would otherwise put each entry
            // back on the waiting list. The signal goes out only once the flags are complete.
            m_settingsLoading = false;
            // After a failed read the set is empty rather than unset, so later lookups answer at
            // once instead of reading again.
            m_flagged = read.flagsRead ? read.flagged : QSet<qint64>();
            for (const auto &[id, flagged] : since)
                rememberFlag(id, flagged);
            emit settingsLoadingChanged();
            // Read within the wait: the caller goes on with the record as it is now.
            if (!m_awaitingLoad)
                emit settingsLoaded(read.ok);
        });
        // A new row never inherits an entry left by an earlier file (after the read is handed
        // over: the start does not wait for the keyring here).
        if (insertedId > 0)
            w.savePassword(insertedId, QString(), false);
    });
    // True only during this wait, which is how the delivered function can tell a read in time from
    // a late one.
    m_awaitingLoad = true;
    if (m_worker->waitFor(ticket, wait))
        deliver();
    m_awaitingLoad = false;
}

UserSettings *DBManager::getUserSettings(QObject *parent) {
    StoreDetail::ReadSettings read;
    // The job writes to a local variable by reference. That holds only because waitFor() does not
    // return before the job has run; the other waiting methods depend on the same.
    waitFor(enqueue([&read](Worker &w) { read = w.readSettings(std::nullopt, nullptr); }));
    if (read.flagsRead)
        m_flagged = read.flagged;
    // Null both when the store failed and when it has no settings row; unlike loadUserSettings(),
    // this does not insert one.
    if (!read.ok || !read.found)
        return nullptr;
    // Ownership passes to `parent`; with a null parent the caller must delete the record.
    UserSettings *settings = recordOf(read).release();
    settings->setParent(parent);
    return settings;
}

void DBManager::insertUserSettings(UserSettings *settings) {
    if (!settings)
        return;
    const QVariantList values = settingsValues(*settings);
    const QString password = settings->password();
    const bool keep = settings->savePasswordFlag();
    qint64 newId = 0;
    waitFor(enqueue([&](Worker &w) {
        const bool ok = w.withDatabase([&](QSqlDatabase &db, QSqlError &error) {
            QSqlQuery query(db);
            if (!run(query, insertSettingsSql(false), values, error))
                return false;
            newId = query.lastInsertId().toLongLong();
            return true;
        });
        // On failure nothing is remembered, no password is stored and the record keeps its id.
        if (!ok || newId <= 0)
            return;
        w.remember({int(newId), values});
        // Called even when the password is not to be kept, which removes an entry left under the
        // same id.
        w.savePassword(int(newId), password, keep);
    }));
    if (newId > 0)
        settings->setId(int(newId));
}

void DBManager::updateUserSettings(UserSettings *settings) {
    if (!settings)
        return;
    // Copied at the time of the call: later changes to the record do not reach this save. The
    // method does not wait, so a failure shows only through storageProblem.
    StoreDetail::StoredSettings stored{settings->id(), settingsValues(*settings)};
    enqueue([stored = std::move(stored), password = settings->password(),
             keep = settings->savePasswordFlag()](Worker &w) {
        w.saveSettings(stored, password, keep);
    });
}

// ---- New-message flags --------------------------------------------------------------------

void DBManager::insertNewMsgArrivedForVisitor(qint64 visitorId, int newMsgArrived) {
    // Memory changes first and the file later, so a lookup of the remembered flags sees the new
    // state at once. Any value other than 0 is stored as 1.
    rememberFlag(visitorId, newMsgArrived != 0);
    enqueueFlag(visitorId, newMsgArrived != 0 ? 1 : 0);
}

void DBManager::deleteNewMsgArrivedForVisitor(qint64 visitorId) {
    rememberFlag(visitorId, false);
    enqueueFlag(visitorId, -1);
}

void DBManager::deleteAllNewMsgArrived() {
    // The start's read, while under way, would bring back the flags it finds.
    if (m_settingsLoading)
        flush();
    if (!m_flagged) {
        std::optional<QSet<qint64>> stored;
        waitFor(enqueue([&stored](Worker &w) { stored = w.readFlags(); }));
        m_flagged = std::move(stored);
    }
    if (!m_flagged)
        return;
    // A copy, because each deletion below removes its id from m_flagged while the loop runs.
    const QSet<qint64> flagged = *m_flagged;
    for (const qint64 id : flagged)
        deleteNewMsgArrivedForVisitor(id);
}

bool DBManager::getNewMsgArrivedForVisitor(qint64 visitorId) {
    bool arrived = false;
    // Asks the file, not the remembered set. Being queued behind earlier flag writes, it sees
    // their effect. The answer is also false when the store fails.
    waitFor(enqueue([&](Worker &w) {
        w.withDatabase([&](QSqlDatabase &db, QSqlError &error) {
            arrived = false;
            QSqlQuery query(db);
            if (!run(query,
                     QStringLiteral("SELECT new_message_arrived FROM visitor_chats "
                                    "WHERE visitor_id = ? AND new_message_arrived = 1"),
                     {visitorId}, error))
                return false;
            if (query.next()) {
                bool number = false;
                const double value = query.value(0).toDouble(&number);
                arrived = !number || value != 0;
            }
            return true;
        });
    }));
    return arrived;
}

QSet<qint64> DBManager::newMsgArrivedAmong(const QList<qint64> &visitorIds, Flags from) {
    QSet<qint64> flagged;
    if (visitorIds.isEmpty())
        return flagged;
    // While the start's read is under way nothing is known yet, and nothing waits for it.
    if (from == Flags::Remembered && !m_flagged && m_settingsLoading)
        return flagged;
    if (from == Flags::Stored || !m_flagged) {
        std::optional<QSet<qint64>> stored;
        waitFor(enqueue([&stored](Worker &w) { stored = w.readFlags(); }));
        // If the read fails, an older remembered set stays and is used; without one the answer is
        // empty.
        if (stored)
            m_flagged = std::move(stored);
        if (!m_flagged)
            return flagged;
    }
    // Asked for 3, 5 and 9 with 5 and 8 flagged, the result is 5.
    for (const qint64 id : visitorIds) {
        if (m_flagged->contains(id))
            flagged.insert(id);
    }
    return flagged;
}

void DBManager::rememberFlag(qint64 visitorId, bool flagged) {
    // The read under way was queued before this write and will not contain it, so the change is
    // replayed on top. If the read finds 4 while 4 was cleared and 9 set meanwhile, 9 remains.
    if (m_settingsLoading)
        m_flagsWhileLoading.append({visitorId, flagged});
    // Unknown flags stay unknown: a set holding just this one id would pass for the complete one.
    if (!m_flagged)
        return;
    if (flagged)
        m_flagged->insert(visitorId);
    else
        m_flagged->remove(visitorId);
}

// ---- Quick replies ------------------------------------------------------------------------

QList<QuickReply> DBManager::getQuickReplies() {
    // Empty both when there are no replies and when the store failed; readQuickRepliesQueued()
    // tells the two apart.
    QList<QuickReply> replies;
    waitFor(enqueue([&](Worker &w) {
        w.withDatabase([&](QSqlDatabase &db, QSqlError &error) {
            replies.clear();
            QSqlQuery query(db);
            if (!run(query, kCreateQuickReplies, {}, error) ||
                !run(query, QStringLiteral("SELECT id, reply_text FROM quick_replies ORDER BY id"),
                     {}, error))
                return false;
            while (query.next())
                replies.append({query.value(0).toLongLong(), query.value(1).toString()});
            return true;
        });
    }));
    return replies;
}

// Returns the new row's id, or 0 if the store failed. A null text is stored as an empty one, since
// the column refuses NULL.
qint64 DBManager::insertQuickReply(const QString &replyText) {
    qint64 newId = 0;
    waitFor(enqueue([&](Worker &w) {
        w.withDatabase([&](QSqlDatabase &db, QSqlError &error) {
            QSqlQuery query(db);
            if (!run(query, kCreateQuickReplies, {}, error) ||
                !run(query, QStringLiteral("INSERT INTO quick_replies (reply_text) VALUES (?)"),
                     {text(replyText)}, error))
                return false;
            newId = query.lastInsertId().toLongLong();
            return true;
        });
    }));
    return newId;
}

// False when no row has this id and also when the store failed.
bool DBManager::updateQuickReply(qint64 id, const QString &replyText) {
    bool matched = false;
    waitFor(enqueue([&](Worker &w) {
        w.withDatabase([&](QSqlDatabase &db, QSqlError &error) {
            QSqlQuery query(db);
            if (!run(query, kCreateQuickReplies, {}, error) ||
                !run(query, QStringLiteral("UPDATE quick_replies SET reply_text = ? WHERE id = ?"),
                     {text(replyText), id}, error))
                return false;
            matched = query.numRowsAffected() > 0;
            return true;
        });
    }));
    return matched;
}

// Here a missing row gives false, whereas deleteQuickReplyQueued() reports success for it.
bool DBManager::deleteQuickReply(qint64 id) {
    bool matched = false;
    waitFor(enqueue([&](Worker &w) {
        w.withDatabase([&](QSqlDatabase &db, QSqlError &error) {
            QSqlQuery query(db);
            if (!run(query, kCreateQuickReplies, {}, error) ||
                !run(query, QStringLiteral("DELETE FROM quick_replies WHERE id = ?"), {id}, error))
                return false;
            matched = query.numRowsAffected() > 0;
            return true;
        });
    }));
    return matched;
}

void DBManager::readQuickRepliesQueued(QObject *context,
                                       std::function<void(std::optional<QList<QuickReply>>)> done) {
    // `context` is checked on the event thread just before the callback, which is skipped if the
    // object is gone. `done` is called without a test, so it must hold a function. nullopt means a
    // failed read, an empty list no replies.
    enqueue([guard = QPointer<QObject>(context), done = std::move(done)](Worker &w) {
        QList<QuickReply> replies;
        const bool ok = w.withDatabase([&](QSqlDatabase &db, QSqlError &error) {
            replies.clear();
            QSqlQuery query(db);
            if (!run(query, kCreateQuickReplies, {}, error) ||
                !run(query, QStringLiteral("SELECT id, reply_text FROM quick_replies ORDER BY id"),
                     {}, error))
                return false;
            while (query.next())
                replies.append({query.value(0).toLongLong(), query.value(1).toString()});
            return true;
        });
        std::optional<QList<QuickReply>> result;
        if (ok)
            result = std::move(replies);
        w.post([guard, done, result] {
            if (guard)
                done(result);
        });
    });
}

void DBManager::saveQuickReplyQueued(QuickReplyKey key, const QString &replyText, QObject *context,
                                     std::function<void(qint64 id)> done) {
    if (!key)
        return;
    enqueue(
        [key, replyText, guard = QPointer<QObject>(context), done = std::move(done)](Worker &w) {
            // The key is read when the job runs, not when it is queued. Save a new reply twice in
            // a row: the first finds 0, inserts, gets say 12 and writes it to the key; the second
            // finds 12 and updates that row instead of adding another.
            qint64 id = *key;
            const bool ok = w.withDatabase([&](QSqlDatabase &db, QSqlError &error) {
                QSqlQuery query(db);
                if (!run(query, kCreateQuickReplies, {}, error))
                    return false;
                // A row removed meanwhile by another program comes back under its id.
                if (!run(query,
                         QStringLiteral(
                             "INSERT INTO quick_replies (id, reply_text) VALUES (?, ?) "
                             "ON CONFLICT(id) DO UPDATE SET reply_text = excluded.reply_text"),
                         {id > 0 ? QVariant(id) : QVariant(QMetaType::fromType<qint64>()),
                          text(replyText)},
                         error))
                    return false;
                // A key of 0 or below was bound as NULL, so SQLite chose the id, and it has to be
                // fetched here.
                if (id <= 0)
                    id = query.lastInsertId().toLongLong();
                return true;
            });
            // The callback gets 0 for a failed save, while the key keeps its old value, so a later
            // save can try again.
            if (!ok)
                id = 0;
            if (id > 0)
                *key = id;
            w.post([guard, done, id] {
                if (guard && done)
                    done(id);
            });
        });
}

void DBManager::deleteQuickReplyQueued(QuickReplyKey key, QObject *context,
                                       std::function<void(bool ok)> done) {
    if (!key)
        return;
    enqueue([key, guard = QPointer<QObject>(context), done = std::move(done)](Worker &w) {
        // Read as the job runs, so a delete queued right behind the first save already finds the
        // id that save was given.
        const qint64 id = *key;
        // 0 or below means that the reply never reached the file, so there is nothing to delete
        // and that counts as success. So does a DELETE that matches no row.
        const bool ok = id <= 0 || w.withDatabase([id](QSqlDatabase &db, QSqlError &error) {
            QSqlQuery query(db);
            return run(query, kCreateQuickReplies, {}, error) &&
                   run(query, QStringLiteral("DELETE FROM quick_replies WHERE id = ?"), {id},
                       error);
        });
        w.post([guard, done, ok] {
            if (guard && done)
                done(ok);
        });
    });
}
