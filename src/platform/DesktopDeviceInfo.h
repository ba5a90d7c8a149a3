#pragma once

#include "DeviceInfo.h"

// Device facts of a desktop (or any Qt platform): the primary screen and the running system.
class DesktopDeviceInfo : public DeviceInfo {
public:
    int densityClass() const override;
    QString platformId() const override;
    QString manufacturer() const override;
    bool isPortrait() const override;
    QSize screenResolution() const override;

    // A physical density in dots per inch to its class: 160, 240, 320, 480 or 640 (nearest
    // class, ties to the lower); an unknown density (not positive, not a number) is 160.
    static int densityClassForDpi(qreal dpi);
    // The identifier for a system as QSysInfo names it: "AND", "IOS", "MAC", "WIN", "QNX" or
    // "LNX", followed by "-", the product type and, when known, "-" and its version.
    static QString platformIdFor(const QString &productType, const QString &kernelType,
                                 const QString &productVersion);
};
