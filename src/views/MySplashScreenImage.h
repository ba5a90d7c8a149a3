#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Chooses the splash image for the device's platform, orientation, density and resolution.
class MySplashScreenImage : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SplashImage)
    QML_SINGLETON
    Q_PROPERTY(QUrl source READ source CONSTANT)

public:
    using QObject::QObject;
    static MySplashScreenImage *create(QQmlEngine *, QJSEngine *);
    QUrl source() const;
};
