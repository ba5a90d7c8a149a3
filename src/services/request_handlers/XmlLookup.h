#pragma once

#include <QDomElement>
#include <QList>
#include <QString>

// Reading reply documents. "Any namespace" lookups match the local name whatever the namespace;
// "no namespace" lookups match only elements without one. Attributes are always matched without
// a namespace. Absent items read as empty text, and as 0 where a number is wanted.
namespace XmlLookup {
// First child element by local name, in any namespace; null when there is none.
QDomElement child(const QDomElement &parent, const QString &localName);
// Every child element by local name, in any namespace, in document order.
QList<QDomElement> children(const QDomElement &parent, const QString &localName);
// First child element of that name without a namespace.
QDomElement childNoNs(const QDomElement &parent, const QString &name);
// Every child element of that name without a namespace, in document order.
QList<QDomElement> childrenNoNs(const QDomElement &parent, const QString &name);

// The element's own direct text (its text and CDATA children, not its child elements'),
// trimmed; empty for a null element.
QString text(const QDomElement &element);
// The attribute without a namespace; empty when absent.
QString attribute(const QDomElement &element, const QString &name);
// Trimmed text as a decimal number; empty or not a number reads as 0.
double number(const QString &text);

// Text of the first child (any namespace / no namespace); empty when absent.
inline QString childText(const QDomElement &parent, const QString &localName) {
    return text(child(parent, localName));
}
inline QString childTextNoNs(const QDomElement &parent, const QString &name) {
    return text(childNoNs(parent, name));
}
} // namespace XmlLookup
