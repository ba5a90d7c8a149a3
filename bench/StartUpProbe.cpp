// Started by the start-up benchmark: brings up either the console (exactly as the executable
// does) or a bare window with one label, writes "first-frame" when the first frame is on the
// screen, and ends.
#include "ConsoleWindow.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>
#include <cstring>

Q_IMPORT_QML_PLUGIN(ConvoloPlugin)

namespace {
const char *kBareWindow = R"(
import QtQuick
import QtQuick.Controls

Window {
    width: 400
    height: 720
    visible: true
    Label {
        anchors.centerIn: parent
        text: "Sign in"
    }
}
)";
} // namespace

int main(int argc, char *argv[]) {
    const bool console = argc > 1 && std::strcmp(argv[1], "console") == 0;
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("convolo-mobile"));
    if (console)
        QGuiApplication::setDesktopFileName(QStringLiteral(CONVOLO_APP_ID));
    QQuickStyle::setStyle(QStringLiteral("Material"));

    QQmlApplicationEngine engine;
    if (console) {
        if (!ConsoleWindow::load(engine))
            return 1;
    } else {
        engine.loadData(kBareWindow);
        if (engine.rootObjects().isEmpty())
            return 1;
    }
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    // Told at once from whichever thread renders.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &app,
        [] {
            std::fputs("first-frame\n", stdout);
            std::fflush(stdout);
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        },
        Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));
    return QGuiApplication::exec();
}
