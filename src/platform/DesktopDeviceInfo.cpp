/*
 * Derives device facts from Qt's primary screen and from QSysInfo. The static functions do the
 * classifying on plain arguments, and the member functions feed them the running system's values.
 * Without a screen to ask, the screen getters fall back to fixed answers: density 160, portrait
 * and an empty size.
 */
#include "DesktopDeviceInfo.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSysInfo>

#include <cmath>

namespace {
QScreen *primaryScreen() {
    // Only a QGuiApplication has screens; under a plain QCoreApplication, or with none at all, the
    // cast gives null and the callers use their fallbacks.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return nullptr;
    return QGuiApplication::primaryScreen();
}

// Platforms without a real display report a made-up density.
bool virtualDisplay() {
    const QString name = QGuiApplication::platformName();
    return name == QLatin1String("offscreen") || name == QLatin1String("minimal") ||
           name == QLatin1String("vnc");
}
} // namespace

int DesktopDeviceInfo::densityClassForDpi(qreal dpi) {
    // NaN fails every comparison below and would come out as 640, so it is caught here together
    // with infinity.
    if (!std::isfinite(dpi) || dpi <= 0)
        return 160;
    // Boundaries halfway between neighbouring classes.
    if (dpi <= 200)
        return 160;
    // 280 is the middle of 240 and 320: a density of 280 still gives 240, while 281 gives 320.
    if (dpi <= 280)
        return 240;
    if (dpi <= 400)
        return 320;
    if (dpi <= 560)
        return 480;
    return 640;
}

int DesktopDeviceInfo::densityClass() const {
    QScreen *screen = primaryScreen();
    if (!screen || virtualDisplay())
        return 160;
    return densityClassForDpi(screen->physicalDotsPerInch());
}

QString DesktopDeviceInfo::platformIdFor(const QString &productType, const QString &kernelType,
                                         const QString &productVersion) {
    // The comparisons below are against lower-case names. LNX is what remains when neither product
    // nor kernel matches, so an unrecognised system gets it too.
    const QString product = productType.toLower();
    const QString kernel = kernelType.toLower();
    QString prefix;
    // Android and the Apple phones run kernels shared with other systems: the product decides.
    if (product == QLatin1String("android"))
        prefix = QStringLiteral("AND");
    else if (product == QLatin1String("ios") || product == QLatin1String("tvos") ||
             product == QLatin1String("watchos"))
        prefix = QStringLiteral("IOS");
    else if (product == QLatin1String("macos") || product == QLatin1String("osx") ||
             kernel == QLatin1String("darwin"))
        prefix = QStringLiteral("MAC");
    else if (product == QLatin1String("windows") || kernel == QLatin1String("winnt"))
        prefix = QStringLiteral("WIN");
    else if (product == QLatin1String("qnx") || kernel == QLatin1String("qnx"))
        prefix = QStringLiteral("QNX");
    else
        prefix = QStringLiteral("LNX");

    // Product "ubuntu" with version "24.04" on kernel "linux" gives "LNX-ubuntu-24.04"; an empty
    // product with version "unknown" gives "LNX-linux".
    QString id = prefix + QLatin1Char('-') + (product.isEmpty() ? kernel : product);
    if (!productVersion.isEmpty() && productVersion != QLatin1String("unknown"))
        id += QLatin1Char('-') + productVersion;
    return id;
}

QString DesktopDeviceInfo::platformId() const {
    return platformIdFor(QSysInfo::productType(), QSysInfo::kernelType(),
                         QSysInfo::productVersion());
}

QString DesktopDeviceInfo::manufacturer() const {
    return QSysInfo::prettyProductName();
}

bool DesktopDeviceInfo::isPortrait() const {
    QScreen *screen = primaryScreen();
    if (!screen)
        return true;
    // A square screen counts as portrait.
    const QSize size = screen->size();
    return size.height() >= size.width();
}

// Scales Qt's logical size by the pixel ratio: 1280 by 800 at a ratio of 1.5 gives 1920 by 1200.
// QSizeF keeps fractions until the final rounding.
QSize DesktopDeviceInfo::screenResolution() const {
    QScreen *screen = primaryScreen();
    if (!screen)
        return {};
    // In device pixels, as a phone states its resolution.
    return (QSizeF(screen->size()) * screen->devicePixelRatio()).toSize();
}
