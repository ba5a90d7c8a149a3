/*
 * Creates the settings table of a SQLite database when it is missing, then does one of three
 * things: keeps an existing row, changes only its server address, or inserts a new row. prefill
 * makes the folder and names a connection, run does the database work on it, and prefill removes
 * the connection once run has returned. Both return a success flag and leave one line of text in
 * report on every path.
 */
#include "ProfileWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace {
// The console's own table, column for column; it creates it the same way when missing.
const char *const kCreateSettings =
    "CREATE TABLE IF NOT EXISTS user_settings (id INTEGER PRIMARY KEY, server_url TEXT, "
    "server_path TEXT, account_name TEXT, user_name TEXT, password TEXT, auto_re_connect NUMERIC, "
    "skip_login_dialog NUMERIC, save_password NUMERIC, visitor_tracking_interval NUMERIC, "
    "chat_timer_interval NUMERIC, user_timer_interval NUMERIC, "
    "sound_alert_on_new_chat_request NUMERIC, sound_alert_on_new_msg_arrived NUMERIC, "
    "screen_light NUMERIC, lang_code TEXT)";

bool run(const QString &databaseFile, const ProfileWriter::Settings &settings,
         const QString &previousServerUrl, const QString &connection, QString *report) {
    // db and query are locals of this function so that they are gone before prefill removes the
    // connection; Qt warns and breaks open queries when a connection is removed while in use.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(databaseFile);
    if (!db.open()) {
        *report = QStringLiteral("cannot open %1: %2").arg(databaseFile, db.lastError().text());
        return false;
    }
    QSqlQuery query(db);
    if (!query.exec(QString::fromLatin1(kCreateSettings))) {
        *report =
            QStringLiteral("cannot create the settings table: %1").arg(query.lastError().text());
        return false;
    }
    if (!query.exec(QStringLiteral("SELECT id, server_url FROM user_settings"))) {
        *report = QStringLiteral("cannot read the settings: %1").arg(query.lastError().text());
        return false;
    }
    // Only the first row returned is looked at, and the update below is bound to its id.
    if (query.next()) {
        const QVariant id = query.value(0);
        const QString current = query.value(1).toString();
        // id and current are copied out first, because the values can't be read once the SELECT is
        // finished and the query is reused.
        query.finish();
        // The comparison is on the exact text. With a previous address on port 5000 and a new one
        // on 6000, a row holding 5000 is moved, while one holding 7000 or 6000 is kept, which
        // still counts as success.
        if (previousServerUrl.isEmpty() || current != previousServerUrl ||
            current == settings.serverUrl) {
            *report = QStringLiteral("settings kept as they are (server %1)").arg(current);
            return true;
        }
        query.prepare(QStringLiteral("UPDATE user_settings SET server_url = ? WHERE id = ?"));
        query.addBindValue(settings.serverUrl);
        query.addBindValue(id);
        if (!query.exec()) {
            *report = QStringLiteral("cannot update the server address: %1")
                          .arg(query.lastError().text());
            return false;
        }
        *report = QStringLiteral("server address moved from %1 to %2")
                      .arg(previousServerUrl, settings.serverUrl);
        return true;
    }
    query.finish();
    // The console's defaults for everything but the connection values (and what an unattended
    // run asks for).
    query.prepare(QStringLiteral(
        "INSERT INTO user_settings (server_url, server_path, account_name, user_name, password, "
        "auto_re_connect, skip_login_dialog, save_password, visitor_tracking_interval, "
        "chat_timer_interval, user_timer_interval, sound_alert_on_new_chat_request, "
        "sound_alert_on_new_msg_arrived, screen_light, lang_code) "
        "VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, 1, 1, 1, 'en')"));
    const bool signIn = !settings.password.isEmpty();
    // One poll setting replaces all three intervals: 500 gives 500 everywhere, while 0 gives
    // 15000, 10000 and 15000.
    const auto interval = [&](int fallback) {
        return settings.pollIntervalMs > 0 ? settings.pollIntervalMs : fallback;
    };
    // The ten values are bound by position, so their order must match the question marks in the
    // INSERT; auto_re_connect and the last four columns are literals and take no value.
    query.addBindValue(settings.serverUrl);
    query.addBindValue(settings.serverPath);
    query.addBindValue(settings.accountName);
    query.addBindValue(settings.userName);
    query.addBindValue(signIn ? settings.password : QStringLiteral(""));
    query.addBindValue(signIn ? 1 : 0); // skip_login_dialog
    query.addBindValue(signIn ? 1 : 0); // save_password
    query.addBindValue(interval(15000));
    query.addBindValue(interval(10000));
    query.addBindValue(interval(15000));
    if (!query.exec()) {
        *report = QStringLiteral("cannot write the settings: %1").arg(query.lastError().text());
        return false;
    }
    *report =
        QStringLiteral("settings filled in (server %1, path %2, account %3, user %4)")
            .arg(settings.serverUrl, settings.serverPath, settings.accountName, settings.userName);
    return true;
}
} // namespace

namespace ProfileWriter {

bool prefill(const QString &databaseFile, const Settings &settings,
             const QString &previousServerUrl, QString *report) {
    // SQLite creates a missing database file but not its folder. mkpath also succeeds when the
    // folder already exists.
    if (!QDir().mkpath(QFileInfo(databaseFile).absolutePath())) {
        *report = QStringLiteral("cannot create the folder of %1").arg(databaseFile);
        return false;
    }
    // A fresh name keeps addDatabase from replacing another connection of the same name.
    const QString connection = QUuid::createUuid().toString();
    const bool ok = run(databaseFile, settings, previousServerUrl, connection, report);
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

} // namespace ProfileWriter
