#include "HttpReqHandler.h"

#include <QNetworkAccessManager>

// Placeholder exchange until the real one lands.
namespace {
QNetworkAccessManager *s_manager = nullptr;
int s_timeout = 30000;
} // namespace

QNetworkAccessManager *HttpReqHandler::networkAccessManager() {
    if (!s_manager)
        s_manager = new QNetworkAccessManager;
    return s_manager;
}
void HttpReqHandler::setNetworkAccessManager(QNetworkAccessManager *manager) {
    s_manager = manager;
}
void HttpReqHandler::setTransferTimeout(int milliseconds) {
    s_timeout = milliseconds;
}
int HttpReqHandler::transferTimeout() {
    return s_timeout;
}
void HttpReqHandler::invokeHttpService(const QString &, const QString &, const FormFields &,
                                       ResultHandler, FaultHandler) {}
