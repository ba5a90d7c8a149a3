#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// Looks into a database file from the outside, on a connection of its own that is gone again
// when the call returns.
namespace SqliteProbe {
// Every row of a query; an empty list when the file or the query fails (then *ok is false).
QList<QVariantMap> rows(const QString &path, const QString &sql, const QVariantList &values = {},
                        bool *ok = nullptr);
// Runs statements that change the file; false when one fails.
bool exec(const QString &path, const QStringList &statements);
// "name TYPE" of every column, in table order.
QStringList columns(const QString &path, const QString &table);
// The table names of the file, sorted.
QStringList tables(const QString &path);
// Whether any file at or below `path` holds `secret` as UTF-8 or UTF-16 bytes; names the first.
QString fileHolding(const QString &path, const QString &secret);
} // namespace SqliteProbe
