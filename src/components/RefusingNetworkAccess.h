#pragma once

#include <QNetworkAccessManager>
#include <QQmlNetworkAccessManagerFactory>
#include <atomic>

// The QML engine's network access: every request is refused, so nothing a screen shows (an
// image, a style sheet, a link in text from a visitor) is ever fetched. The console's own
// requests go through the exchange, never through the engine.
class RefusingNetworkAccessManager : public QNetworkAccessManager {
    Q_OBJECT
public:
    using QNetworkAccessManager::QNetworkAccessManager;

    // Requests refused by every manager of this kind since the start of the run.
    static int refusedCount() { return s_refused.load(); }

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request,
                                 QIODevice *data) override;

private:
    static inline std::atomic<int> s_refused{0};
};

// Hand one to QQmlEngine::setNetworkAccessManagerFactory before anything loads.
class RefusingNetworkAccessManagerFactory : public QQmlNetworkAccessManagerFactory {
public:
    QNetworkAccessManager *create(QObject *parent) override;
};
