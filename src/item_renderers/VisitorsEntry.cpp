/*
 * Finds, interprets and rewrites the parts of a visitor entry. Lookups by name go through child(),
 * which relies on isNamed() for the matching rule, so reading and writing agree on which element
 * is meant. The functions keep no state; setChildText() is the one that changes the document.
 */
#include "VisitorsEntry.h"

#include "Utility.h"
#include "XMLList.h"

#include <QtMath>

namespace VisitorsEntry {

bool isNamed(const QDomElement &element, const QString &name) {
    // A prefix bound to a namespace rules the element out, even when its local name matches.
    if (element.isNull() || !element.namespaceURI().isEmpty())
        return false;
    const QString local = element.localName().isEmpty() ? element.tagName() : element.localName();
    return local == name;
}

QDomElement child(const QDomElement &entry, const QString &name) {
    for (QDomElement c = entry.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        if (isNamed(c, name))
            return c;
    }
    return {};
}

QString childText(const QDomElement &entry, const QString &name) {
    const QDomElement c = child(entry, name);
    return c.isNull() ? QString() : XMLList::ownText(c);
}

QString stateKey(const QDomElement &entry) {
    const QString active = QStringLiteral("Active");
    if (!entry.hasAttribute(active))
        return {};
    // Text comparisons first: "00" or "0.0" is not "0".
    const QString value = entry.attribute(active);
    if (value == QLatin1String("-2"))
        return QStringLiteral("VISITOR_TRACKING_STATE_TRANSFERRED");
    if (value == QLatin1String("-1"))
        return QStringLiteral("VISITOR_TRACKING_STATE_ATTENDED");
    if (value == QLatin1String("0"))
        return QStringLiteral("VISITOR_TRACKING_STATE_PENDING");
    // Any finite number above zero means chatting, so "3" and " 2.5 " both do. "00" and "-3" reach
    // this point too, but fail the test and end with no key.
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    if (ok && qIsFinite(number) && number > 0)
        return QStringLiteral("VISITOR_TRACKING_STATE_CHATTING");
    // An empty attribute means browsing, whereas a missing one already returned no key at the top.
    if (value.isEmpty())
        return QStringLiteral("VISITOR_TRACKING_STATE_BROWSING");
    return {};
}

QString clockText(const QDomElement &entry, const QString &name) {
    return clockTextOf(child(entry, name));
}

QString clockTextOf(const QDomElement &child) {
    bool ok = false;
    double seconds = child.isNull() ? 0 : XMLList::ownText(child).toDouble(&ok);
    if (!ok || !qIsFinite(seconds))
        seconds = 0;
    return Utility::formatClockText(seconds);
}

void setChildText(QDomElement &entry, const QString &name, const QString &text) {
    QDomDocument doc = entry.ownerDocument();
    QDomElement c = child(entry, name);
    if (c.isNull()) {
        // createElement() gives the element no namespace, so the next child() call finds it and a
        // second write replaces the text instead of adding another element.
        c = doc.createElement(name);
        entry.appendChild(c);
    }
    // Removes everything inside, nested elements included. Taking the first child each time avoids
    // stepping on from a node that has just been detached.
    while (!c.firstChild().isNull())
        c.removeChild(c.firstChild());
    c.appendChild(doc.createTextNode(text));
}

} // namespace VisitorsEntry
