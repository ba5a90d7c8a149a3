#pragma once

#include <QDBusConnection>
#include <QString>
#include <QThread>

// A stand-in D-Bus service on a bus connection of its own, served from a thread of its own, so
// the code under test may call it synchronously from the test's thread.
template <typename StandIn> class DBusStandInHost {
public:
    DBusStandInHost(const QString &connection, const QString &service, const QString &path)
        : m_connection(connection)
        , m_service(service)
        , m_path(path) {}
    DBusStandInHost(const DBusStandInHost &) = delete;
    DBusStandInHost &operator=(const DBusStandInHost &) = delete;

    ~DBusStandInHost() {
        if (standIn) {
            QDBusConnection bus(m_connection);
            bus.unregisterService(m_service);
            bus.unregisterObject(m_path);
            QDBusConnection::disconnectFromBus(m_connection);
            standIn->deleteLater();
        }
        m_thread.quit();
        m_thread.wait();
    }

    // Takes the stand-in, made on the calling thread, over to the host's thread.
    bool serve(StandIn *object) {
        m_thread.start();
        standIn = object;
        standIn->moveToThread(&m_thread);
        QDBusConnection bus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connection);
        return bus.isConnected() &&
               bus.registerObject(m_path, standIn, QDBusConnection::ExportAllSlots) &&
               bus.registerService(m_service);
    }

    const QString &connectionName() const { return m_connection; }

    StandIn *standIn = nullptr;

private:
    const QString m_connection;
    const QString m_service;
    const QString m_path;
    QThread m_thread;
};
