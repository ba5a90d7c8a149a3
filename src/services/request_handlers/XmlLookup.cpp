/*
 * Looks up direct children and attributes of DOM elements, walking siblings in document order and
 * not descending further. child and children accept an element in any namespace, while childNoNs
 * and childrenNoNs share the stricter isPlain test. Nothing is cached, so each call walks again
 * from the first child.
 */
#include "XmlLookup.h"

#include <QDomNamedNodeMap>
#include <cmath>

namespace XmlLookup {

QDomElement child(const QDomElement &parent, const QString &localName) {
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        // Elements made without namespace processing have no local name, so the tag name stands in
        // for it; a tag written a:User then matches only "a:User".
        if (e.localName() == localName || (e.localName().isEmpty() && e.tagName() == localName))
            return e;
    }
    return {};
}

QList<QDomElement> children(const QDomElement &parent, const QString &localName) {
    QList<QDomElement> out;
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.localName() == localName || (e.localName().isEmpty() && e.tagName() == localName))
            out.append(e);
    }
    return out;
}

namespace {
bool isPlain(const QDomElement &e, const QString &name) {
    // An element that merely inherits a default namespace has no prefix but does have a URI, so it
    // fails here.
    return e.namespaceURI().isEmpty() && e.prefix().isEmpty() && e.tagName() == name;
}
} // namespace

QDomElement childNoNs(const QDomElement &parent, const QString &name) {
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (isPlain(e, name))
            return e;
    }
    return {};
}

QList<QDomElement> childrenNoNs(const QDomElement &parent, const QString &name) {
    QList<QDomElement> out;
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (isPlain(e, name))
            out.append(e);
    }
    return out;
}

QString text(const QDomElement &element) {
    QString out;
    for (QDomNode n = element.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.isText()) // CDATA sections are text nodes too
            out += n.nodeValue();
    }
    // Trimmed once after joining, so pieces "a " and "b" give "a b".
    return out.trimmed();
}

QString attribute(const QDomElement &element, const QString &name) {
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr a = attributes.item(i).toAttr();
        if (a.namespaceURI().isEmpty() && a.prefix().isEmpty() && a.name() == name)
            return a.value();
    }
    return {};
}

double number(const QString &text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

} // namespace XmlLookup
