#pragma once

#include "XmlEntry.h"
#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// A shared list of the server's entries, held by identity, as a list model for the screens.
//
// setEntries() replaces the contents but keeps the row of every entry whose `ID` attribute
// matches an entry already listed, so an open list keeps its scroll position and selection
// through every poll; only rows that really come, go or change (in content) are reported, runs
// of rows together. Entries edited in place (newMsgArrived, state, ...) are announced with
// entryChanged(), which tells the rows and every observer of listChanged().
class XMLList : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Shared lists belong to the application object")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        EntryRole = Qt::UserRole + 1, // QVariantMap: attributes by name, child texts by local name
        IdRole,                       // the entry's ID attribute
        TextRole,                     // the entry's own text, trimmed
        RevisionRole, // a number that changes whenever the row's entry is told changed: a
                      // cheap signal for rows that read their entry from the list themselves
    };
    Q_ENUM(Role)

    explicit XMLList(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const QList<XmlEntry> &entries() const { return m_entries; }
    XmlEntry at(int row) const { return m_entries.value(row); }
    // The row's revision (see RevisionRole); 0 for a row out of range.
    int revisionAt(int row) const { return m_rows.value(row).revision; }
    // The row's ID as listed (kept up to date by entryChanged()); empty for a row out of range.
    QString idAt(int row) const { return m_rows.value(row).id; }
    // Row of this very entry (identity), or -1.
    int indexOf(const XmlEntry &entry) const;
    // Row of the first entry whose ID text equals id, or -1.
    int indexOfId(const QString &id) const;

    void setEntries(const QList<XmlEntry> &entries);
    void append(const XmlEntry &entry);
    void removeAt(int row);
    bool remove(const XmlEntry &entry);
    void clear();
    // Announces that an entry was changed in place.
    void entryChanged(const XmlEntry &entry);

    Q_INVOKABLE QVariantMap get(int row) const;

    // A number that changes at every listChanged(), never the same for two lists or two
    // changes: what was worked out from a list's entries holds while it stays.
    quint64 changes() const { return m_changes; }

signals:
    void countChanged();
    // Any change at all: entries added, removed, replaced or changed in place.
    void listChanged();

private:
    bool takeAsRun(const QList<XmlEntry> &entries);
    void takeByIds(const QList<XmlEntry> &entries);
    void takeEntry(int row, const XmlEntry &entry, QList<int> &changedRows);
    void addRows(int row, const QList<XmlEntry> &entries, const QStringList &ids);
    void dropRows(int first, int last);
    void tellChanged(const QList<int> &rows);
    void letGoOfReplaced();
    int nextRevision();
    void announceChange();

    // What the list knows of each row beside its entry, kept in step with m_entries.
    struct RowFacts {
        QString id; // the ID as listed (refreshed by entryChanged)
        int revision = 0;
    };

    QList<XmlEntry> m_entries;
    QList<RowFacts> m_rows;
    QList<XmlEntry> m_replaced; // entries the list no longer holds, until letGoOfReplaced()
    int m_nextRevision = 0;
    quint64 m_changes = 0;
};
