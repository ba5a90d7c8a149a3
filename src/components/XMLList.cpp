#include "XMLList.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTimer>
#include <cstdlib>
#include <limits>

XMLList::XMLList(QObject *parent)
    : QAbstractListModel(parent) {}

int XMLList::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant XMLList::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    const QDomElement &entry = m_entries.at(index.row());
    switch (role) {
    case EntryRole:
        return fieldsOf(entry);
    case IdRole:
        return entry.attribute(QStringLiteral("ID"));
    case TextRole:
    case Qt::DisplayRole:
        return ownText(entry);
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

int XMLList::indexOf(const QDomElement &entry) const {
    for (int i = 0; i < count(); ++i) {
        if (m_entries.at(i) == entry)
            return i;
    }
    return -1;
}

int XMLList::indexOfId(const QString &id) const {
    for (int i = 0; i < count(); ++i) {
        if (m_rows.at(i).id == id)
            return i;
    }
    return -1;
}

namespace {
QString idOf(const QDomElement &e) {
    return e.attribute(QStringLiteral("ID"));
}

quint64 mix(quint64 h, quint64 v) {
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
}

quint64 finish(quint64 h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

quint64 textHash(const QString &text) {
    return quint64(qHash(text, size_t(0x51ed270b)));
}

// Same name, attributes (in any order), text and children (in order), recursively: what a
// row would show.
quint64 contentPrint(const QDomNode &node) {
    quint64 h = mix(0x2545f4914f6cdd1dULL, quint64(node.nodeType()));
    if (node.isCharacterData())
        return finish(mix(h, textHash(node.toCharacterData().data())));
    if (!node.isElement())
        return finish(h);
    const QDomElement e = node.toElement();
    h = mix(h, textHash(e.tagName()));
    h = mix(h, textHash(e.namespaceURI()));
    const QDomNamedNodeMap attributes = e.attributes();
    quint64 attributeSum = 0;
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomNode a = attributes.item(i);
        attributeSum += finish(mix(textHash(a.nodeName()), textHash(a.nodeValue())));
    }
    h = mix(mix(h, quint64(attributes.count())), attributeSum);
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
        h = mix(h, contentPrint(child));
    return finish(h);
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

// The rows of a new list by id, for finding a listed row's new place: open addressing over the
// ids' keys, so a lookup hashes nothing and compares ids only when keys agree. An id that
// repeats, or is empty, is found nowhere.
class IdTable {
public:
    IdTable(const QStringList &ids, const QList<size_t> &keys)
        : m_ids(ids)
        , m_keys(keys) {
        size_t capacity = 16;
        while (capacity < size_t(ids.size()) * 2)
            capacity *= 2;
        m_mask = capacity - 1;
        m_slots.fill(-1, qsizetype(capacity));
        m_repeated.fill(false, ids.size());
        for (int i = 0; i < int(ids.size()); ++i) {
            if (ids.at(i).isEmpty())
                continue;
            size_t slot = keys.at(i) & m_mask;
            for (;; slot = (slot + 1) & m_mask) {
                const int at = m_slots.at(qsizetype(slot));
                if (at < 0) {
                    m_slots[qsizetype(slot)] = i;
                    break;
                }
                if (keys.at(at) == keys.at(i) && ids.at(at) == ids.at(i)) {
                    m_repeated[at] = true;
                    break;
                }
            }
        }
    }
    // Position of `id` in the new list, or -1.
    int find(const QString &id, size_t key) const {
        for (size_t slot = key & m_mask;; slot = (slot + 1) & m_mask) {
            const int at = m_slots.at(qsizetype(slot));
            if (at < 0)
                return -1;
            if (m_keys.at(at) == key && m_ids.at(at) == id)
                return m_repeated.at(at) ? -1 : at;
        }
    }

private:
    const QStringList &m_ids;
    const QList<size_t> &m_keys;
    QList<int> m_slots;
    QList<bool> m_repeated;
    size_t m_mask = 0;
};

// Entries a list no longer holds are let go a slice at a time on the event thread: letting go
// of a large reply at once would hold up the screen.
struct Releases {
    QList<QDomElement> pending;
    qsizetype next = 0;
    bool scheduled = false;
};
Releases &releases() {
    static Releases r;
    return r;
}

void releaseSlice();

// glibc's allocator sorts the chunks freed since its last large request at the next one it
// cannot serve from a cache. Asking for one as a release ends pays that while the console is
// idle, rather than at the start of the next reply, which would wait on it.
void settleAllocator() {
#ifdef __GLIBC__
    void *volatile block = std::malloc(32 * 1024);
    std::free(block);
#endif
}

// The first slice after a change waits a frame's time, so the changed list is drawn first;
// the slices after it follow one per turn of the loop.
void scheduleReleases(int delayMs = 20) {
    Releases &r = releases();
    if (r.scheduled || r.next >= r.pending.size() || !QCoreApplication::instance())
        return;
    r.scheduled = true;
    QTimer::singleShot(delayMs, Qt::PreciseTimer, QCoreApplication::instance(), releaseSlice);
}

void releaseSlice() {
    constexpr qint64 kSliceNs = 2'000'000;
    Releases &r = releases();
    r.scheduled = false;
    QElapsedTimer clock;
    clock.start();
    while (r.next < r.pending.size()) {
        r.pending[r.next++] = QDomElement();
        if ((r.next & 31) == 0 && clock.nsecsElapsed() > kSliceNs)
            break;
    }
    if (r.next >= r.pending.size()) {
        r.pending.clear();
        r.next = 0;
        settleAllocator();
    }
    scheduleReleases(0);
}

void releaseLater(const QDomElement &entry) {
    releases().pending.append(entry);
}
} // namespace

int XMLList::pendingReleases() {
    const Releases &r = releases();
    return int(r.pending.size() - r.next);
}

size_t XMLList::idKey(const QString &id) {
    return qHash(QStringView(id), size_t(0x6a09e667));
}

quint64 XMLList::fingerprint(const QDomElement &entry) {
    const quint64 print = contentPrint(entry);
    return print ? print : 1; // 0 means "not known"
}

void XMLList::Prepared::append(const QDomElement &entry) {
    entries.append(entry);
    ids.append(idOf(entry));
    prints.append(fingerprint(entry));
    idKeys.append(idKey(ids.constLast()));
}

void XMLList::Prepared::append(const Prepared &more) {
    entries.append(more.entries);
    ids.append(more.ids);
    prints.append(more.prints);
    idKeys.append(more.idKeys);
}

void XMLList::Prepared::append(const Prepared &other, qsizetype row) {
    entries.append(other.entries.at(row));
    ids.append(other.ids.at(row));
    prints.append(other.prints.at(row));
    idKeys.append(other.idKeys.at(row));
}

XMLList::Prepared XMLList::prepare(const QList<QDomElement> &entries) {
    Prepared prepared;
    prepared.entries = entries;
    prepared.ids.reserve(entries.size());
    prepared.prints.reserve(entries.size());
    prepared.idKeys.reserve(entries.size());
    for (const QDomElement &e : entries) {
        prepared.ids.append(idOf(e));
        prepared.prints.append(fingerprint(e));
        prepared.idKeys.append(idKey(prepared.ids.constLast()));
    }
    return prepared;
}

void XMLList::addRows(int row, const QList<QDomElement> &entries, const QStringList &ids,
                      const QList<quint64> &prints, const QList<size_t> &keys) {
    if (entries.isEmpty())
        return;
    beginInsertRows({}, row, row + int(entries.size()) - 1);
    m_entries.insert(row, entries.size(), QDomElement());
    m_rows.insert(row, entries.size(), RowFacts());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        m_entries[row + i] = entries.at(i);
        m_rows[row + i] = {ids.at(i), keys.at(i), prints.at(i), nextRevision()};
    }
    endInsertRows();
}

void XMLList::dropRows(int first, int last) {
    beginRemoveRows({}, first, last);
    for (int r = first; r <= last; ++r)
        releaseLater(m_entries.at(r));
    const int n = last - first + 1;
    m_entries.remove(first, n);
    m_rows.remove(first, n);
    endRemoveRows();
}

void XMLList::setEntries(const QList<QDomElement> &entries) {
    setEntries(prepare(entries));
}

void XMLList::setEntries(const Prepared &prepared) {
    // Rows of entries that are gone are removed, matching rows take the new element in place,
    // and newcomers are inserted where the new order puts them. Entries without a usable id, or
    // with an id that repeats, never match.
    const QList<QDomElement> &entries = prepared.entries;
    const int total = int(entries.size());
    QList<size_t> computedKeys;
    if (prepared.idKeys.size() != total) {
        computedKeys.reserve(total);
        for (const QString &id : prepared.ids)
            computedKeys.append(idKey(id));
    }
    const QList<size_t> &keys = computedKeys.isEmpty() ? prepared.idKeys : computedKeys;
    IdTable wanted(prepared.ids, keys);
    const int oldCount = count();
    bool changed = false;

    // 1. Each new entry's row, when one is kept for it: the first row listed with its id.
    QList<int> keptRow(total, -1);
    QList<bool> keep(oldCount, false);
    for (int row = 0; row < oldCount; ++row) {
        const RowFacts &facts = m_rows.at(row);
        if (facts.id.isEmpty())
            continue;
        const int target = wanted.find(facts.id, facts.idKey);
        if (target >= 0 && keptRow.at(target) < 0) {
            keptRow[target] = row;
            keep[row] = true;
        }
    }
    releases().pending.reserve(releases().pending.size() + oldCount);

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
    // changed, and every kept row takes its new element.
    QList<int> changedRows;
    for (int target = 0; target < total;) {
        if (keptRow.at(target) < 0) {
            int end = target;
            while (end < total && keptRow.at(end) < 0)
                ++end;
            addRows(target, entries.mid(target, end - target),
                    prepared.ids.mid(target, end - target),
                    prepared.prints.mid(target, end - target), keys.mid(target, end - target));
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
        const QDomElement &incoming = entries.at(target);
        if (m_entries.at(target) != incoming) {
            RowFacts &facts = m_rows[target];
            const quint64 before = facts.print ? facts.print : fingerprint(m_entries.at(target));
            if (before != prepared.prints.at(target)) {
                changedRows.append(target);
                facts.revision = nextRevision();
            }
            releaseLater(m_entries.at(target));
            m_entries[target] = incoming;
            facts.id = prepared.ids.at(target);
            facts.idKey = keys.at(target);
            facts.print = prepared.prints.at(target);
            changed = true;
        }
        ++target;
    }
    // 4. Changed rows are told in runs.
    for (qsizetype i = 0; i < changedRows.size();) {
        qsizetype j = i;
        while (j + 1 < changedRows.size() && changedRows.at(j + 1) == changedRows.at(j) + 1)
            ++j;
        emit dataChanged(index(changedRows.at(i)), index(changedRows.at(j)));
        i = j + 1;
    }
    scheduleReleases();
    if (count() != oldCount)
        emit countChanged();
    if (changed)
        announceChange();
}

void XMLList::append(const QDomElement &entry) {
    const QString id = idOf(entry);
    addRows(count(), {entry}, {id}, {0}, {idKey(id)});
    emit countChanged();
    announceChange();
}

void XMLList::removeAt(int row) {
    if (row < 0 || row >= count())
        return;
    dropRows(row, row);
    scheduleReleases();
    emit countChanged();
    announceChange();
}

bool XMLList::remove(const QDomElement &entry) {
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
    for (const QDomElement &e : std::as_const(m_entries))
        releaseLater(e);
    m_entries.clear();
    m_rows.clear();
    endResetModel();
    scheduleReleases();
    emit countChanged();
    announceChange();
}

void XMLList::entryChanged(const QDomElement &entry) {
    const int row = indexOf(entry);
    if (row >= 0) {
        RowFacts &facts = m_rows[row];
        facts.id = idOf(entry);
        facts.idKey = idKey(facts.id);
        facts.print = 0;
        facts.revision = nextRevision();
        const QModelIndex idx = index(row);
        emit dataChanged(idx, idx);
    }
    announceChange();
}

QString XMLList::ownText(const QDomElement &element) {
    QString text;
    for (QDomNode n = element.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.isText() || n.isCDATASection())
            text += n.toCharacterData().data();
    }
    return text.trimmed();
}

QVariantMap XMLList::fieldsOf(const QDomElement &entry) {
    QVariantMap map;
    for (QDomElement child = entry.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        const QString name = child.localName().isEmpty() ? child.tagName() : child.localName();
        if (!map.contains(name))
            map.insert(name, ownText(child));
    }
    const QDomNamedNodeMap attrs = entry.attributes();
    for (int i = 0; i < attrs.count(); ++i) {
        const QDomAttr a = attrs.item(i).toAttr();
        map.insert(a.name(), a.value());
    }
    map.insert(QStringLiteral("text"), ownText(entry));
    return map;
}

QVariantMap XMLList::get(int row) const {
    if (row < 0 || row >= count())
        return {};
    return fieldsOf(m_entries.at(row));
}
