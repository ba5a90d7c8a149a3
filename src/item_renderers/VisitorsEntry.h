#pragma once

#include <QDomElement>
#include <QString>

// Reading and completing the visitor entries of a tracking reply. The reply's names are matched
// only without a namespace.
namespace VisitorsEntry {
// The first child element called `name` that has no namespace; a null element when none.
QDomElement child(const QDomElement &entry, const QString &name);
// The trimmed text of that child; empty when it is absent.
QString childText(const QDomElement &entry, const QString &name);
// Whether `element` itself is called `name` and has no namespace.
bool isNamed(const QDomElement &element, const QString &name);

// The resource key of the state for an `Active` attribute; empty when no state applies.
QString stateKey(const QDomElement &entry);
// The child's count of seconds as a clock text ("hh:mm:ss", hours modulo 24); an absent child,
// an empty text or one that is not a number counts 0.
QString clockText(const QDomElement &entry, const QString &name);
// The same for a child already found (null when absent).
QString clockTextOf(const QDomElement &child);
// Adds the child `name` with `text`, or replaces the text of the one present.
void setChildText(QDomElement &entry, const QString &name, const QString &text);
} // namespace VisitorsEntry
