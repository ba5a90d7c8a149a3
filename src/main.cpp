#include "ConvoloMobile.h"
#include "Fonts.h"
#include "ResourceManager.h"

#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QQmlApplicationEngine>
#include <QQmlNetworkAccessManagerFactory>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ConvoloPlugin)

namespace {
// Nothing in the screens fetches anything: every request of the QML engine is refused.
class RefusingNetworkAccessManager : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request,
                                 QIODevice *data) override {
        QNetworkRequest refused(request);
        refused.setUrl(QUrl(QStringLiteral("about:blank")));
        return QNetworkAccessManager::createRequest(op, refused, data);
    }
};

class RefusingFactory : public QQmlNetworkAccessManagerFactory {
public:
    QNetworkAccessManager *create(QObject *parent) override {
        return new RefusingNetworkAccessManager(parent);
    }
};
} // namespace

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("convolo-mobile"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Convolo Mobile"));
    QGuiApplication::setApplicationVersion(QStringLiteral(CONVOLO_VERSION));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    Fonts::registerEmbedded();

    QQmlApplicationEngine engine;
    RefusingFactory refusing;
    engine.setNetworkAccessManagerFactory(&refusing);
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));

    ConvoloMobile *convolo = ConvoloMobile::instance();
    convolo->resManager()->setEngine(&engine);
    // The first screen is built before the window loads, so its locale is in place.
    convolo->start();

    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Convolo/MainWindow.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    return QGuiApplication::exec();
}
