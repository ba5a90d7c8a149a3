#include "ConsoleWindow.h"

#include "ConvoloMobile.h"
#include "Fonts.h"
#include "ResourceManager.h"

#include <QNetworkAccessManager>
#include <QQmlApplicationEngine>
#include <QQmlNetworkAccessManagerFactory>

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

bool ConsoleWindow::load(QQmlApplicationEngine &engine) {
    Fonts::registerEmbedded();
    static RefusingFactory refusing;
    engine.setNetworkAccessManagerFactory(&refusing);
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));

    ConvoloMobile *convolo = ConvoloMobile::instance();
    convolo->resManager()->setEngine(&engine);
    convolo->start();

    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Convolo/MainWindow.qml")));
    return !engine.rootObjects().isEmpty();
}
