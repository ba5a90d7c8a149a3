#include "ConsoleWindow.h"

#include "ConvoloMobile.h"
#include "Fonts.h"
#include "RefusingNetworkAccess.h"
#include "ResourceManager.h"
#include "RuntimeProbe.h"

#include <QQmlApplicationEngine>

bool ConsoleWindow::load(QQmlApplicationEngine &engine) {
    Fonts::registerEmbedded();
    // Nothing in the screens fetches anything.
    static RefusingNetworkAccessManagerFactory refusing;
    engine.setNetworkAccessManagerFactory(&refusing);
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));

    ConvoloMobile *convolo = ConvoloMobile::instance();
    convolo->resManager()->setEngine(&engine);
    // The first screen is built before the window loads, so its locale is in place.
    convolo->start();
    // Off unless CONVOLO_PROBE is set (see RuntimeProbe.h).
    RuntimeProbe::installFromEnvironment();

    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Convolo/MainWindow.qml")));
    return !engine.rootObjects().isEmpty();
}
