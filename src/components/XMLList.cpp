#include "XMLList.h"

#include <QHash>
#include <QSet>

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
    default:
        return {};
    }
}

QHash<int, QByteArray> XMLList::roleNames() const {
    return {{EntryRole, "entry"}, {IdRole, "entryId"}, {TextRole, "entryText"}};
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
        if (m_entries.at(i).attribute(QStringLiteral("ID")) == id)
            return i;
    }
    return -1;
}

namespace {
QString idOf(const QDomElement &e) {
    return e.attribute(QStringLiteral("ID"));
}

// Same name, attributes, text and children, recursively: what a row would show.
bool sameContent(const QDomNode &a, const QDomNode &b) {
    if (a.nodeType() != b.nodeType())
        return false;
    if (a.isCharacterData())
        return a.toCharacterData().data() == b.toCharacterData().data();
    if (!a.isElement())
        return true;
    const QDomElement ea = a.toElement();
    const QDomElement eb = b.toElement();
    if (ea.tagName() != eb.tagName() || ea.namespaceURI() != eb.namespaceURI())
        return false;
    const QDomNamedNodeMap aa = ea.attributes();
    const QDomNamedNodeMap ab = eb.attributes();
    if (aa.count() != ab.count())
        return false;
    for (int i = 0; i < aa.count(); ++i) {
        const QDomAttr attr = aa.item(i).toAttr();
        if (!eb.hasAttribute(attr.name()) || eb.attribute(attr.name()) != attr.value())
            return false;
    }
    QDomNode ca = a.firstChild();
    QDomNode cb = b.firstChild();
    for (; !ca.isNull() && !cb.isNull(); ca = ca.nextSibling(), cb = cb.nextSibling()) {
        if (!sameContent(ca, cb))
            return false;
    }
    return ca.isNull() && cb.isNull();
}
} // namespace

void XMLList::setEntries(const QList<QDomElement> &entries) {
    // Rows of entries that are gone are removed, matching rows take the new element in place,
    // and newcomers are inserted where the new order puts them. Entries without a usable id, or
    // with an id that repeats, never match.
    QHash<QString, int> wanted; // id -> position in the new list
    for (int i = 0; i < entries.size(); ++i) {
        const QString id = idOf(entries.at(i));
        if (id.isEmpty())
            continue;
        if (wanted.contains(id))
            wanted[id] = -1;
        else
            wanted.insert(id, i);
    }
    const int oldCount = count();
    bool changed = false;

    // 1. Remove rows whose id is not wanted (walk backwards, contiguous runs at once).
    for (int row = count() - 1; row >= 0;) {
        auto keep = [&](int r) {
            const QString id = idOf(m_entries.at(r));
            return !id.isEmpty() && wanted.value(id, -1) >= 0;
        };
        if (keep(row)) {
            --row;
            continue;
        }
        int first = row;
        while (first > 0 && !keep(first - 1))
            --first;
        beginRemoveRows({}, first, row);
        m_entries.remove(first, row - first + 1);
        endRemoveRows();
        changed = true;
        row = first - 1;
    }
    // Ids still listed more than once keep only their first row.
    {
        QSet<QString> seen;
        for (int row = 0; row < count();) {
            const QString id = idOf(m_entries.at(row));
            if (seen.contains(id)) {
                beginRemoveRows({}, row, row);
                m_entries.removeAt(row);
                endRemoveRows();
                changed = true;
            } else {
                seen.insert(id);
                ++row;
            }
        }
    }

    // 2. Walk the new order; kept rows move only when the order really changed.
    for (int target = 0; target < entries.size(); ++target) {
        const QDomElement &incoming = entries.at(target);
        const QString id = idOf(incoming);
        int current = -1;
        if (!id.isEmpty() && wanted.value(id, -1) == target) {
            for (int r = target; r < count(); ++r) {
                if (idOf(m_entries.at(r)) == id) {
                    current = r;
                    break;
                }
            }
        }
        if (current < 0) {
            beginInsertRows({}, target, target);
            m_entries.insert(target, incoming);
            endInsertRows();
            changed = true;
            continue;
        }
        if (current != target) {
            beginMoveRows({}, current, current, {}, target);
            m_entries.move(current, target);
            endMoveRows();
            changed = true;
        }
        if (m_entries.at(target) != incoming) {
            const bool differs = !sameContent(m_entries.at(target), incoming);
            m_entries[target] = incoming;
            changed = true;
            if (differs) {
                const QModelIndex idx = index(target);
                emit dataChanged(idx, idx);
            }
        }
    }
    // 3. Anything left beyond the new length (cannot normally happen) goes.
    if (count() > entries.size()) {
        beginRemoveRows({}, int(entries.size()), count() - 1);
        m_entries.resize(entries.size());
        endRemoveRows();
        changed = true;
    }
    if (count() != oldCount)
        emit countChanged();
    if (changed)
        emit listChanged();
}

void XMLList::append(const QDomElement &entry) {
    beginInsertRows({}, count(), count());
    m_entries.append(entry);
    endInsertRows();
    emit countChanged();
    emit listChanged();
}

void XMLList::removeAt(int row) {
    if (row < 0 || row >= count())
        return;
    beginRemoveRows({}, row, row);
    m_entries.removeAt(row);
    endRemoveRows();
    emit countChanged();
    emit listChanged();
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
    m_entries.clear();
    endResetModel();
    emit countChanged();
    emit listChanged();
}

void XMLList::entryChanged(const QDomElement &entry) {
    const int row = indexOf(entry);
    if (row >= 0) {
        const QModelIndex idx = index(row);
        emit dataChanged(idx, idx);
    }
    emit listChanged();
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
