/*
 * Runs SQL on a SQLite file for tests and searches files for raw bytes. The SQL goes through
 * withConnection, which opens one named connection, passes it to a callback and removes it before
 * returning. rows is the general reader; columns and tables are fixed queries on top of it that do
 * not ask for its ok flag. fileHolding uses no SQL and reads the files directly.
 */
#include "SqliteProbe.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

namespace SqliteProbe {
namespace {
const QString kName = QStringLiteral("sqlite-probe");

template <typename F> auto withConnection(const QString &path, F &&f) {
    // Value-initialized, so a path that is no file or does not open yields an empty list for rows
    // and false for exec.
    decltype(f(std::declval<QSqlDatabase &>())) result{};
    {
        // The inner scope destroys db before removeDatabase, because Qt wants no QSqlDatabase
        // object left on a connection being removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        db.setDatabaseName(path);
        // Never creates a file that is not there.
        if (QFileInfo(path).isFile() && db.open()) {
            result = f(db);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(kName);
    return result;
}
} // namespace

QList<QVariantMap> rows(const QString &path, const QString &sql, const QVariantList &values,
                        bool *ok) {
    bool done = false;
    QList<QVariantMap> out = withConnection(path, [&](QSqlDatabase &db) {
        QList<QVariantMap> list;
        QSqlQuery q(db);
        if (!q.prepare(sql))
            return list;
        for (const QVariant &v : values)
            q.addBindValue(v);
        if (!q.exec())
            return list;
        while (q.next()) {
            QVariantMap row;
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i)
                row.insert(r.fieldName(i), r.value(i));
            list.append(row);
        }
        // The early returns on prepare and exec leave this false, which tells a failed query from
        // one without rows.
        done = true;
        return list;
    });
    if (ok)
        *ok = done;
    return out;
}

bool exec(const QString &path, const QStringList &statements) {
    // withConnection refuses a missing file, so an empty one is made first; SQLite takes zero
    // bytes as a new database.
    if (!QFileInfo::exists(path)) {
        QFile create(path);
        if (!create.open(QIODevice::WriteOnly))
            return false;
    }
    return withConnection(path, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        // Stops at the first failure; statements already run are not rolled back here.
        for (const QString &s : statements)
            if (!q.exec(s))
                return false;
        return true;
    });
}

QStringList columns(const QString &path, const QString &table) {
    QStringList out;
    for (const QVariantMap &c :
         rows(path, QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {table}))
        out << c.value(QStringLiteral("name")).toString() + QLatin1Char(' ') +
                   c.value(QStringLiteral("type")).toString();
    return out;
}

QStringList tables(const QString &path) {
    QStringList out;
    for (const QVariantMap &t :
         rows(path, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                   "ORDER BY name")))
        out << t.value(QStringLiteral("name")).toString();
    return out;
}

QString fileHolding(const QString &path, const QString &secret) {
    const QByteArray utf8 = secret.toUtf8();
    // Takes the code units in the machine's byte order, without the terminator: on little-endian,
    // "A" is searched as 41 00.
    const QByteArray utf16(reinterpret_cast<const char *>(secret.utf16()),
                           secret.size() * qsizetype(sizeof(char16_t)));
    QStringList files;
    if (QFileInfo(path).isDir()) {
        QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    } else if (QFileInfo(path).isFile()) {
        files << path;
    }
    for (const QString &file : files) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = f.readAll();
        if (bytes.contains(utf8) || bytes.contains(utf16))
            return file;
    }
    return {};
}
} // namespace SqliteProbe
