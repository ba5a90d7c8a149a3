#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

// The device platform's push-notification service.
class PushService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void initialise() = 0;
    // The token the service already holds for the application; empty when none.
    virtual QString deviceToken() const = 0;
    virtual void unregisterApplication() = 0;
    virtual bool isSupported() const = 0;
    virtual bool isEnabled() const = 0;
    virtual void registerWithSenderId(const QString &senderId) = 0;

signals:
    void registrationSucceeded(const QString &deviceToken);
    void registrationFailed(const QString &reason);
    void unregistered();
    void notification(const QVariantMap &payload);
    void backgroundNotification(const QVariantMap &payload);
    void foregroundNotification(const QVariantMap &payload);
    void error(const QString &reason);
};

// A desktop has no push service: it reports unsupported and does nothing.
class DesktopPushService : public PushService {
    Q_OBJECT
public:
    using PushService::PushService;
    void initialise() override {}
    QString deviceToken() const override { return {}; }
    void unregisterApplication() override {}
    bool isSupported() const override { return false; }
    bool isEnabled() const override { return false; }
    void registerWithSenderId(const QString &) override {}
};
