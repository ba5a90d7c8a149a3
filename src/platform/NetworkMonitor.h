#pragma once

#include <QObject>
#include <QString>

// Reachability of one address, fixed at creation. Reports every change once running.
class NetworkMonitor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QString address() const = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    virtual bool isReachable() const = 0;

signals:
    void statusChanged(bool reachable);
    // Every check's outcome, changed or not: a loss is confirmed by several in a row.
    void checked(bool reachable);
};
