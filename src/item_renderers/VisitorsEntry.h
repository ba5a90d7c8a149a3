#pragma once

#include "XmlEntry.h"

#include <QString>

// Reading and completing the visitor entries of a tracking reply. The reply's names are matched
// only without a namespace.
namespace VisitorsEntry {
// The trimmed text of the child `name` without a namespace; empty when it is absent.
QString childText(const XmlEntry &entry, const QString &name);
// Whether `element` itself is called `name` and has no namespace.
bool isNamed(const XmlEntry &element, const QString &name);

// The resource key of the state for an `Active` attribute; empty when no state applies.
QString stateKey(const XmlEntry &entry);
// The child's count of seconds as a clock text ("hh:mm:ss", hours modulo 24); an absent child,
// an empty text or one that is not a number counts 0.
QString clockText(const XmlEntry &entry, const QString &name);
// The same for a count of seconds as its text.
QString clockTextOf(const QString &seconds);
} // namespace VisitorsEntry
