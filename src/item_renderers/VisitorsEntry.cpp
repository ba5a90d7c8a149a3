#include "VisitorsEntry.h"

#include "SessionsViewEntry.h"
#include "Utility.h"

namespace VisitorsEntry {

bool isNamed(const XmlEntry &element, const QString &name) {
    return element.isNamed(name, XmlEntry::Match::NoNamespace);
}

QString childText(const XmlEntry &entry, const QString &name) {
    return entry.childText(name, XmlEntry::Match::NoNamespace);
}

QString stateKey(const XmlEntry &entry) {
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
    if (SessionEntry::number(value) > 0)
        return QStringLiteral("VISITOR_TRACKING_STATE_CHATTING");
    if (value.isEmpty())
        return QStringLiteral("VISITOR_TRACKING_STATE_BROWSING");
    return {};
}

QString clockText(const XmlEntry &entry, const QString &name) {
    return clockTextOf(childText(entry, name));
}

QString clockTextOf(const QString &secondsText) {
    return Utility::formatClockText(SessionEntry::number(secondsText));
}

} // namespace VisitorsEntry
