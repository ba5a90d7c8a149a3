#include "DBusScreenIdle.h"
#include "DesktopDeviceInfo.h"
#include "HttpNetworkMonitor.h"
#include "Platform.h"
#include "PushService.h"

Platform desktopPlatform() {
    Platform p;
    p.push = new DesktopPushService;
    p.screenIdle = new DBusScreenIdle;
    p.device = std::make_shared<DesktopDeviceInfo>();
    p.makeNetworkMonitor = [](const QString &address) -> NetworkMonitor * {
        return new HttpNetworkMonitor(address);
    };
    return p;
}
