#include "DeviceInfo.h"
#include "NetworkMonitor.h"
#include "Platform.h"
#include "PushService.h"
#include "ScreenIdle.h"

// Placeholder desktop services until the real ones land.
namespace {
class NullScreenIdle : public ScreenIdle {
public:
    void setKeepAwake(bool v) override { m_keep = v; }
    bool keepAwake() const override { return m_keep; }

private:
    bool m_keep = false;
};

class NullMonitor : public NetworkMonitor {
public:
    explicit NullMonitor(const QString &a)
        : m_address(a) {}
    QString address() const override { return m_address; }
    void start() override { m_running = true; }
    void stop() override { m_running = false; }
    bool isRunning() const override { return m_running; }
    bool isReachable() const override { return true; }

private:
    QString m_address;
    bool m_running = false;
};

class FixedDevice : public DeviceInfo {
public:
    int densityClass() const override { return 160; }
    QString platformId() const override { return QStringLiteral("LNX"); }
    QString manufacturer() const override { return QStringLiteral("Linux"); }
    bool isPortrait() const override { return true; }
    QSize screenResolution() const override { return {480, 800}; }
};
} // namespace

Platform desktopPlatform() {
    Platform p;
    p.push = new DesktopPushService;
    p.screenIdle = new NullScreenIdle;
    p.device = std::make_shared<FixedDevice>();
    p.makeNetworkMonitor = [](const QString &address) { return new NullMonitor(address); };
    return p;
}
