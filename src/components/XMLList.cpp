#include "XMLList.h"

#include <QHash>
#include <QSet>
#include <QThreadPool>
#include <algorithm>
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

// The row takes the new entry of the same id, told changed when its content differs.
void XMLList::takeEntry(int row, const XmlEntry &entry, QList<int> &changedRows) {
    if (m_entries.at(row) == entry)
        return;
    if (!m_entries.at(row).sameContent(entry)) {
        changedRows.append(row);
        m_rows[row].revision = nextRevision();
    }
    m_replaced.append(m_entries.at(row));
    m_entries[row] = entry;
}

void XMLList::setEntries(const QList<XmlEntry> &entries) {
    const int oldCount = count();
    if (!takeAsRun(entries))
        takeByIds(entries);
    letGoOfReplaced();
    if (count() != oldCount)
        emit countChanged();
}

bool XMLList::takeAsRun(const QList<XmlEntry> &entries) {
    // Most polls keep one run of rows: the same ids in the same places, or the oldest gone
    // from one end and newcomers at either. That run is found by comparing ids in place,
    // without a table of them: it starts where the new first entry is listed, or the first
    // row is among the new entries. Its rows pair by place, as do repeats of an id within it.
    const int oldCount = count();
    const int total = int(entries.size());
    const auto same = [&](int row, int at) {
        const QString &id = m_rows.at(row).id;
        return !id.isEmpty() && entries.at(at).attributeIs(u"ID", id);
    };
    int front = 0; // rows before the run
    int lead = 0;  // new entries before it
    int run = 0;
    if (oldCount > 0 && total > 0) {
        while (front < oldCount && !same(front, 0))
            ++front;
        if (front == oldCount) {
            front = 0;
            while (lead < total && !same(0, lead))
                ++lead;
            if (lead == total)
                return false;
        }
        run = std::min(oldCount - front, total - lead);
        for (int i = 1; i < run; ++i) {
            if (!same(front + i, lead + i))
                return false;
        }
    }
    // A newcomer whose id is listed is a row that moved (or a repeat): matched by ids instead.
    QStringList ids(total); // the newcomers'
    QSet<QString> newcomers;
    for (int at = 0; at < total; ++at) {
        if (at == lead)
            at += run;
        if (at < total)
            ids[at] = idOf(entries.at(at));
        if (oldCount > 0 && at < total && !ids.at(at).isEmpty())
            newcomers.insert(ids.at(at));
    }
    if (!newcomers.isEmpty()) {
        for (const RowFacts &facts : std::as_const(m_rows)) {
            if (newcomers.contains(facts.id))
                return false;
        }
    }

    const bool changed = oldCount != run || total != run;
    if (front + run < oldCount)
        dropRows(front + run, oldCount - 1);
    if (front > 0)
        dropRows(0, front - 1);
    addRows(0, entries.mid(0, lead), ids.mid(0, lead));
    QList<int> changedRows;
    const int replacedBefore = int(m_replaced.size());
    for (int i = lead; i < lead + run; ++i)
        takeEntry(i, entries.at(i), changedRows);
    const bool taken = m_replaced.size() != replacedBefore;
    addRows(lead + run, entries.mid(lead + run), ids.mid(lead + run));
    tellChanged(changedRows);
    if (changed || taken)
        announceChange();
    return true;
}

void XMLList::takeByIds(const QList<XmlEntry> &entries) {
    // Rows of entries that are gone are removed, matching rows take the new entry in place,
    // and newcomers are inserted where the new order puts them. Entries without an id, or with
    // an id that repeats, never match.
    const int oldCount = count();
    const int total = int(entries.size());
    QStringList ids;
    ids.reserve(total);
    QHash<QString, int> wanted; // -1 for an id that repeats
    wanted.reserve(total);
    for (int i = 0; i < total; ++i) {
        ids.append(idOf(entries.at(i)));
        if (ids.constLast().isEmpty())
            continue;
        const auto it = wanted.constFind(ids.constLast());
        wanted.insert(ids.constLast(), it == wanted.cend() ? i : -1);
    }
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
    const int replacedBefore = int(m_replaced.size());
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
        takeEntry(target, entries.at(target), changedRows);
        ++target;
    }
    tellChanged(changedRows);
    if (changed || m_replaced.size() != replacedBefore)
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
