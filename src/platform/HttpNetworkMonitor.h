#pragma once

#include "NetworkMonitor.h"

#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// Watches one chat server address by asking it for an HTTP HEAD now and then. Any HTTP answer,
// whatever its status code, counts as reachable; a refused connection, a time-out, a failed name
// lookup or an address that is not an http(s) address counts as unreachable.
//
// Reports: the first check after start() reports what it found, then every change between
// reachable and unreachable is reported once. stop() forgets what was known, so a later start()
// reports afresh. Reports always come from the event loop, never from inside start().
class HttpNetworkMonitor : public NetworkMonitor {
    Q_OBJECT
public:
    static constexpr int kDefaultIntervalMs = 5000;
    static constexpr int kDefaultTimeoutMs = 4000;

    explicit HttpNetworkMonitor(const QString &address, QObject *parent = nullptr);
    ~HttpNetworkMonitor() override;

    QString address() const override { return m_address; }
    void start() override;
    void stop() override;
    bool isRunning() const override { return m_running; }
    // False until a check after start() has found the server.
    bool isReachable() const override { return m_reachable.value_or(false); }

    // Pause between the end of one check and the start of the next.
    void setInterval(int ms);
    int interval() const { return m_intervalMs; }
    // Longest a check may take before the server counts as unreachable.
    void setTimeout(int ms);
    int timeout() const { return m_timeoutMs; }

private:
    void check();
    void replyFinished(QNetworkReply *reply);
    void timedOut();
    void dropReply();
    void checkDone(bool reachable);

    const QString m_address;
    const QUrl m_url; // empty when the address cannot be asked
    QNetworkAccessManager *m_nam;
    QTimer m_nextCheck;
    QTimer m_deadline;
    QPointer<QNetworkReply> m_reply;
    int m_intervalMs = kDefaultIntervalMs;
    int m_timeoutMs = kDefaultTimeoutMs;
    bool m_running = false;
    std::optional<bool> m_reachable;
};
