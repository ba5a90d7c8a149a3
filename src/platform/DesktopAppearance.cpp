/*
 * Turns the desktop portal's color-scheme setting into one dark flag. Watching subscribes to the
 * change signal, then reads the current value with a short blocking call; if no portal is running,
 * a second, asynchronous read lets the bus start one. The values from both reads and from the
 * signal meet in apply, which emits darkChanged only when the flag flips.
 */
#include "DesktopAppearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcAppearance, "convolo.appearance", QtWarningMsg)

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");
// A running portal answers at once; the window must not wait long for one that hangs.
constexpr int kFirstReadTimeoutMs = 500;

QDBusMessage readCall(bool autoStart) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    message.setArguments({kGroup, kKey});
    message.setAutoStartService(autoStart);
    return message;
}

// Read gives the value wrapped in one variant more than the setting itself.
QVariant unwrap(QVariant value) {
    // A Read reply that holds 1 inside two QDBusVariant layers takes two passes; a plain value,
    // such as one onSettingChanged has already opened, takes none.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}
} // namespace

DesktopAppearance::DesktopAppearance(QObject *parent)
    : QObject(parent) {}

void DesktopAppearance::watch() {
    if (m_watching)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Set only after the bus check, so a call made without a bus leaves watch free to be tried
    // again.
    m_watching = true;
    // Subscribed before the read, so a change that falls between the two is not lost.
    bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                SLOT(onSettingChanged(QString, QString, QDBusVariant)));

    // A running portal answers before the window shows, so it opens in the right colours.
    const QDBusMessage reply = bus.call(readCall(false), QDBus::Block, kFirstReadTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        apply(reply.arguments().constFirst());
        return;
    }
    qCDebug(lcAppearance) << "portal not running:" << reply.errorName();
    // Both errors say that nobody owns the portal's name. After a timeout or another error no
    // second read is made, and the flag waits for a change signal.
    if (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
        readLater();
}

void DesktopAppearance::readLater() {
    // One the bus can start: the answer comes when it is up.
    const QDBusPendingCall call = QDBusConnection::sessionBus().asyncCall(readCall(true));
    auto *watcher = new QDBusPendingCallWatcher(call, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        // Deletion is put off to the event loop, so the reply can still be taken from w below.
        w->deleteLater();
        const QDBusMessage reply = w->reply();
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            apply(reply.arguments().constFirst());
        else
            qCDebug(lcAppearance) << "no portal:" << reply.errorName();
    });
}

void DesktopAppearance::onSettingChanged(const QString &group, const QString &key,
                                         const QDBusVariant &value) {
    // The portal sends this signal for its other settings too, so the group and the key must both
    // match.
    if (group == kGroup && key == kKey)
        apply(value.variant());
}

void DesktopAppearance::apply(const QVariant &value) {
    bool ok = false;
    const uint scheme = unwrap(value).toUInt(&ok);
    // Only 1 is dark: 0, 2 and a value that does not convert to a number count as light. As the
    // flag starts out false, a first light answer emits nothing.
    const bool dark = ok && scheme == PreferDark;
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit darkChanged();
}
