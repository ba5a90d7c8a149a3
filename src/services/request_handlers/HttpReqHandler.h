#pragma once

#include <QDomDocument>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>

class QNetworkAccessManager;

// Named form fields in the order they are set. A field whose value is an invalid QVariant is
// absent and not sent; numbers go out in their shortest decimal form.
using FormFields = QList<QPair<QString, QVariant>>;
using ResultHandler = std::function<void(const QDomDocument &reply)>;
using FaultHandler = std::function<void(const QString &description)>;

// Sends one request: a POST of form fields, the reply parsed as XML and handed to the result
// handler, or the failure to the fault handler (at most one of them runs, once, later).
class HttpReqHandler {
public:
    // The one network access manager of the run (made at first use unless set).
    static QNetworkAccessManager *networkAccessManager();
    static void setNetworkAccessManager(QNetworkAccessManager *manager);
    // Inactivity time-out of every request, in milliseconds (30 s unless set).
    static void setTransferTimeout(int milliseconds);
    static int transferTimeout();

    void invokeHttpService(const QString &url, const QString &method, const FormFields &fields,
                           ResultHandler resultHandler, FaultHandler faultHandler);
};
