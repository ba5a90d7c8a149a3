#include "ConvoloMobile.h"
#include "Fonts.h"
#include "RefusingNetworkAccess.h"
#include "ResourceManager.h"
#include "RuntimeProbe.h"

#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ConvoloPlugin)

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("convolo-mobile"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Convolo Mobile"));
    QGuiApplication::setApplicationVersion(QStringLiteral(CONVOLO_VERSION));
    // The desktop matches the window with the installed .desktop file and icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(CONVOLO_APP_ID));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/convolo-mobile.svg")));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    Fonts::registerEmbedded();

    QQmlApplicationEngine engine;
    // Nothing in the screens fetches anything.
    RefusingNetworkAccessManagerFactory refusing;
    engine.setNetworkAccessManagerFactory(&refusing);
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));

    ConvoloMobile *convolo = ConvoloMobile::instance();
    convolo->resManager()->setEngine(&engine);
    // The first screen is built before the window loads, so its locale is in place.
    convolo->start();
    // Off unless CONVOLO_PROBE is set (see RuntimeProbe.h).
    RuntimeProbe::installFromEnvironment();

    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Convolo/MainWindow.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    return QGuiApplication::exec();
}
