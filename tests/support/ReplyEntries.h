#pragma once

#include "HttpReqHandler.h"
#include "XmlEntry.h"

#include <QByteArray>
#include <QList>

// Entries as the exchange reads them from a reply body.
namespace ReplyEntries {
// The root of a reply read down to entries `depth` below it; null when it does not parse.
inline XmlEntry read(const QByteArray &body, int depth = 1) {
    XmlEntry root;
    QString error;
    if (!HttpReqHandler::parseReply(body, &root, &error, depth))
        qWarning("reply does not parse: %s", qPrintable(error));
    return root;
}
// The entries of a reply whose root holds `children` (as a visitors reply holds its visitors).
inline QList<XmlEntry> of(const QByteArray &children) {
    return read("<r>" + children + "</r>").children();
}
// One entry read from its markup.
inline XmlEntry one(const QByteArray &markup) {
    return of(markup).value(0);
}
} // namespace ReplyEntries
