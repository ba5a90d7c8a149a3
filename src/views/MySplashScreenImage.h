#pragma once

#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;
class DeviceInfo;

// Chooses the splash image for the device's platform, orientation, density and resolution:
// on iOS always the iOS image; elsewhere the image drawn for the device's density variant and
// orientation whose screen size is closest to the device's; the general image when the device
// is unknown or its density or resolution tells nothing.
class MySplashScreenImage : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SplashImage)
    QML_SINGLETON
    Q_PROPERTY(QUrl source READ source CONSTANT)

public:
    using QObject::QObject;
    static MySplashScreenImage *create(QQmlEngine *, QJSEngine *);

    // The choice for the application's device.
    QUrl source() const;

    // The choice for the given device (none: the general image).
    static QUrl splashImageFor(const DeviceInfo *device);
    // The choice for these device facts; `resolution` in pixels, in either orientation.
    static QUrl splashImageFor(const QString &platformId, int densityClass, bool portrait,
                               const QSize &resolution);
    // Every splash image the chooser may give.
    static QList<QUrl> allSplashImages();
};
