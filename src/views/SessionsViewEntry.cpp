#include "SessionsViewEntry.h"

#include "XMLList.h"

#include <cmath>

namespace SessionEntry {

QString idText(const XmlEntry &entry) {
    return entry.attribute(u"ID");
}

double number(const QString &text) {
    // Ids and cursors are plain whole numbers: read here, since the general reading costs
    // thousands of instructions a number and the users reply reads one per chat.
    const QStringView digits = QStringView(text).trimmed();
    if (!digits.isEmpty() && digits.size() <= 15) {
        const bool negative = digits.front() == QLatin1Char('-');
        qint64 whole = 0;
        qsizetype i = negative || digits.front() == QLatin1Char('+') ? 1 : 0;
        const qsizetype first = i;
        for (; i < digits.size() && digits[i].unicode() >= u'0' && digits[i].unicode() <= u'9'; ++i)
            whole = whole * 10 + (digits[i].unicode() - u'0');
        if (i == digits.size() && i > first)
            return double(negative ? -whole : whole);
    }
    bool ok = false;
    const double value = digits.toDouble(&ok);
    // "nan" and "inf" read as numbers too, but no cursor or id can be one.
    return ok && std::isfinite(value) ? value : 0;
}

qint64 keyOf(double value) {
    // Converting a double beyond the range of qint64 is undefined: such an id is no id.
    if (!(value > -9223372036854775808.0 && value < 9223372036854775808.0))
        return 0;
    // The conversion cuts toward zero: 12.9 becomes 12 and -12.9 becomes -12.
    return qint64(value);
}

qint64 idNumber(const XmlEntry &entry) {
    return keyOf(number(idText(entry)));
}

bool newMsgArrived(const XmlEntry &entry) {
    // Trimmed: a text set in place reads as a reply's would.
    return entry.childText(u"newMsgArrived").trimmed() == QLatin1String("true");
}

namespace {
// Flags set on entries a list may hold: what was worked out from a list's flags holds while
// this stays.
quint64 s_flagWrites = 0;
} // namespace

bool setNewMsgArrived(XmlEntry entry, bool arrived) {
    if (!entry.setChildText(u"newMsgArrived",
                            arrived ? QStringLiteral("true") : QStringLiteral("false"),
                            XmlEntry::Match::AnyNamespace))
        return false;
    ++s_flagWrites;
    return true;
}

const QList<bool> &flagsOf(const XMLList *list) {
    static struct {
        quint64 changes = 0;
        quint64 writes = 0;
        QList<bool> flags;
    } memo;
    if (memo.changes != list->changes() || memo.writes != s_flagWrites) {
        memo.flags.clear();
        memo.flags.reserve(list->count());
        for (const XmlEntry &entry : list->entries())
            memo.flags.append(newMsgArrived(entry));
        memo.changes = list->changes();
        memo.writes = s_flagWrites;
    }
    return memo.flags;
}

} // namespace SessionEntry
