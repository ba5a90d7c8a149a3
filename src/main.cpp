#include "ConsoleWindow.h"

#include <QGuiApplication>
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
    QQuickStyle::setStyle(QStringLiteral("Material"));

    QQmlApplicationEngine engine;
    if (!ConsoleWindow::load(engine))
        return 1;
    return QGuiApplication::exec();
}
