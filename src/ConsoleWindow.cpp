#include "ConsoleWindow.h"

#include "ConvoloMobile.h"
#include "Fonts.h"
#include "Preload.h"
#include "RefusingNetworkAccess.h"
#include "ResourceManager.h"
#include "RuntimeProbe.h"
#include "TerminationSignals.h"
#include "View.h"

#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <optional>
#ifdef __GLIBC__
#endif

bool ConsoleWindow::load(QQmlApplicationEngine &engine) {
    // While this thread opens the store and builds the first screen, others load what the
    // window needs next: the embedded fonts and the libraries of Preload.
    const Preload preload;
    Fonts::startRegistering();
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
    // Told to end (a session's end, a kill): sign out first, as a closed window does.
    TerminationSignals::install([] { ConvoloMobile::instance()->signOutAndQuit(); });

    // The style reads the font families as the window's first import loads.
    Fonts::registerEmbedded();
    const QUrl windowSource(QStringLiteral("qrc:/qt/qml/Convolo/MainWindow.qml"));
    // The page of the first screen, which the window shows at once, is compiled on the engine's
    // loader thread alongside the window's QML; what is left of it goes on there while this
    // thread makes the window's objects, instead of after them.
    std::optional<QQmlComponent> firstPage;
    if (const View *first = convolo->activeView())
        firstPage.emplace(&engine, first->qmlSource(), QQmlComponent::Asynchronous);
    const QQmlComponent window(&engine, windowSource);
    engine.load(windowSource);
    if (engine.rootObjects().isEmpty())
        return false;
    // Once the first frame is up: the image-format plugins the later screens' pictures need,
    // and the window's icon (read through an image plugin of its own): nothing the sign-in
    // screen needs to wait for.
    if (auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst())) {
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [] {
                Preload::imageFormatsInBackground();
                QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/convolo-mobile.svg")));
            },
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    }
    return true;
}
