/*
 * Holds one set of user settings, starting from the defaults in Constants, and can build it from a
 * stored row of column names and values. fromRow() writes the fields directly, through helpers
 * that settle what a missing, NULL or unreadable column means, so loading emits none of the change
 * signals. Later edits go through the setters, which hand over to assign(): it ignores an equal
 * value, and otherwise stores the new one and announces it twice, by the field's own signal and by
 * settingChanged.
 */
#include "UserSettings.h"

#include "Constants.h"

#include <QMetaMethod>
#include <cmath>
#include <limits>
#include <optional>

UserSettings::UserSettings(QObject *parent)
    : QObject(parent)
    , m_visitorTrackingTimerInterval(Constants::VISITOR_TRACKING_TIMER_DEFAULT_INTERVAL)
    , m_userTimerInterval(Constants::USER_TIMER_DEFAULT_INTERVAL)
    , m_chatTimerInterval(Constants::CHAT_TIMER_DEFAULT_INTERVAL)
    , m_soundAlertOnNewChatRequestFlag(Constants::SOUND_ALERT_ON_NEW_CHAT_REQUEST_DEFAULT_VALUE)
    , m_soundAlertWhenNewChatMsgArrivedFlag(
          Constants::SOUND_ALERT_WHEN_NEW_CHAT_MSG_ARRIVED_DEFAULT_VALUE)
    , m_screenLightFlag(Constants::SCREEN_LIGHT_DEFAULT_VALUE)
    , m_selectedLanguageCode(Constants::LANG_CODE_DEFAULT_VALUE) {}

namespace {

constexpr double kTwoTo32 = 4294967296.0;

// Bool is left out, so intervalOf() reads a bool through numberOf() as 1 or 0, while idOf() turns
// it down.
bool isIntegerType(const QVariant &value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// A stored value read as a number; nullopt when it is not one (NULL, a blank or non-numeric
// text, NaN).
std::optional<double> numberOf(const QVariant &value) {
    if (value.isNull())
        return std::nullopt;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1.0 : 0.0;
    bool ok = false;
    double d = 0;
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return std::nullopt;
        d = text.toDouble(&ok);
    } else {
        d = value.toDouble(&ok);
    }
    // Infinity passes as a number: flagOf() takes it as true, and intervalOf() has to test for it
    // itself.
    if (!ok || std::isnan(d))
        return std::nullopt;
    return d;
}

// The fallback serves only a missing column. A column that is there but holds no number, such as
// NULL or "abc", counts as true; 0 and "0" give false.
bool flagOf(const QVariantMap &row, const char *column, bool fallback) {
    const auto it = row.constFind(QLatin1String(column));
    if (it == row.cend())
        return fallback;
    const auto n = numberOf(*it);
    return !n || *n != 0;
}

// The fallback serves only a missing column; NULL, unreadable text and infinity give 0. Among
// whole numbers, -1 becomes 4294967295 and 4294967297 becomes 1.
quint32 intervalOf(const QVariantMap &row, const char *column, quint32 fallback) {
    const auto it = row.constFind(QLatin1String(column));
    if (it == row.cend())
        return fallback;
    // Whole numbers wrap exactly, without a detour through double.
    if (isIntegerType(*it))
        return it->typeId() == QMetaType::ULongLong || it->typeId() == QMetaType::ULong
                   ? static_cast<quint32>(it->toULongLong())
                   : static_cast<quint32>(it->toLongLong());
    const auto n = numberOf(*it);
    if (!n || std::isinf(*n))
        return 0;
    // Fraction dropped, then taken modulo 2^32 (negative values wrap as well).
    const double wrapped = std::fmod(std::trunc(*n), kTwoTo32);
    // fmod() keeps the sign of its first operand, so a negative remainder is raised by 2^32: -1.5
    // is cut to -1 and ends as 4294967295, while 4294967298.7 ends as 2. Reducing first also keeps
    // the casts defined, since converting a double that is out of the integer's range is
    // undefined.
    return static_cast<quint32>(static_cast<qint64>(wrapped < 0 ? wrapped + kTwoTo32 : wrapped));
}

// NULL holds no text, so it leaves the fallback like a missing column.
QString textOf(const QVariantMap &row, const char *column, const QString &fallback = QString()) {
    const auto it = row.constFind(QLatin1String(column));
    if (it == row.cend() || it->isNull())
        return fallback;
    // Text that is empty but not NULL is returned as it is, without the fallback.
    return it->toString();
}

// The row id when it is a whole number that fits the field; 0 otherwise.
int idOf(const QVariantMap &row) {
    const auto it = row.constFind(QStringLiteral("id"));
    if (it == row.cend() || it->isNull())
        return 0;
    qint64 v = 0;
    if (isIntegerType(*it)) {
        if (it->typeId() == QMetaType::ULongLong || it->typeId() == QMetaType::ULong) {
            const quint64 u = it->toULongLong();
            // Compared while still unsigned: 18446744073709551615 would turn into -1 in the cast
            // below and then pass the final range test.
            if (u > quint64(std::numeric_limits<int>::max()))
                return 0;
            v = qint64(u);
        } else {
            v = it->toLongLong();
        }
    } else if (it->typeId() == QMetaType::Double || it->typeId() == QMetaType::Float) {
        const double d = it->toDouble();
        // Keeps the cast to qint64 defined. 7.0 gives 7, while 7.5 and infinity give 0;
        // 2147483648.0 gets through here and is stopped by the range test at the end.
        if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > 2147483648.0)
            return 0;
        v = qint64(d);
    } else {
        // Text is not parsed, so an id stored as "12" gives 0, unlike the intervals and flags,
        // which do read numbers from text.
        return 0;
    }
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return 0;
    return int(v);
}

} // namespace

// The new object belongs to parent; without one, the caller has to delete it.
UserSettings *UserSettings::fromRow(const QVariantMap &row, QObject *parent) {
    auto *s = new UserSettings(parent);
    s->m_id = idOf(row);
    s->m_serverURL = textOf(row, "server_url");
    s->m_serverPath = textOf(row, "server_path");
    s->m_accountName = textOf(row, "account_name");
    s->m_username = textOf(row, "user_name");
    s->m_password = textOf(row, "password");
    // The one text column with a default of its own; the others stay empty when missing or NULL.
    s->m_selectedLanguageCode = textOf(row, "lang_code", Constants::LANG_CODE_DEFAULT_VALUE);
    s->m_visitorTrackingTimerInterval = intervalOf(
        row, "visitor_tracking_interval", Constants::VISITOR_TRACKING_TIMER_DEFAULT_INTERVAL);
    s->m_chatTimerInterval =
        intervalOf(row, "chat_timer_interval", Constants::CHAT_TIMER_DEFAULT_INTERVAL);
    s->m_userTimerInterval =
        intervalOf(row, "user_timer_interval", Constants::USER_TIMER_DEFAULT_INTERVAL);
    s->m_autoReconnectFlag = flagOf(row, "auto_re_connect", false);
    s->m_skipLoginDialogFlag = flagOf(row, "skip_login_dialog", false);
    s->m_savePasswordFlag = flagOf(row, "save_password", false);
    s->m_soundAlertOnNewChatRequestFlag =
        flagOf(row, "sound_alert_on_new_chat_request",
               Constants::SOUND_ALERT_ON_NEW_CHAT_REQUEST_DEFAULT_VALUE);
    s->m_soundAlertWhenNewChatMsgArrivedFlag =
        flagOf(row, "sound_alert_on_new_msg_arrived",
               Constants::SOUND_ALERT_WHEN_NEW_CHAT_MSG_ARRIVED_DEFAULT_VALUE);
    s->m_screenLightFlag = flagOf(row, "screen_light", Constants::SCREEN_LIGHT_DEFAULT_VALUE);
    return s;
}

// The field is stored before either signal, so slots already find the new value in the object. A
// directly connected slot that sets the same field again from the first signal makes the inner
// settingChanged go out before the outer one.
template <typename T>
void UserSettings::assign(T &field, const T &value, const char *name,
                          void (UserSettings::*notify)()) {
    if (field == value)
        return;
    // Copied before the field is overwritten, because settingChanged reports the earlier value
    // too.
    const T old = field;
    field = value;
    (this->*notify)();
    emit settingChanged(QLatin1String(name), QVariant::fromValue(old), QVariant::fromValue(value));
}

// The name given to settingChanged is not the column name that fromRow() reads: here it is
// serverURL against server_url.
void UserSettings::setServerURL(const QString &v) {
    assign(m_serverURL, v, "serverURL", &UserSettings::serverURLChanged);
}
void UserSettings::setServerPath(const QString &v) {
    assign(m_serverPath, v, "serverPath", &UserSettings::serverPathChanged);
}
void UserSettings::setAccountName(const QString &v) {
    assign(m_accountName, v, "accountName", &UserSettings::accountNameChanged);
}
void UserSettings::setUsername(const QString &v) {
    assign(m_username, v, "username", &UserSettings::usernameChanged);
}
void UserSettings::setPassword(const QString &v) {
    assign(m_password, v, "password", &UserSettings::passwordChanged);
}
void UserSettings::setAutoReconnectFlag(bool v) {
    assign(m_autoReconnectFlag, v, "autoReconnectFlag", &UserSettings::autoReconnectFlagChanged);
}
void UserSettings::setSkipLoginDialogFlag(bool v) {
    assign(m_skipLoginDialogFlag, v, "skipLoginDialogFlag",
           &UserSettings::skipLoginDialogFlagChanged);
}
void UserSettings::setSavePasswordFlag(bool v) {
    assign(m_savePasswordFlag, v, "savePasswordFlag", &UserSettings::savePasswordFlagChanged);
}
void UserSettings::setSoundAlertOnNewChatRequestFlag(bool v) {
    assign(m_soundAlertOnNewChatRequestFlag, v, "soundAlertOnNewChatRequestFlag",
           &UserSettings::soundAlertOnNewChatRequestFlagChanged);
}
// Here the two names differ in more than spelling style: the column is
// sound_alert_on_new_msg_arrived, so one cannot be derived from the other by rule.
void UserSettings::setSoundAlertWhenNewChatMsgArrivedFlag(bool v) {
    assign(m_soundAlertWhenNewChatMsgArrivedFlag, v, "soundAlertWhenNewChatMsgArrivedFlag",
           &UserSettings::soundAlertWhenNewChatMsgArrivedFlagChanged);
}
void UserSettings::setScreenLightFlag(bool v) {
    assign(m_screenLightFlag, v, "screenLightFlag", &UserSettings::screenLightFlagChanged);
}

// Tells of settingChanged on this object only; a listener to a single field's signal, such as
// serverURLChanged, does not count. The signal's meta-method is the same for every instance, so it
// is looked up once and kept.
bool UserSettings::hasObservers() const {
    static const QMetaMethod changed = QMetaMethod::fromSignal(&UserSettings::settingChanged);
    return isSignalConnected(changed);
}
