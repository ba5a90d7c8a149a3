#include "MySplashScreenImage.h"

#include <QQmlEngine>

MySplashScreenImage *MySplashScreenImage::create(QQmlEngine *engine, QJSEngine *) {
    return new MySplashScreenImage(engine);
}

QUrl MySplashScreenImage::source() const {
    return QUrl(QStringLiteral("qrc:/splash/splash_screen.png"));
}
