/*
 * Stores the settings row, new-message flags and quick replies in a SQLite file, with the password
 * diverted to a credential store. Each database operation hands its statements as a lambda to
 * withDatabase, which runs them on a short-lived connection and, when the file proves damaged,
 * once more on a fresh one; results travel out through captured variables. The settings and flag
 * tables are made by getUserSettings or on a fresh file, so with a new file it has to run before
 * the other settings and flag operations. Flag writes also keep m_flagged in step, which lets
 * newMsgArrivedAmong answer without opening the file.
 */
#include "DBManager.h"

#include "CredentialStore.h"
#include "UserSettings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QVariantList>

namespace {

// The threshold is critical, so the qCWarning lines below stay silent unless a logging rule turns
// this category on.
Q_LOGGING_CATEGORY(lcDb, "convolo.db", QtCriticalMsg)

DBManager *s_instance = nullptr;
// Counts up for every connection opened, so no two share a name; addDatabase would replace a
// connection that already had the name.
quint64 s_connectionSerial = 0;

const QString kFileName = QStringLiteral("convolo.db");

const QString kCreateUserSettings = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS user_settings ("
    "id INTEGER PRIMARY KEY, server_url TEXT, server_path TEXT, account_name TEXT, "
    "user_name TEXT, password TEXT, auto_re_connect NUMERIC, skip_login_dialog NUMERIC, "
    "save_password NUMERIC, visitor_tracking_interval NUMERIC, chat_timer_interval NUMERIC, "
    "user_timer_interval NUMERIC, sound_alert_on_new_chat_request NUMERIC, "
    "sound_alert_on_new_msg_arrived NUMERIC, screen_light NUMERIC, lang_code TEXT)");
const QString kCreateVisitorChats =
    QStringLiteral("CREATE TABLE IF NOT EXISTS visitor_chats ("
                   "id INTEGER PRIMARY KEY, visitor_id NUMERIC, new_message_arrived NUMERIC)");

// The order has to match settingsValues, because values are bound by position. The separator must
// stay exactly a comma and one space: updateUserSettings splits on it to build its SET list.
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

// The primary SQLite result code of a failure (extended codes share its low byte).
int sqliteCode(const QSqlError &error) {
    bool ok = false;
    // The driver gives the code as text. An extended code such as 267 is 256 + 11, so the mask
    // leaves 11. Errors built by openAndRun itself carry no native code, fail the conversion and
    // give -1.
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xff) : -1;
}

// Decides whether withDatabase may move the file away. Only these two codes count as damage; a
// locked file or a missing table gives another code, and the file then stays where it is.
bool isNotADatabase(const QSqlError &error) {
    constexpr int kCorrupt = 11;
    constexpr int kNotADatabase = 26;
    const int code = sqliteCode(error);
    return code == kCorrupt || code == kNotADatabase;
}

// Prepares, binds every value and runs one statement; the failure, if any, is left in `error`.
bool run(QSqlQuery &query, const QString &sql, const QVariantList &values, QSqlError &error) {
    if (!query.prepare(sql)) {
        error = query.lastError();
        return false;
    }
    // Values fill the question marks from left to right, so the list must be in the order of the
    // placeholders in the statement.
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        error = query.lastError();
        return false;
    }
    return true;
}

// Can be repeated on a file that already has the tables, since both statements do nothing then.
// The second is skipped when the first fails, so the error kept is that of the first failure.
bool createTables(QSqlDatabase &db, QSqlError &error) {
    QSqlQuery query(db);
    return run(query, kCreateUserSettings, {}, error) && run(query, kCreateVisitorChats, {}, error);
}

} // namespace

DBManager *DBManager::getInstance() {
    if (!s_instance)
        s_instance = new DBManager;
    return s_instance;
}

void DBManager::resetInstance() {
    delete s_instance;
    s_instance = nullptr;
}

DBManager::DBManager(QObject *parent)
    : QObject(parent) {}

void DBManager::setDatabaseDirectory(const QString &directory) {
    m_directory = directory;
    // The remembered flags came from the file in the previous folder. The path itself needs no
    // such reset, because it is worked out again for each operation.
    m_flagged.reset();
}

QString DBManager::databaseDirectory() const {
    return m_directory.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                 : m_directory;
}

QString DBManager::databasePath() const {
    return QDir(databaseDirectory()).filePath(kFileName);
}

void DBManager::setCredentialStore(std::shared_ptr<CredentialStore> store) {
    m_credentials = std::move(store);
}

CredentialStore *DBManager::credentialStore() {
    // The keyring store is built only at first need, so one set earlier through setCredentialStore
    // takes its place. The pointer returned stays owned by m_credentials and must not be deleted
    // by the caller.
    if (!m_credentials)
        m_credentials = std::make_shared<KeychainCredentialStore>();
    return m_credentials.get();
}

QString DBManager::credentialKey(int settingsId) {
    return QStringLiteral("settings-%1").arg(settingsId);
}

// ---- Settings -----------------------------------------------------------------------------

UserSettings *DBManager::getUserSettings(QObject *parent) {
    QVariantMap row;
    bool found = false;
    const bool ok = withDatabase([&](QSqlDatabase &db, bool, QSqlError &error) {
        // The body may run a second time on a fresh file, so whatever the first attempt collected
        // is dropped before reading.
        row.clear();
        found = false;
        if (!createTables(db, error))
            return false;
        QSqlQuery query(db);
        if (!run(query, QStringLiteral("SELECT * FROM user_settings"), {}, error))
            return false;
        // Only the first row is used. It is copied into a map keyed by column name, because the
        // query and its connection are gone by the time fromRow reads it, and the order of columns
        // in the file then does not matter.
        if (query.next()) {
            const QSqlRecord record = query.record();
            for (int i = 0; i < record.count(); ++i)
                row.insert(record.fieldName(i), record.value(i));
            found = true;
        }
        return true;
    });
    // A failed read and an empty table look the same to the caller, which in both cases can go on
    // with a default record.
    if (!ok || !found)
        return nullptr;

    UserSettings *settings = UserSettings::fromRow(row, parent);
    // The keyring entry wins; without one, a password left in the old column still serves
    // (the next save moves it). With the password not to be kept, the keyring is not asked:
    // every save removes the entry then, and one left by a removal that failed is not brought
    // back against the operator's choice.
    const CredentialStore::Result saved =
        settings->savePasswordFlag()
            ? credentialStore()->read(credentialKey(settings->id()))
            : CredentialStore::Result{CredentialStore::Status::NotFound, QString()};
    switch (saved.status) {
    case CredentialStore::Status::Ok:
        settings->setPassword(saved.secret);
        break;
    case CredentialStore::Status::NotFound:
        break;
    case CredentialStore::Status::Unavailable:
        if (settings->savePasswordFlag())
            report(Problem::Password, tr("Your saved password could not be read from the "
                                         "keyring of this device. Please type it again."));
        break;
    }
    return settings;
}

void DBManager::insertUserSettings(UserSettings *settings) {
    if (!settings)
        return;
    qint64 newId = 0;
    const bool ok = withDatabase([&](QSqlDatabase &db, bool, QSqlError &error) {
        QSqlQuery query(db);
        // Fourteen repeated marks and a final one make fifteen, one for each name in
        // kSettingsColumns; a new column changes both this count and the one in
        // updateUserSettings. The id is left out so that SQLite assigns it.
        const QString sql =
            QStringLiteral("INSERT INTO user_settings (%1) VALUES (%2)")
                .arg(kSettingsColumns, QStringLiteral("?, ").repeated(14) + QStringLiteral("?"));
        if (!run(query, sql, settingsValues(*settings), error))
            return false;
        newId = query.lastInsertId().toLongLong();
        return true;
    });
    if (!ok)
        return;
    // The id has to be set before savePassword, which builds the name of the credential entry from
    // it: row 1 gives settings-1. When the insert failed, the record keeps the id it had and no
    // password is stored.
    settings->setId(int(newId));
    savePassword(*settings);
}

void DBManager::updateUserSettings(UserSettings *settings) {
    if (!settings)
        return;
    bool matched = false;
    const bool ok = withDatabase([&](QSqlDatabase &db, bool fresh, QSqlError &error) {
        QSqlQuery query(db);
        QVariantList values = settingsValues(*settings);
        // An UPDATE would match nothing in a file just made, so the row is inserted instead. A
        // record without a positive id was never stored; it is passed over as a success, and
        // matched stays false so that its password is not saved either.
        if (fresh) {
            // The damaged file was set aside: keep the record in the fresh one under its id.
            if (settings->id() <= 0)
                return true;
            // The id goes first here, as in the column list, which makes sixteen values for
            // fifteen repeated marks and a final one.
            values.prepend(settings->id());
            const QString sql = QStringLiteral("INSERT INTO user_settings (id, %1) VALUES (%2)")
                                    .arg(kSettingsColumns,
                                         QStringLiteral("?, ").repeated(15) + QStringLiteral("?"));
            if (!run(query, sql, values, error))
                return false;
            matched = true;
            return true;
        }
        // The id goes last, because the mark in the WHERE clause follows the fifteen of the SET
        // list.
        values.append(settings->id());
        // Splitting and joining puts a mark after each name but the last, which the final piece
        // supplies: "server_url, server_path" would become "server_url = ?, server_path = ?".
        const QString sql =
            QStringLiteral("UPDATE user_settings SET %1 WHERE id = ?")
                .arg(kSettingsColumns.split(QStringLiteral(", ")).join(QStringLiteral(" = ?, ")) +
                     QStringLiteral(" = ?"));
        if (!run(query, sql, values, error))
            return false;
        // SQLite counts the rows the WHERE clause matched, even when the new values equal the old
        // ones, so saving an unchanged record still counts as matched.
        matched = query.numRowsAffected() > 0;
        return true;
    });
    // A record whose row does not exist has no entry to keep its password under.
    if (ok && matched)
        savePassword(*settings);
}

void DBManager::savePassword(const UserSettings &settings) {
    CredentialStore *store = credentialStore();
    const QString key = credentialKey(settings.id());
    // Kept only when asked for; otherwise an entry left from before goes.
    if (!settings.savePasswordFlag() || settings.password().isEmpty()) {
        // A failed removal is only logged, not told to the operator. The settings row is already
        // written at this point, so the outcome here does not undo it.
        if (store->remove(key) != CredentialStore::Status::Ok)
            qCWarning(lcDb) << "could not remove the saved password of row" << settings.id();
        return;
    }
    if (store->write(key, settings.password()) != CredentialStore::Status::Ok)
        report(Problem::Password,
               tr("Your password cannot be saved safely on this device because no keyring is "
                  "available. It is kept only until the console closes."));
}

// ---- New-message flags --------------------------------------------------------------------

void DBManager::insertNewMsgArrivedForVisitor(qint64 visitorId, int newMsgArrived) {
    // The table has no unique constraint on visitor_id, so deleting before inserting is what keeps
    // one row per visitor. The flag is stored as 0 or 1, a value of 3 becoming 1, because the
    // readers look for exactly 1.
    const bool written = withDatabase([&](QSqlDatabase &db, bool, QSqlError &error) {
        // One transaction: a console killed between the two keeps the old row, not none, and
        // the disk is synced once rather than twice.
        if (!db.transaction()) {
            error = db.lastError();
            return false;
        }
        QSqlQuery query(db);
        const bool ok =
            run(query, QStringLiteral("DELETE FROM visitor_chats WHERE visitor_id = ?"),
                {visitorId}, error) &&
            run(query,
                QStringLiteral(
                    "INSERT INTO visitor_chats (visitor_id, new_message_arrived) VALUES (?, ?)"),
                {visitorId, newMsgArrived != 0 ? 1 : 0}, error);
        // Releases the statement before the transaction ends, so that it cannot hold up the commit
        // or the rollback.
        query.finish();
        if (ok && db.commit())
            return true;
        // When the statements succeeded but the commit did not, the error is still on the
        // connection and is taken before rollback can replace it. A failing statement has already
        // left its own error.
        if (ok)
            error = db.lastError();
        db.rollback();
        return false;
    });
    remember(visitorId, newMsgArrived != 0, written);
}

void DBManager::deleteNewMsgArrivedForVisitor(qint64 visitorId) {
    const bool written = withDatabase([&](QSqlDatabase &db, bool, QSqlError &error) {
        QSqlQuery query(db);
        return run(query, QStringLiteral("DELETE FROM visitor_chats WHERE visitor_id = ?"),
                   {visitorId}, error);
    });
    // Having no row to delete is still a successful write, so the id simply ends up absent from
    // the remembered set.
    remember(visitorId, false, written);
}

// Asks the file on each call and does not consult m_flagged. A store that cannot be read gives
// false, the same answer as for a chat without a flag.
bool DBManager::getNewMsgArrivedForVisitor(qint64 visitorId) {
    bool arrived = false;
    withDatabase([&](QSqlDatabase &db, bool, QSqlError &error) {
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
    return arrived;
}

QSet<qint64> DBManager::newMsgArrivedAmong(const QList<qint64> &visitorIds, Flags from) {
    QSet<qint64> flagged;
    if (visitorIds.isEmpty())
        return flagged;
    if (from == Flags::Stored || !m_flagged) {
        // Forgotten before reading, so a failed read leaves nothing remembered: this call returns
        // an empty set and the next one tries the file again.
        m_flagged.reset();
        QSet<qint64> stored;
        const bool read = withDatabase([&stored](QSqlDatabase &db, bool, QSqlError &error) {
            stored.clear();
            QSqlQuery query(db);
            if (!run(query,
                     QStringLiteral(
                         "SELECT visitor_id FROM visitor_chats WHERE new_message_arrived = 1"),
                     {}, error))
                return false;
            // Only a whole number stored as one can equal an id asked for: the column keeps
            // a text or a real only when it is no such number.
            while (query.next()) {
                const QVariant id = query.value(0);
                if (id.typeId() == QMetaType::LongLong || id.typeId() == QMetaType::Int)
                    stored.insert(id.toLongLong());
            }
            return true;
        });
        if (!read)
            return flagged;
        // An empty result is remembered too. The optional then holds an empty set, which is
        // different from holding none, and a later Remembered call does not open the file.
        m_flagged = std::move(stored);
    }
    // With 4 and 7 remembered, asking for 7 and 9 gives just 7. An id listed twice appears once in
    // the result.
    for (const qint64 id : visitorIds) {
        if (m_flagged->contains(id))
            flagged.insert(id);
    }
    return flagged;
}

void DBManager::remember(qint64 visitorId, bool flagged, bool written) {
    // With nothing read yet, a single write must not start a set: newMsgArrivedAmong would take
    // that one id for the complete list and miss the other flags in the file.
    if (!m_flagged)
        return;
    if (!written)
        m_flagged.reset();
    else if (flagged)
        m_flagged->insert(visitorId);
    else
        m_flagged->remove(visitorId);
}

// ---- Quick replies ------------------------------------------------------------------------

namespace {
// AUTOINCREMENT keeps SQLite from giving a deleted reply's id to a later one, so an old id cannot
// reach a newer reply, and ordering by id is the order of insertion. Each quick-reply operation
// runs this statement first and so does not depend on getUserSettings.
const QString kCreateQuickReplies =
    QStringLiteral("CREATE TABLE IF NOT EXISTS quick_replies ("
                   "id INTEGER PRIMARY KEY AUTOINCREMENT, reply_text TEXT NOT NULL)");
} // namespace

QList<QuickReply> DBManager::getQuickReplies() {
    QList<QuickReply> replies;
    withDatabase([&](QSqlDatabase &db, bool, QSqlError &error) {
        // Starts over in case the body is run again on a fresh file; a failed read leaves the list
        // empty.
        replies.clear();
        QSqlQuery query(db);
        if (!run(query, kCreateQuickReplies, {}, error) ||
            !run(query, QStringLiteral("SELECT id, reply_text FROM quick_replies ORDER BY id"), {},
                 error))
            return false;
        while (query.next())
            replies.append({query.value(0).toLongLong(), query.value(1).toString()});
        return true;
    });
    return replies;
}

qint64 DBManager::insertQuickReply(const QString &replyText) {
    // Zero can stand for failure because the ids SQLite assigns in this table start at 1. A null
    // text is bound as an empty one, since the NOT NULL column would refuse it.
    qint64 newId = 0;
    withDatabase([&](QSqlDatabase &db, bool, QSqlError &error) {
        QSqlQuery query(db);
        if (!run(query, kCreateQuickReplies, {}, error) ||
            !run(query, QStringLiteral("INSERT INTO quick_replies (reply_text) VALUES (?)"),
                 {text(replyText)}, error))
            return false;
        newId = query.lastInsertId().toLongLong();
        return true;
    });
    return newId;
}

// False covers both a store that failed and an id that is not there; only the first is reported to
// the operator. Writing the same text again still counts as a match.
bool DBManager::updateQuickReply(qint64 id, const QString &replyText) {
    bool matched = false;
    withDatabase([&](QSqlDatabase &db, bool, QSqlError &error) {
        QSqlQuery query(db);
        if (!run(query, kCreateQuickReplies, {}, error) ||
            !run(query, QStringLiteral("UPDATE quick_replies SET reply_text = ? WHERE id = ?"),
                 {text(replyText), id}, error))
            return false;
        matched = query.numRowsAffected() > 0;
        return true;
    });
    return matched;
}

// Deleting an id that is not there runs without an error, so it gives false without reporting a
// problem.
bool DBManager::deleteQuickReply(qint64 id) {
    bool matched = false;
    withDatabase([&](QSqlDatabase &db, bool, QSqlError &error) {
        QSqlQuery query(db);
        if (!run(query, kCreateQuickReplies, {}, error) ||
            !run(query, QStringLiteral("DELETE FROM quick_replies WHERE id = ?"), {id}, error))
            return false;
        matched = query.numRowsAffected() > 0;
        return true;
    });
    return matched;
}

// ---- Connections and failures -------------------------------------------------------------

bool DBManager::withDatabase(const Body &body) {
    QSqlError error;
    if (openAndRun(body, false, error))
        return true;

    const QString path = QDir::toNativeSeparators(databasePath());
    const QString unusable =
        tr("Your settings cannot be kept on this device: the file %1 cannot be used. The "
           "console goes on with the settings it has now, but changes will be lost when it "
           "closes.")
            .arg(path);
    // A failure that does not point to damage, such as a locked file or a full disk, leaves the
    // file untouched, since its contents may be readable the next time.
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
    // The tables come first because bodies such as the flag writes expect them to exist. Passing
    // fresh on lets updateUserSettings insert its row instead of updating one.
    const Body freshBody = [&body](QSqlDatabase &db, bool fresh, QSqlError &err) {
        return createTables(db, err) && body(db, fresh, err);
    };
    if (!openAndRun(freshBody, true, error)) {
        qCWarning(lcDb) << "the fresh database failed as well:" << error.text();
        report(Problem::Database, unusable);
        return false;
    }
    // The operation succeeded, yet the operator is told that the earlier settings are gone from
    // use. This message shares its kind with the one above, so only the first of them in a run is
    // emitted.
    report(Problem::Database,
           tr("The settings file was damaged and could not be read. It was kept as %1 and a "
              "fresh one was started, so please check your settings.")
               .arg(QDir::toNativeSeparators(movedTo)));
    return true;
}

bool DBManager::openAndRun(const Body &body, bool fresh, QSqlError &error) {
    // Cleared so that the second attempt does not start with the error of the first.
    error = QSqlError();
    const QString directory = databaseDirectory();
    // mkpath also succeeds when the folder exists. The errors made here and for the missing driver
    // have no native code, so they can never cause the file to be moved aside.
    if (!QDir().mkpath(directory)) {
        error = QSqlError(QString(), QStringLiteral("cannot create the data directory"),
                          QSqlError::ConnectionError);
        return false;
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        error =
            QSqlError(QString(), QStringLiteral("no SQLite driver"), QSqlError::ConnectionError);
        return false;
    }

    const QString name = QStringLiteral("convolo-db-%1").arg(++s_connectionSerial);
    // Kept outside the inner scope because the result has to outlive the connection handle.
    // removeDatabase must run when no QSqlDatabase or query still uses the connection, so bodies
    // must not let either escape.
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databasePath());
        // SQLite usually reads the file's header only with the first statement, so a damaged file
        // tends to pass open() and fail inside the body, which hands its error back through the
        // same variable.
        if (db.open()) {
            ok = body(db, fresh, error);
            db.close();
        } else {
            error = db.lastError();
        }
    }
    // Every handle on the connection has died with the scope above.
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool DBManager::setCorruptFileAside(QString *movedTo) {
    const QString path = databasePath();
    // With no regular file at the path there is nothing to move, and withDatabase then reports the
    // store as unusable.
    if (!QFileInfo(path).isFile())
        return false;
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = path + QStringLiteral(".corrupt-") + stamp;
    // Two damaged files within the same second would share a stamp, so the second name gets -2 at
    // its end, the next -3, and so on until one is free.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = path + QStringLiteral(".corrupt-%1-%2").arg(stamp).arg(n);
    // rename never replaces an existing file.
    if (!QFile::rename(path, target))
        return false;
    // A journal left beside the damaged file belongs to it, not to the fresh one.
    for (const QString &suffix :
         {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        // SQLite finds these companions by the name of the database, so one left behind would be
        // taken up by the fresh file. They get the new name plus the same suffix, which keeps them
        // paired with the damaged file.
        if (QFileInfo::exists(path + suffix) && !QFile::rename(path + suffix, target + suffix))
            return false;
    }
    *movedTo = target;
    // The fresh file holds no flag; what was remembered was the damaged one's.
    m_flagged.reset();
    return true;
}

void DBManager::report(Problem problem, const QString &message) {
    // A reference, so setting it below marks the member for this kind of problem. The marks live
    // as long as the instance; a new one after resetInstance reports again.
    bool &told = problem == Problem::Database ? m_toldDatabase : m_toldPassword;
    if (told)
        return;
    // Set before the signal goes out, so a slot that uses the store and fails again does not cause
    // a second message.
    told = true;
    emit storageProblem(message);
}
