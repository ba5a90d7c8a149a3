/*
 * Reads and marks the XML elements that stand for session entries. Names are matched without their
 * prefix, and IDs become whole-number keys by way of a double. The new-message marker is a child
 * element of the entry itself; setNewMsgArrived() counts each real change, and flagsOf() uses that
 * count together with the list's own change number to know when its remembered answers are stale.
 */
#include "SessionsViewEntry.h"

#include "XMLList.h"

#include <atomic>
#include <cmath>

namespace SessionEntry {

QString localNameOf(const QDomElement &element) {
    // Qt DOM leaves localName() empty for elements made without namespace processing; then the
    // prefix is cut from the tag by hand, "a:User" giving "User".
    if (!element.localName().isEmpty())
        return element.localName();
    const QString tag = element.tagName();
    const qsizetype colon = tag.indexOf(QLatin1Char(':'));
    return colon < 0 ? tag : tag.mid(colon + 1);
}

QList<QDomElement> childElements(const QDomElement &parent, const QString &localName) {
    QList<QDomElement> out;
    for (QDomElement child = parent.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        if (localNameOf(child) == localName)
            out.append(child);
    }
    return out;
}

QDomElement firstChild(const QDomElement &parent, const QString &localName) {
    for (QDomElement child = parent.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        if (localNameOf(child) == localName)
            return child;
    }
    return {};
}

QString idText(const QDomElement &entry) {
    return entry.attribute(QStringLiteral("ID"));
}

double number(const QString &text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // "nan" and "inf" read as numbers too, but no cursor or id can be one.
    return ok && std::isfinite(value) ? value : 0;
}

qint64 keyOf(double value) {
    // Converting a double beyond the range of qint64 is undefined: such an id is no id.
    if (!(value > -9223372036854775808.0 && value < 9223372036854775808.0))
        return 0;
    // The conversion cuts toward zero: 12.9 becomes 12 and -12.9 becomes -12.
    return qint64(value);
}

qint64 idNumber(const QDomElement &entry) {
    return keyOf(number(idText(entry)));
}

QDomElement newMsgArrivedFlag(const QDomElement &entry) {
    // Looked up in every chat at every users reply, by several observers: namedItem() walks the
    // children without making a handle for each. Another node so named (a processing
    // instruction's target) sends the lookup the long way.
    const QString name = QStringLiteral("newMsgArrived");
    const QDomNode found = entry.namedItem(name);
    if (found.isNull() || found.isElement())
        return found.toElement();
    return entry.firstChildElement(name);
}

bool newMsgArrived(const QDomElement &entry) {
    const QDomElement flag = newMsgArrivedFlag(entry);
    return !flag.isNull() && XMLList::ownText(flag) == QLatin1String("true");
}

namespace {
// Flags set on entries a list may hold: what was worked out from a list's flags holds while
// this stays.
std::atomic<quint64> s_flagWrites{0};

// The entry is passed by value, but a QDomElement is a handle to a shared node, so the caller's
// entry changes too. A missing marker is created even for "false", and that counts as a change.
bool writeFlag(QDomElement entry, bool arrived) {
    if (entry.isNull())
        return false;
    const QString text = arrived ? QStringLiteral("true") : QStringLiteral("false");
    QDomElement flag = newMsgArrivedFlag(entry);
    QDomDocument doc = entry.ownerDocument();
    if (flag.isNull()) {
        flag = doc.createElement(QStringLiteral("newMsgArrived"));
        entry.appendChild(flag);
    } else if (XMLList::ownText(flag) == text) {
        return false;
    }
    // All the old children go first, so that the marker ends up with exactly one text node.
    while (flag.hasChildNodes())
        flag.removeChild(flag.firstChild());
    flag.appendChild(doc.createTextNode(text));
    return true;
}
} // namespace

bool setNewMsgArrived(QDomElement entry, bool arrived) {
    if (!writeFlag(entry, arrived))
        return false;
    // Without this count flagsOf() could go on giving the old flag when only the marker inside an
    // entry changed.
    s_flagWrites.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void unflagUnlisted(QDomElement entry) {
    // The count is left alone: no remembered row can concern an entry that no list holds.
    writeFlag(entry, false);
}

// The result refers to a static that a later call may rewrite, for another list too, so copy it to
// keep it. The static is also unguarded, which ties the function to one thread.
const QList<bool> &flagsOf(const XMLList *list) {
    static struct {
        quint64 changes = 0;
        quint64 writes = 0;
        QList<bool> flags;
    } memo;
    // Read before the entries are walked and stored afterwards, so a flag counted during the walk
    // forces a new one next time.
    const quint64 writes = s_flagWrites.load(std::memory_order_relaxed);
    if (memo.changes != list->changes() || memo.writes != writes) {
        memo.flags.clear();
        memo.flags.reserve(list->count());
        for (const QDomElement &entry : list->entries())
            memo.flags.append(newMsgArrived(entry));
        memo.changes = list->changes();
        memo.writes = writes;
    }
    return memo.flags;
}

bool sameContent(const QDomNode &a, const QDomNode &b) {
    if (a.nodeType() != b.nodeType())
        return false;
    // Text, CDATA and comments compare by their characters.
    if (a.isCharacterData())
        return a.toCharacterData().data() == b.toCharacterData().data();
    // The remaining kinds of node are equal by type alone.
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
    // With equal counts, finding each attribute of one element in the other is enough, and their
    // order does not matter.
    for (int i = 0; i < aa.count(); ++i) {
        const QDomAttr attr = aa.item(i).toAttr();
        if (!eb.hasAttribute(attr.name()) || eb.attribute(attr.name()) != attr.value())
            return false;
    }
    QDomNode ca = a.firstChild();
    QDomNode cb = b.firstChild();
    // Children are compared in pairs, so their order does matter.
    for (; !ca.isNull() && !cb.isNull(); ca = ca.nextSibling(), cb = cb.nextSibling()) {
        if (!sameContent(ca, cb))
            return false;
    }
    // The loop stops at the shorter list; both must have run out, or one side has extra children.
    return ca.isNull() && cb.isNull();
}

} // namespace SessionEntry
