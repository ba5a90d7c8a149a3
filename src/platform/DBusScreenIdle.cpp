/*
 * Holds at most one screen saver inhibition over the session bus. A successful Inhibit returns a
 * number that is kept in m_cookie, and release hands the same number back through UnInhibit. An
 * empty m_cookie means nothing is held, so release then sends no message. The calls block the
 * calling thread, for up to two seconds when the service is silent.
 */
#include "DBusScreenIdle.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcScreenIdle, "convolo.screenidle", QtWarningMsg)

namespace {
const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");
// A screen saver that does not answer must not hold up the console for long.
constexpr int kCallTimeoutMs = 2000;

QDBusMessage callService(const QString &method, const QVariantList &arguments) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The default message is of type InvalidMessage, so the callers' test for ReplyMessage treats
    // a missing bus like a failed call.
    if (!bus.isConnected())
        return {};
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    message.setArguments(arguments);
    // Only a screen saver that already runs: never start one for our sake.
    message.setAutoStartService(false);
    return bus.call(message, QDBus::Block, kCallTimeoutMs);
}
} // namespace

DBusScreenIdle::DBusScreenIdle(QObject *parent)
    : ScreenIdle(parent) {
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &DBusScreenIdle::release);
}

DBusScreenIdle::~DBusScreenIdle() {
    release();
}

void DBusScreenIdle::setKeepAwake(bool keepAwake) {
    // The wish is recorded even if the inhibit fails, so keepAwake can be true while isInhibited
    // is false; calling again with true retries.
    m_keepAwake = keepAwake;
    if (keepAwake)
        inhibit();
    else
        release();
}

void DBusScreenIdle::inhibit() {
    // A second inhibition would overwrite the first cookie, which could then no longer be given
    // back.
    if (m_cookie)
        return;
    const QString application = QCoreApplication::applicationName();
    const QDBusMessage reply =
        callService(QStringLiteral("Inhibit"),
                    {application.isEmpty() ? QStringLiteral("convolo-mobile") : application,
                     QStringLiteral("Operator console keeps the screen on")});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        qCDebug(lcScreenIdle) << "no screen saver to inhibit:" << reply.errorName();
        return;
    }
    // Success is judged by ok and not by the number, so a cookie of 0 is kept like any other.
    bool ok = false;
    const uint cookie = reply.arguments().constFirst().toUInt(&ok);
    if (ok)
        m_cookie = cookie;
}

void DBusScreenIdle::release() {
    if (!m_cookie)
        return;
    const uint cookie = *m_cookie;
    // Cleared before the call, so a failed UnInhibit is not repeated by a later release.
    m_cookie.reset();
    const QDBusMessage reply = callService(QStringLiteral("UnInhibit"), {cookie});
    if (reply.type() != QDBusMessage::ReplyMessage)
        qCDebug(lcScreenIdle) << "UnInhibit failed:" << reply.errorName();
}
