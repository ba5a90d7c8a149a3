#include "RefusingNetworkAccess.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

QNetworkReply *RefusingNetworkAccessManager::createRequest(Operation op,
                                                           const QNetworkRequest &request,
                                                           QIODevice *data) {
    ++s_refused;
    // An address no handler serves: the reply fails at once without touching the network.
    QNetworkRequest refused(request);
    refused.setUrl(QUrl(QStringLiteral("about:blank")));
    return QNetworkAccessManager::createRequest(op, refused, data);
}

QNetworkAccessManager *RefusingNetworkAccessManagerFactory::create(QObject *parent) {
    return new RefusingNetworkAccessManager(parent);
}
