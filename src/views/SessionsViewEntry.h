#pragma once

#include <QDomElement>
#include <QList>
#include <QString>

class XMLList;

// Small helpers over session entries (the `User` elements of the users reply).
namespace SessionEntry {
// An element's name without any namespace prefix, whether or not the reply was parsed with
// namespace processing.
QString localNameOf(const QDomElement &element);
// Direct child elements with this local name, in any namespace, in document order.
QList<QDomElement> childElements(const QDomElement &parent, const QString &localName);
QDomElement firstChild(const QDomElement &parent, const QString &localName);

QString idText(const QDomElement &entry);
// The ID read as a number: the key of the chat timer table and of the stored flags.
qint64 idNumber(const QDomElement &entry);
// A trimmed text read as a decimal number; empty, not a number or not finite reads as 0.
double number(const QString &text);
// A number as a key of the chat timer table: its whole part; 0 when it does not fit.
qint64 keyOf(double value);

// The console's own new-message marker: the entry's first child element of local name
// newMsgArrived.
QDomElement newMsgArrivedFlag(const QDomElement &entry);
bool newMsgArrived(const QDomElement &entry);
// Sets the newMsgArrived child ("true" / "false"), adding it when missing. True when the text
// really changed.
bool setNewMsgArrived(QDomElement entry, bool arrived);
// The same, unflagged, for an entry no list holds yet; on any thread that may change it.
void unflagUnlisted(QDomElement entry);
// Whether each row of `list` is flagged (newMsgArrived()), row by row. Worked out once per
// change of the list (and per flag set by setNewMsgArrived() meanwhile), where a users reply had
// every observer of the chats walk every chat's children again. Event thread only.
const QList<bool> &flagsOf(const XMLList *list);

// Same name, attributes, text and children, compared in depth.
bool sameContent(const QDomNode &a, const QDomNode &b);
} // namespace SessionEntry
