#pragma once

#include <QAbstractListModel>
#include <QDomElement>
#include <QList>
#include <QtQml/qqmlregistration.h>

// A shared list of the server's XML entries, held by identity, as a list model for the screens.
//
// setEntries() replaces the contents but keeps the row of every entry whose `ID` attribute
// matches an entry already listed, so an open list keeps its scroll position and selection
// through every poll; only rows that really come, go or change are reported, runs of rows
// together. Entries edited in place (newMsgArrived, state, ...) are announced with
// entryChanged(), which tells the rows and every observer of listChanged().
//
// Whether a kept row changed is judged by a fingerprint of its entry's content (name,
// attributes, text and children, in depth), taken when the entry is listed; prepare() takes
// the fingerprints of new entries on any thread, so a large reply costs the event thread little.
// Replaced entries are let go a few at a time when the event loop is idle.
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
    const QList<QDomElement> &entries() const { return m_entries; }
    QDomElement at(int row) const { return m_entries.value(row); }
    // The row's revision (see RevisionRole); 0 for a row out of range.
    int revisionAt(int row) const { return m_rows.value(row).revision; }
    // The row's ID as listed (kept up to date by entryChanged()); empty for a row out of range.
    QString idAt(int row) const { return m_rows.value(row).id; }
    // Row of this very element (identity), or -1.
    int indexOf(const QDomElement &entry) const;
    // Row of the first entry whose ID text equals id, or -1.
    int indexOfId(const QString &id) const;

    // New entries with what setEntries() needs to know of them. Made by prepare(), on any thread
    // that may read the entries (they must not change until they are listed).
    struct Prepared {
        QList<QDomElement> entries;
        QStringList ids;
        QList<quint64> prints;
        QList<size_t> idKeys; // hashes of the ids, so matching rows costs the event thread little

        // Adds an entry with what is known of it, on a thread that may read it.
        void append(const QDomElement &entry);
        void append(const Prepared &more);
        // Adds the entry `row` of `other` with what is known of it.
        void append(const Prepared &other, qsizetype row);
        // The entries from `pos` on, `n` of them, with what is known of them.
        Prepared mid(qsizetype pos, qsizetype n) const {
            return {entries.mid(pos, n), ids.mid(pos, n), prints.mid(pos, n), idKeys.mid(pos, n)};
        }
    };
    static Prepared prepare(const QList<QDomElement> &entries);
    // Hash of an id, the same on every thread.
    static size_t idKey(const QString &id);
    // Fingerprint of an entry's content; entries equal in content have equal fingerprints.
    static quint64 fingerprint(const QDomElement &entry);

    void setEntries(const QList<QDomElement> &entries);
    void setEntries(const Prepared &prepared);
    void append(const QDomElement &entry);
    void removeAt(int row);
    bool remove(const QDomElement &entry);
    void clear();
    // Announces that an entry was changed in place.
    void entryChanged(const QDomElement &entry);

    // Map shown to QML rows: attributes by name, direct child elements' trimmed text by local
    // name, and the entry's own text as "text".
    static QVariantMap fieldsOf(const QDomElement &entry);
    // An element's own direct text (its text nodes only, not its children's), trimmed.
    static QString ownText(const QDomElement &element);

    Q_INVOKABLE QVariantMap get(int row) const;

    // Replaced entries not let go yet (all lists together).
    static int pendingReleases();
    // A number that changes at every listChanged(), never the same for two lists or two
    // changes: what was worked out from a list's entries holds while it stays.
    quint64 changes() const { return m_changes; }

signals:
    void countChanged();
    // Any change at all: entries added, removed, replaced or changed in place.
    void listChanged();

private:
    void addRows(int row, const QList<QDomElement> &entries, const QStringList &ids,
                 const QList<quint64> &prints, const QList<size_t> &keys);
    void dropRows(int first, int last);
    int nextRevision();
    void announceChange();

    // What the list knows of each row beside its entry, kept in step with m_entries.
    struct RowFacts {
        QString id;        // the ID as listed (refreshed by entryChanged)
        size_t idKey = 0;  // idKey() of id
        quint64 print = 0; // the fingerprint as listed; 0 when not known
        int revision = 0;
    };

    QList<QDomElement> m_entries;
    QList<RowFacts> m_rows;
    int m_nextRevision = 0;
    quint64 m_changes = 0;
};
