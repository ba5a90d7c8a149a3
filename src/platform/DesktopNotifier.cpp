/*
 * Shows and withdraws desktop notifications by key over the session bus, handling replies
 * asynchronously. A notice is sent at once if the service's capabilities are known, and otherwise
 * waits in a queue for them, because they decide the escaping and the action. The reply to Notify
 * brings the service's id, kept in m_ids and used later to replace, close or recognise the notice.
 * While such a reply is outstanding, m_inFlight counts it and a withdrawal is only noted in
 * m_withdraw. Clicks arrive as signals carrying an id and leave as activated with the key.
 */
#include "DesktopNotifier.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcNotifier, "convolo.notify", QtWarningMsg)

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kDefaultAction = QStringLiteral("default");
constexpr int kCallTimeoutMs = 5000;

QDBusMessage methodCall(const QString &method) {
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}
} // namespace

DesktopNotifier::DesktopNotifier(const QString &desktopEntry, QObject *parent)
    : Notifier(parent)
    , m_desktopEntry(desktopEntry) {}

DesktopNotifier::~DesktopNotifier() {
    if (!m_connected)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.disconnect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                   SLOT(onActionInvoked(uint, QString)));
    bus.disconnect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                   SLOT(onNotificationClosed(uint, uint)));
}

// Subscribes once, before the first notice goes out, so an early click is not missed. Without a
// bus it returns false, and the next show tries again.
bool DesktopNotifier::ensureConnected() {
    if (m_connected)
        return true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(onActionInvoked(uint, QString)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                SLOT(onNotificationClosed(uint, uint)));
    m_connected = true;
    return true;
}

void DesktopNotifier::show(const QString &key, const QString &title, const QString &body) {
    if (!ensureConnected())
        return;
    // A new show cancels a withdrawal still waiting for a reply; otherwise the new notice would be
    // closed once its id arrived.
    m_withdraw.remove(key);
    const Pending notice{key, title, body};
    if (m_capabilities) {
        send(notice);
        return;
    }
    // The body is escaped only for a service that reads markup, so ask first.
    m_waitingForCapabilities.removeIf([&](const Pending &p) { return p.key == key; });
    // Only the newest notice of a key waits, placed at the end of the queue.
    m_waitingForCapabilities.append(notice);
    askCapabilities();
}

void DesktopNotifier::askCapabilities() {
    // One question serves all the notices queued meanwhile. The flag is cleared when the reply
    // comes, so a later show can ask again after a failure.
    if (m_askingCapabilities)
        return;
    m_askingCapabilities = true;
    const QDBusPendingCall call = QDBusConnection::sessionBus().asyncCall(
        methodCall(QStringLiteral("GetCapabilities")), kCallTimeoutMs);
    auto *watcher = new QDBusPendingCallWatcher(call, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        m_askingCapabilities = false;
        const QDBusPendingReply<QStringList> reply = *w;
        // Taking the list empties the queue in both outcomes, so notices dropped on an error do
        // not turn up with a later answer.
        const QList<Pending> waiting = std::exchange(m_waitingForCapabilities, {});
        if (reply.isError()) {
            // No service: the notices are dropped; the next one asks again.
            qCDebug(lcNotifier) << "no notification service:" << reply.error().name();
            return;
        }
        m_capabilities = reply.value();
        for (const Pending &p : waiting)
            send(p);
    });
}

void DesktopNotifier::send(const Pending &notice) {
    // Needs m_capabilities to hold a value; show checks this, and the reply handler sets it just
    // before sending.
    const bool markup = m_capabilities->contains(QStringLiteral("body-markup"));
    // Visitor names come from outside: a service that reads markup gets them escaped.
    const QString body = markup ? notice.body.toHtmlEscaped() : notice.body;
    QStringList actions;
    if (m_capabilities->contains(QStringLiteral("actions")))
        //% "Open"
        actions << kDefaultAction << qtTrId("APP_NOTIFICATION_ACTION_OPEN");
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), m_desktopEntry);
    hints.insert(QStringLiteral("category"), QStringLiteral("im.received"));
    // The notification specification defines urgency as a byte, so it is stored as uchar; a plain
    // int would travel as another D-Bus type.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(1)));

    QString appName = QGuiApplication::applicationDisplayName();
    if (appName.isEmpty())
        appName = QCoreApplication::applicationName();

    QDBusMessage message = methodCall(QStringLiteral("Notify"));
    // The id last known for this key makes the service replace that notice in place, while 0 asks
    // for a new one. The final -1 leaves the display time to the service.
    message.setArguments({appName, m_ids.value(notice.key, 0u), m_desktopEntry, notice.title, body,
                          actions, hints, -1});
    const QDBusPendingCall call = QDBusConnection::sessionBus().asyncCall(message, kCallTimeoutMs);
    // Two shows of one key in quick succession raise this to 2, and a noted withdrawal waits until
    // both replies are in.
    ++m_inFlight[notice.key];
    auto *watcher = new QDBusPendingCallWatcher(call, this);
    const QString key = notice.key;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, key](QDBusPendingCallWatcher *w) {
                w->deleteLater();
                // The entry must go at zero, because withdraw tests whether the key is present and
                // not what its count is.
                if (--m_inFlight[key] <= 0)
                    m_inFlight.remove(key);
                const QDBusPendingReply<uint> reply = *w;
                if (reply.isError()) {
                    qCDebug(lcNotifier) << "Notify failed:" << reply.error().name();
                    // The service went away; ask what the next one can do.
                    m_capabilities.reset();
                    return;
                }
                m_ids.insert(key, reply.value());
                // The id is known now, so a withdrawal requested in the meantime can be carried
                // out, unless another Notify for the key is still unanswered.
                if (m_withdraw.value(key) && !m_inFlight.contains(key))
                    withdraw(key);
            });
}

void DesktopNotifier::withdraw(const QString &key) {
    // A notice that was never sent just leaves the queue; one already sent is closed below, as
    // soon as its id is known.
    m_waitingForCapabilities.removeIf([&](const Pending &p) { return p.key == key; });
    if (m_inFlight.contains(key)) {
        m_withdraw.insert(key, true);
        return;
    }
    m_withdraw.remove(key);
    const auto it = m_ids.constFind(key);
    if (it == m_ids.constEnd())
        return;
    QDBusMessage message = methodCall(QStringLiteral("CloseNotification"));
    message.setArguments({it.value()});
    // The message already carries the id. Forgetting it here means the service's closing signal
    // finds no key, and a later show of this key starts a new notice.
    m_ids.erase(it);
    QDBusConnection::sessionBus().asyncCall(message, kCallTimeoutMs);
}

// An empty result stands for an id that is not ours, so a notice shown under an empty key would
// never report a click.
QString DesktopNotifier::keyOf(uint id) const {
    for (auto it = m_ids.constBegin(); it != m_ids.constEnd(); ++it) {
        if (it.value() == id)
            return it.key();
    }
    return {};
}

void DesktopNotifier::onActionInvoked(uint id, const QString &action) {
    const QString key = keyOf(id);
    // Ids of other applications' notices pass by here too.
    if (key.isEmpty() || action != kDefaultAction)
        return;
    // The id stays in m_ids after a click; it goes when the service reports the notice closed or
    // the key is withdrawn.
    emit activated(key);
}

// The reason is ignored: however the notice closed, its id must be dropped, or the next show would
// ask to replace a notice that is gone.
void DesktopNotifier::onNotificationClosed(uint id, uint) {
    const QString key = keyOf(id);
    if (!key.isEmpty())
        m_ids.remove(key);
}
