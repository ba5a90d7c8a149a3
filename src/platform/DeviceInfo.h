#pragma once

#include <QSize>
#include <QString>

// Facts about the device the console runs on.
class DeviceInfo {
public:
    virtual ~DeviceInfo() = default;
    // Density class in dots per inch: 160, 240, 320, 480 or 640.
    virtual int densityClass() const = 0;
    // Runtime platform identifier, beginning "IOS", "AND", "QNX", "LNX", "WIN" or "MAC".
    virtual QString platformId() const = 0;
    virtual QString manufacturer() const = 0;
    virtual bool isPortrait() const = 0;
    virtual QSize screenResolution() const = 0;
};
