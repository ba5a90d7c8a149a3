#pragma once

#include "XmlEntry.h"

#include <QList>
#include <QString>

class XMLList;

// Small helpers over session entries (the `User` elements of the users reply). Their names
// are matched in any namespace.
namespace SessionEntry {
QString idText(const XmlEntry &entry);
// The ID read as a number: the key of the chat timer table and of the stored flags.
qint64 idNumber(const XmlEntry &entry);
// A trimmed text read as a decimal number; empty, not a number or not finite reads as 0.
double number(const QString &text);
// A number as a key of the chat timer table: its whole part; 0 when it does not fit.
qint64 keyOf(double value);

// The console's own new-message marker: the entry's child newMsgArrived reads "true".
bool newMsgArrived(const XmlEntry &entry);
// Sets the newMsgArrived child ("true" / "false"), adding it when missing. True when the text
// really changed.
bool setNewMsgArrived(XmlEntry entry, bool arrived);
// Whether each row of `list` is flagged (newMsgArrived()), row by row. Worked out once per
// change of the list (and per flag set by setNewMsgArrived() meanwhile). Event thread only.
const QList<bool> &flagsOf(const XMLList *list);
} // namespace SessionEntry
