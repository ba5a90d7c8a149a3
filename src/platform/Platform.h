#pragma once

#include <QString>
#include <functional>
#include <memory>

class QObject;
class PushService;
class ScreenIdle;
class NetworkMonitor;
class DeviceInfo;
class AlertPlayer;
class Notifier;

// What only a device has, handed to the application object at start-up; tests hand in fakes.
struct Platform {
    PushService *push = nullptr;      // owned by the application object once handed over
    ScreenIdle *screenIdle = nullptr; // likewise
    std::shared_ptr<DeviceInfo> device;
    // Makes the reachability monitor for one address; the application object owns the result.
    std::function<NetworkMonitor *(const QString &address)> makeNetworkMonitor;
    AlertPlayer *alertPlayer = nullptr; // owned by the application object once handed over
    Notifier *notifier = nullptr;       // likewise
};

// The platform of this desktop build: no push service, the session's D-Bus screen saver, HTTP
// reachability checks, the primary screen's facts, sounds through Qt Multimedia and the
// session's notification service.
Platform desktopPlatform();
