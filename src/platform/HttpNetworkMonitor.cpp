/*
 * Runs a loop of checks in which no two overlap. m_nextCheck fires check(), which sends the HEAD
 * request and arms m_deadline; replyFinished() or timedOut() then ends the check through
 * checkDone(), which arms m_nextCheck again. A set m_reply marks a check under way, and
 * m_reachable holds the last outcome, or nothing before the first one. stop() and the destructor
 * cut a check short through dropReply(), which reports nothing.
 */
#include "HttpNetworkMonitor.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>

Q_LOGGING_CATEGORY(lcMonitor, "convolo.monitor", QtWarningMsg)

namespace {
// The checks neither send nor keep cookies: the chat exchange's session stays its own.
class NoCookieJar : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

// Gives an empty URL for an address without a host or with a scheme other than http or https, and
// check() then reports it as unreachable without sending anything. White space around the address
// is forgiven, malformed parts inside it are not.
QUrl checkableUrl(const QString &address) {
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}
} // namespace

HttpNetworkMonitor::HttpNetworkMonitor(const QString &address, QObject *parent)
    : NetworkMonitor(parent)
    , m_address(address)
    , m_url(checkableUrl(address))
    , m_nam(new QNetworkAccessManager(this)) {
    m_nam->setCookieJar(new NoCookieJar(m_nam));
    m_nextCheck.setSingleShot(true);
    m_deadline.setSingleShot(true);
    connect(&m_nextCheck, &QTimer::timeout, this, &HttpNetworkMonitor::check);
    connect(&m_deadline, &QTimer::timeout, this, &HttpNetworkMonitor::timedOut);
}

HttpNetworkMonitor::~HttpNetworkMonitor() {
    dropReply();
}

void HttpNetworkMonitor::setInterval(int ms) {
    // Used when the next check ends; a pause already running keeps its length.
    m_intervalMs = qMax(0, ms);
}

void HttpNetworkMonitor::setTimeout(int ms) {
    // At least 1 ms, and used from the next check on; a check under way keeps its deadline.
    m_timeoutMs = qMax(1, ms);
}

void HttpNetworkMonitor::start() {
    if (m_running)
        return;
    m_running = true;
    // The first check runs from the event loop, so its report never lands inside the caller.
    m_nextCheck.start(0);
}

void HttpNetworkMonitor::stop() {
    if (!m_running)
        return;
    m_running = false;
    m_nextCheck.stop();
    dropReply();
    m_reachable.reset();
}

void HttpNetworkMonitor::check() {
    if (!m_running || m_reply)
        return;
    if (m_url.isEmpty()) {
        // Takes the ordinary way out, so such an address is reported again after each interval.
        checkDone(false);
        return;
    }
    QNetworkRequest request(m_url);
    // Any answer will do, a redirect included: it is not followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    QNetworkReply *reply = m_nam->head(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { replyFinished(reply); });
    m_deadline.start(m_timeoutMs);
}

void HttpNetworkMonitor::replyFinished(QNetworkReply *reply) {
    reply->deleteLater();
    // A reply that is no longer the current one is only freed; its outcome must not count for a
    // later check.
    if (reply != m_reply)
        return;
    m_reply = nullptr;
    m_deadline.stop();
    // The status attribute is there only if an HTTP answer came. A 404 sets error() too but still
    // counts as reachable, while a refused connection has no status.
    const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (!answered)
        qCDebug(lcMonitor) << "no answer from the server:" << reply->error();
    checkDone(answered);
}

void HttpNetworkMonitor::timedOut() {
    if (!m_reply)
        return;
    qCDebug(lcMonitor) << "the server took too long to answer";
    dropReply();
    checkDone(false);
}

void HttpNetworkMonitor::dropReply() {
    m_deadline.stop();
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    // abort() emits finished() at once, so m_reply is cleared and the connection cut before it;
    // otherwise the dropped check could be taken for a finished one.
    m_reply = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void HttpNetworkMonitor::checkDone(bool reachable) {
    if (!m_running)
        return;
    // With nothing known yet, either outcome is a change. Outcomes true, true, false after start()
    // emit checked() three times, but statusChanged() only for the first and the third.
    const bool changed = !m_reachable || *m_reachable != reachable;
    m_reachable = reachable;
    // Armed before the signals go out, so that a listener calling stop() also cancels this next
    // check.
    m_nextCheck.start(m_intervalMs);
    // Last: a listener may stop the monitor or check its state.
    const QPointer<HttpNetworkMonitor> self(this);
    emit checked(reachable);
    // A listener to checked() may have deleted or stopped the monitor; `self` is tested before the
    // member m_running is read.
    if (changed && self && m_running)
        emit statusChanged(reachable);
}
