#pragma once

#include "HttpRespHandlers.h"
#include "XMLList.h"

#include <QHash>
#include <QString>

// What a reply's preparer left for its result handler. Written by the preparer alone, read by
// the result handler once the reply is handed over.
struct HttpRespHandlers::Prepared {
    bool done = false;

    // Visitor tracking: the state texts the entries were given, and the list as prepared.
    QHash<QString, QString> stateTexts;
    XMLList::Prepared visitors;

    // Users poll: the four groups as prepared (online entries already unflagged).
    XMLList::Prepared agents;
    XMLList::Prepared waiting;
    XMLList::Prepared online;
    XMLList::Prepared transferred;
    // Each online entry's id as a number (the key of the chat timers and stored flags).
    QList<qint64> onlineKeys;
};
