#include "XMLList.h"

#include <QHash>
#include <QThreadPool>
#include <limits>
#include <utility>

XMLList::XMLList(QObject *parent)
    : QAbstractListModel(parent) {}

int XMLList::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant XMLList::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    const XmlEntry &entry = m_entries.at(index.row());
    switch (role) {
    case EntryRole:
        return entry.fields();
    case IdRole:
        return m_rows.at(index.row()).id;
    case TextRole:
    case Qt::DisplayRole:
        return entry.text();
    case RevisionRole:
        return m_rows.at(index.row()).revision;
    default:
        return {};
    }
}

QHash<int, QByteArray> XMLList::roleNames() const {
    return {{EntryRole, "entry"},
            {IdRole, "entryId"},
            {TextRole, "entryText"},
            {RevisionRole, "revision"}};
}

void XMLList::announceChange() {
    static quint64 serial = 0; // lists live on the event thread
    m_changes = ++serial;
    emit listChanged();
}

int XMLList::nextRevision() {
    // Wraps long before overflow; a row only needs a value other than its last.
    m_nextRevision = m_nextRevision == std::numeric_limits<int>::max() ? 1 : m_nextRevision + 1;
    return m_nextRevision;
}

int XMLList::indexOf(const XmlEntry &entry) const {
    return int(m_entries.indexOf(entry));
}

int XMLList::indexOfId(const QString &id) const {
    for (int i = 0; i < count(); ++i) {
        if (m_rows.at(i).id == id)
            return i;
    }
    return -1;
}

namespace {
QString idOf(const XmlEntry &e) {
    return e.attribute(u"ID");
}

// Counts of the rows not placed yet, by their order after the removals (a Fenwick tree), so
// a kept row's current place is found without a scan.
class Unplaced {
public:
    explicit Unplaced(int n)
        : m_tree(n + 1, 0) {
        for (int i = 1; i <= n; ++i) {
            m_tree[i] += 1;
            const int parent = i + (i & -i);
            if (parent <= n)
                m_tree[parent] += m_tree[i];
        }
    }
    // Unplaced rows before `k`.
    int before(int k) const {
        int sum = 0;
        for (int i = k; i > 0; i -= i & -i)
            sum += m_tree[i];
        return sum;
    }
    void place(int k) {
        for (int i = k + 1; i < int(m_tree.size()); i += i & -i)
            m_tree[i] -= 1;
    }

private:
    QList<int> m_tree;
};
} // namespace

void XMLList::addRows(int row, const QList<XmlEntry> &entries, const QStringList &ids) {
    if (entries.isEmpty())
        return;
    beginInsertRows({}, row, row + int(entries.size()) - 1);
    m_entries.insert(row, entries.size(), XmlEntry());
    m_rows.insert(row, entries.size(), RowFacts());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        m_entries[row + i] = entries.at(i);
        m_rows[row + i] = {ids.at(i), nextRevision()};
    }
    endInsertRows();
}

void XMLList::dropRows(int first, int last) {
    beginRemoveRows({}, first, last);
    const int n = last - first + 1;
    m_replaced.append(m_entries.mid(first, n));
    m_entries.remove(first, n);
    m_rows.remove(first, n);
    endRemoveRows();
}

XMLList::Incoming XMLList::incoming(const QList<XmlEntry> &entries) {
    Incoming in{entries, {}, {}};
    in.ids.reserve(entries.size());
    in.rowOfId.reserve(entries.size());
    for (int i = 0; i < int(entries.size()); ++i) {
        in.ids.append(idOf(entries.at(i)));
        if (in.ids.constLast().isEmpty())
            continue;
        const auto it = in.rowOfId.constFind(in.ids.constLast());
        in.rowOfId.insert(in.ids.constLast(), it == in.rowOfId.cend() ? i : -1);
    }
    return in;
}

void XMLList::setEntries(const QList<XmlEntry> &entries) {
    setEntries(Incoming{entries, {}, {}});
}

void XMLList::setEntries(const Incoming &in) {
    const QList<XmlEntry> &entries = in.entries;
    // The same ids in the same places (a steady list, most polls): each row takes its new entry
    // and is told when it changed.
    const int oldCount = count();
    const int total = int(entries.size());
    bool samePlaces = total == oldCount;
    for (int i = 0; samePlaces && i < total; ++i)
        samePlaces =
            !m_rows.at(i).id.isEmpty() && entries.at(i).attributeIs(u"ID", m_rows.at(i).id);
    if (samePlaces) {
        QList<int> changedRows;
        bool changed = false;
        for (int row = 0; row < total; ++row) {
            if (m_entries.at(row) == entries.at(row))
                continue;
            if (!m_entries.at(row).sameContent(entries.at(row))) {
                changedRows.append(row);
                m_rows[row].revision = nextRevision();
            }
            m_replaced.append(m_entries.at(row));
            m_entries[row] = entries.at(row);
            changed = true;
        }
        tellChanged(changedRows);
        letGoOfReplaced();
        if (changed)
            announceChange();
        return;
    }
    // Rows of entries that are gone are removed, matching rows take the new entry in place,
    // and newcomers are inserted where the new order puts them. Entries without an id, or with
    // an id that repeats, never match.
    const Incoming computed = in.ids.size() == total ? Incoming() : incoming(entries);
    const QStringList &ids = in.ids.size() == total ? in.ids : computed.ids;
    const QHash<QString, int> &wanted = in.ids.size() == total ? in.rowOfId : computed.rowOfId;
    bool changed = false;

    // 1. Each new entry's row, when one is kept for it: the first row listed with its id.
    QList<int> keptRow(total, -1);
    QList<bool> keep(oldCount, false);
    for (int row = 0; row < oldCount; ++row) {
        const QString &id = m_rows.at(row).id;
        const int target = id.isEmpty() ? -1 : wanted.value(id, -1);
        if (target >= 0 && keptRow.at(target) < 0) {
            keptRow[target] = row;
            keep[row] = true;
        }
    }

    // 2. Rows not kept go, contiguous runs at once (walking backwards keeps rows in place).
    for (int row = oldCount - 1; row >= 0;) {
        if (keep.at(row)) {
            --row;
            continue;
        }
        int first = row;
        while (first > 0 && !keep.at(first - 1))
            --first;
        dropRows(first, row);
        changed = true;
        row = first - 1;
    }
    // Kept rows now stand in their old order; `order` gives each one's place in that order.
    QList<int> order(oldCount, -1);
    for (int row = 0, k = 0; row < oldCount; ++row) {
        if (keep.at(row))
            order[row] = k++;
    }
    Unplaced unplaced(count());

    // 3. Walk the new order: newcomers go in by runs, kept rows move only when the order really
    // changed, and every kept row takes its new entry.
    QList<int> changedRows;
    for (int target = 0; target < total;) {
        if (keptRow.at(target) < 0) {
            int end = target;
            while (end < total && keptRow.at(end) < 0)
                ++end;
            addRows(target, entries.mid(target, end - target), ids.mid(target, end - target));
            changed = true;
            target = end;
            continue;
        }
        const int k = order.at(keptRow.at(target));
        const int current = target + unplaced.before(k);
        unplaced.place(k);
        if (current != target) {
            beginMoveRows({}, current, current, {}, target);
            m_entries.move(current, target);
            m_rows.move(current, target);
            endMoveRows();
            changed = true;
        }
        const XmlEntry &incoming = entries.at(target);
        if (m_entries.at(target) != incoming) {
            if (!m_entries.at(target).sameContent(incoming)) {
                changedRows.append(target);
                m_rows[target].revision = nextRevision();
            }
            m_replaced.append(m_entries.at(target));
            m_entries[target] = incoming;
            changed = true;
        }
        ++target;
    }
    tellChanged(changedRows);
    letGoOfReplaced();
    if (count() != oldCount)
        emit countChanged();
    if (changed)
        announceChange();
}

void XMLList::letGoOfReplaced() {
    // Freeing the ten thousand entries of a large reply's predecessor took the event thread
    // several milliseconds of the frame it shares with the new list (the event-loop block of
    // the visitors benchmark): a worker frees them. Whoever else still holds one keeps it.
    if (m_replaced.size() >= 1000)
        QThreadPool::globalInstance()->start(
            [gone = std::move(m_replaced)]() mutable { gone.clear(); });
    m_replaced.clear();
}

void XMLList::tellChanged(const QList<int> &rows) {
    // In runs of rows.
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype j = i;
        while (j + 1 < rows.size() && rows.at(j + 1) == rows.at(j) + 1)
            ++j;
        emit dataChanged(index(rows.at(i)), index(rows.at(j)));
        i = j + 1;
    }
}

void XMLList::append(const XmlEntry &entry) {
    addRows(count(), {entry}, {idOf(entry)});
    emit countChanged();
    announceChange();
}

void XMLList::removeAt(int row) {
    if (row < 0 || row >= count())
        return;
    dropRows(row, row);
    letGoOfReplaced();
    emit countChanged();
    announceChange();
}

bool XMLList::remove(const XmlEntry &entry) {
    const int row = indexOf(entry);
    if (row < 0)
        return false;
    removeAt(row);
    return true;
}

void XMLList::clear() {
    if (m_entries.isEmpty())
        return;
    beginResetModel();
    m_replaced = std::exchange(m_entries, {});
    m_rows.clear();
    endResetModel();
    letGoOfReplaced();
    emit countChanged();
    announceChange();
}

void XMLList::entryChanged(const XmlEntry &entry) {
    const int row = indexOf(entry);
    if (row >= 0) {
        RowFacts &facts = m_rows[row];
        facts.id = idOf(entry);
        facts.revision = nextRevision();
        const QModelIndex idx = index(row);
        emit dataChanged(idx, idx);
    }
    announceChange();
}

QVariantMap XMLList::get(int row) const {
    if (row < 0 || row >= count())
        return {};
    return m_entries.at(row).fields();
}
