#pragma once

#include "Notifier.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <optional>

class QDBusPendingCallWatcher;

// Notices through the session's org.freedesktop.Notifications service. Every call is
// asynchronous, so a slow or missing service never holds up the console; without a session bus
// or without the service nothing is shown and nothing is reported.
class DesktopNotifier : public Notifier {
    Q_OBJECT
public:
    // `desktopEntry` names the .desktop file (and the icon) the notices belong to.
    explicit DesktopNotifier(const QString &desktopEntry, QObject *parent = nullptr);
    ~DesktopNotifier() override;

    void show(const QString &key, const QString &title, const QString &body) override;
    void withdraw(const QString &key) override;

    // Keys whose notice the service has taken and still shows.
    QStringList shownKeys() const { return m_ids.keys(); }

private slots:
    void onActionInvoked(uint id, const QString &action);
    void onNotificationClosed(uint id, uint reason);

private:
    struct Pending {
        QString key, title, body;
    };
    bool ensureConnected();
    void askCapabilities();
    void send(const Pending &notice);
    QString keyOf(uint id) const;

    QString m_desktopEntry;
    bool m_connected = false;
    // What the service said it can do; unknown until it answered.
    std::optional<QStringList> m_capabilities;
    bool m_askingCapabilities = false;
    QList<Pending> m_waitingForCapabilities;
    QHash<QString, uint> m_ids;      // key -> the service's id
    QHash<QString, int> m_inFlight;  // key -> Notify calls not yet answered
    QHash<QString, bool> m_withdraw; // key -> withdraw once the service answers
};
