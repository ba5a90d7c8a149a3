/*
 * Maps the facts of a device to the URL of one bundled splash image. The public overloads narrow
 * step by step: source() passes the application's device, the device overload reads its facts, and
 * the last one decides, building the name of a sized image from a density variant, a screen of
 * kScreens and the orientation. The general image is the answer wherever those facts are not
 * enough.
 */
#include "MySplashScreenImage.h"

#include "ConvoloMobile.h"
#include "DeviceInfo.h"
#include "Utility.h"

#include <QQmlEngine>
#include <cstdlib>
#include <limits>

namespace {
// The screens the sized images are drawn for, shorter side first.
struct Screen {
    int shorter;
    int longer;
};
// Ascending order matters: the search in splashImageFor() keeps the earlier of two equally close
// screens.
const Screen kScreens[] = {{240, 320},  {320, 480},  {540, 960},
                           {600, 1024}, {720, 1280}, {800, 1280}};

// allSplashImages() is complete only while these names cover what Utility::densityVariant()
// returns.
const char *const kVariants[] = {"low_resolution", "medium_resolution", "high_resolution"};

QUrl general() {
    return QUrl(QStringLiteral("qrc:/splash/splash_screen.png"));
}

QUrl ios() {
    return QUrl(QStringLiteral("qrc:/splash/splash_ios.png"));
}

// An image's name gives the screen as height x width, then the orientation.
QUrl sized(const QString &variant, const Screen &screen, bool portrait) {
    // The longer side is the height in portrait and the width in landscape: 320 and 480 give
    // 480x320_portrait or 320x480_landscape.
    const int height = portrait ? screen.longer : screen.shorter;
    const int width = portrait ? screen.shorter : screen.longer;
    return QUrl(QStringLiteral("qrc:/splash/%1/%2x%3_%4.png")
                    .arg(variant)
                    .arg(height)
                    .arg(width)
                    .arg(portrait ? QStringLiteral("portrait") : QStringLiteral("landscape")));
}
} // namespace

MySplashScreenImage *MySplashScreenImage::create(QQmlEngine *engine, QJSEngine *) {
    return new MySplashScreenImage(engine);
}

QUrl MySplashScreenImage::source() const {
    return splashImageFor(ConvoloMobile::instance()->platform().device.get());
}

QUrl MySplashScreenImage::splashImageFor(const DeviceInfo *device) {
    if (!device)
        return general();
    return splashImageFor(device->platformId(), device->densityClass(), device->isPortrait(),
                          device->screenResolution());
}

QUrl MySplashScreenImage::splashImageFor(const QString &platformId, int densityClass, bool portrait,
                                         const QSize &resolution) {
    // Tested first, so density and resolution play no part on iOS.
    if (platformId.startsWith(QLatin1String("IOS")))
        return ios();
    const QString variant = Utility::densityVariant(densityClass);
    if (variant.isEmpty() || resolution.width() <= 0 || resolution.height() <= 0)
        return general();

    // Closest screen by the sum of the differences of the shorter and the longer sides; the
    // smaller screen wins a tie.
    const int shorter = qMin(resolution.width(), resolution.height());
    // Sorting the sides makes 1280x720 and 720x1280 find the same screen; only `portrait` picks
    // the orientation.
    const int longer = qMax(resolution.width(), resolution.height());
    const Screen *best = nullptr;
    long long bestDistance = std::numeric_limits<long long>::max();
    for (const Screen &screen : kScreens) {
        // For 1080x1920 the distance to 800x1280 is 280 + 640 = 920 and to 720x1280 it is 1000, so
        // 800x1280 wins. The differences are taken in long long, where they cannot overflow.
        const long long distance = std::llabs(static_cast<long long>(shorter) - screen.shorter) +
                                   std::llabs(static_cast<long long>(longer) - screen.longer);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = &screen;
        }
    }
    // The pointer is set by now, as the first distance is below the starting maximum.
    return sized(variant, *best, portrait);
}

QList<QUrl> MySplashScreenImage::allSplashImages() {
    QList<QUrl> images;
    for (const char *variant : kVariants) {
        for (const Screen &screen : kScreens) {
            images.append(sized(QLatin1String(variant), screen, true));
            images.append(sized(QLatin1String(variant), screen, false));
        }
    }
    images.append(general());
    images.append(ios());
    return images;
}
