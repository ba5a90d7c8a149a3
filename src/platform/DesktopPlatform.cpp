/*
 * Fills one struct with the desktop services; they are made without a parent, so the receiver must
 * take them over, while network monitors are made later, one for each call with an address.
 */
#include "DBusScreenIdle.h"
#include "DesktopAlertPlayer.h"
#include "DesktopDeviceInfo.h"
#include "DesktopNotifier.h"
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
    p.alertPlayer = new DesktopAlertPlayer;
    p.notifier = new DesktopNotifier(QStringLiteral(CONVOLO_APP_ID));
    return p;
}
