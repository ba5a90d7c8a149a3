/*
 * Plays a chat server for tests: it notes down each incoming request, picks a scripted reply for
 * it and writes the HTTP response by hand on the raw socket. handleRequest() is the hub: it
 * records the request, asks nextReply() what to say and puts a Pending entry on m_pending.
 * answer() then sends the reply at once, from a timer, or when releaseHeld() asks for it. The
 * entry on that list keeps a waiting reply alive, so reset() and goAway() call off delayed answers
 * by emptying it. Sockets are held through QPointer, because a client may hang up and its socket
 * be destroyed while a reply still waits.
 */
#include "RecordingServer.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <sys/socket.h>
#include <utility>

namespace {
// Text for the status line. A status not listed still gets a valid line, since clients go by the
// number: 418 goes out as "HTTP/1.1 418 Status".
QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// The plus signs must be replaced before percent-decoding, or an encoded plus would turn into a
// blank too: "a+b%2Bc" becomes "a b+c".
QString formDecode(QByteArray part) {
    part.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(part));
}

QByteArray methodName(QHttpServerRequest::Method method) {
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    default:
        return "OTHER";
    }
}
} // namespace

// One request waiting for its answer. It is shared between m_pending and whoever is answering it,
// while timers hold it weakly.
struct RecordingServer::Pending {
    QPointer<QTcpSocket> socket;
    Reply reply;
    QString script;
};

// Replies ------------------------------------------------------------------------------------

RecordingServer::Reply RecordingServer::Reply::xml(const QByteArray &body, int status) {
    Reply r;
    r.status = status;
    r.body = body;
    return r;
}

RecordingServer::Reply RecordingServer::Reply::plain(int status, const QByteArray &body) {
    Reply r;
    r.status = status;
    r.body = body;
    r.contentType = "text/plain; charset=utf-8";
    return r;
}

RecordingServer::Reply RecordingServer::Reply::neverAnswer() {
    Reply r;
    r.kind = Kind::NeverAnswer;
    return r;
}

// Copies status, body and headers and overwrites just the kind. A reply that already had a special
// kind loses it, and releaseHeld() sends it as an ordinary answer.
RecordingServer::Reply RecordingServer::Reply::held(const Reply &reply) {
    Reply r = reply;
    r.kind = Kind::Held;
    return r;
}

RecordingServer::Reply RecordingServer::Reply::dropConnection() {
    Reply r;
    r.kind = Kind::DropConnection;
    return r;
}

RecordingServer::Reply RecordingServer::Reply::resetMidBody(const QByteArray &body) {
    Reply r = xml(body);
    r.kind = Kind::ResetMidBody;
    // Integer division rounds down: of an 11-byte body 5 bytes go out, while the Content-Length
    // still says 11.
    r.sentBytes = body.size() / 2;
    return r;
}

RecordingServer::Reply RecordingServer::Reply::truncated(const QByteArray &body,
                                                         qsizetype sentBytes) {
    Reply r = xml(body);
    r.kind = Kind::Truncated;
    r.sentBytes = sentBytes;
    return r;
}

RecordingServer::Reply RecordingServer::Reply::redirect(const QByteArray &location, int status) {
    Reply r = plain(status);
    r.headers.append({"Location", location});
    return r;
}

RecordingServer::Reply &RecordingServer::Reply::withHeader(const QByteArray &name,
                                                           const QByteArray &value) {
    // Appends without replacing, so calling it twice with one name sends the header twice.
    headers.append({name, value});
    return *this;
}

RecordingServer::Reply &RecordingServer::Reply::withDelay(int milliseconds) {
    delayMs = milliseconds;
    return *this;
}

// Requests -----------------------------------------------------------------------------------

QStringList RecordingServer::Request::fieldNames() const {
    QStringList names;
    for (const auto &pair : fieldList)
        names.append(pair.first);
    return names;
}

// The first match wins when a header was sent several times.
QByteArray RecordingServer::Request::header(const QByteArray &name) const {
    for (const auto &pair : headers) {
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0)
            return pair.second;
    }
    return {};
}

// Server -------------------------------------------------------------------------------------

const QStringList &RecordingServer::scripts() {
    static const QStringList list = {
        QStringLiteral("login.php"), QStringLiteral("users.php"), QStringLiteral("visitors.php"),
        QStringLiteral("chat.php"),  QStringLiteral("send.php"),  QStringLiteral("session.php"),
    };
    return list;
}

RecordingServer::RecordingServer(QObject *parent)
    : QAbstractHttpServer(parent) {
    // Port 0 lets the system choose a free one. The number is kept, since url() is built from it
    // and comeBack() has to listen on it again.
    m_port = listen(QHostAddress::LocalHost, 0);
    if (m_port == 0)
        qFatal("RecordingServer: cannot listen on loopback");
}

RecordingServer::~RecordingServer() {
    reset();
}

QString RecordingServer::url() const {
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_port);
}

void RecordingServer::setDefaultReply(const QString &script, const Reply &reply) {
    m_defaults.insert(script, reply);
}

void RecordingServer::queueReply(const QString &script, const Reply &reply) {
    m_queues[script].append(reply);
}

void RecordingServer::setResponder(Responder responder) {
    m_responder = std::move(responder);
}

namespace {
// A null pointer means the socket object is gone; the state check covers one that still exists but
// is closing or closed.
bool connectionOpen(const QPointer<QTcpSocket> &socket) {
    return socket && socket->state() == QAbstractSocket::ConnectedState;
}
} // namespace

int RecordingServer::parkedCount() const {
    int n = 0;
    // An entry stays on the list when its client hangs up, so the connection has to be checked as
    // well as the kind.
    for (const auto &p : m_pending) {
        const bool parked =
            p->reply.kind == Reply::Kind::Held || p->reply.kind == Reply::Kind::NeverAnswer;
        n += parked && connectionOpen(p->socket) ? 1 : 0;
    }
    return n;
}

int RecordingServer::pendingCount() const {
    int n = 0;
    for (const auto &p : m_pending)
        n += connectionOpen(p->socket) ? 1 : 0;
    return n;
}

QList<RecordingServer::Request> RecordingServer::requests(const QString &script) const {
    QList<Request> out;
    for (const Request &r : m_requests) {
        if (r.script == script)
            out.append(r);
    }
    return out;
}

int RecordingServer::requestCount(const QString &script) const {
    int n = 0;
    for (const Request &r : m_requests)
        n += r.script == script ? 1 : 0;
    return n;
}

RecordingServer::Request RecordingServer::request(const QString &script, int n) const {
    const QList<Request> list = requests(script);
    return n >= 1 && n <= list.size() ? list.at(n - 1) : Request();
}

RecordingServer::Request RecordingServer::lastRequest(const QString &script) const {
    const QList<Request> list = requests(script);
    return list.isEmpty() ? Request() : list.last();
}

// Counts from the last reset, not from the call: with two requests already in, waiting for n = 2
// returns true at once. The count is looked at before the deadline, so a request that came during
// the last wait still counts.
bool RecordingServer::waitForRequest(const QString &script, int n, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (requestCount(script) < n) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

void RecordingServer::reset() {
    m_requests.clear();
    m_queues.clear();
    m_defaults.clear();
    m_responder = {};
    // The list is emptied before any socket is aborted, as abort() emits signals whose handlers
    // could touch m_pending. The local copy owns the entries until the function returns; after
    // that the weak pointers of delayed replies find nothing.
    const auto pending = std::exchange(m_pending, {});
    for (const auto &p : pending) {
        if (p->socket)
            p->socket->abort();
    }
    ++m_generation;
}

// Order of choice: responder, queue, default, then a built-in reply. A default set for an unknown
// script is found before the 404, so a test can serve further scripts.
RecordingServer::Reply RecordingServer::nextReply(const Request &request) {
    if (m_responder) {
        if (std::optional<Reply> picked = m_responder(request))
            return *picked;
    }
    const QString &script = request.script;
    auto queue = m_queues.find(script);
    // A used-up queue stays in the hash as an empty list, so finding it is not enough.
    if (queue != m_queues.end() && !queue->isEmpty())
        return queue->takeFirst();
    auto def = m_defaults.constFind(script);
    if (def != m_defaults.constEnd())
        return *def;
    if (!scripts().contains(script))
        return Reply::plain(404, "no such script");
    return Reply::xml("<response/>");
}

void RecordingServer::goAway() {
    // Listening ends first, so that a client dropped below cannot connect again straight away.
    // Recorded requests, queues and defaults are kept, unlike in reset().
    for (QTcpServer *server : servers())
        server->close();
    const auto sockets = std::exchange(m_sockets, {});
    for (const auto &socket : sockets) {
        if (socket)
            socket->abort();
    }
    m_pending.clear();
    ++m_generation;
}

bool RecordingServer::comeBack() {
    if (isListening())
        return true;
    // The closed QTcpServer is still among servers(), so it can be told to listen again instead of
    // binding a new one.
    const QList<QTcpServer *> list = servers();
    return !list.isEmpty() && list.first()->listen(QHostAddress::LocalHost, m_port);
}

bool RecordingServer::isListening() const {
    const QList<QTcpServer *> list = servers();
    return !list.isEmpty() && list.first()->isListening();
}

bool RecordingServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) {
    // A kept-alive connection brings several requests over one socket, which should be listed
    // once.
    if (!m_sockets.contains(socket))
        m_sockets.append(socket);
    Request rec;
    rec.order = int(m_requests.size());
    rec.path = request.url().path();
    // Takes what follows the last slash: "/a/b/users.php" gives "users.php", and a path ending in
    // a slash gives an empty name.
    rec.script = rec.path.section(QLatin1Char('/'), -1);
    rec.method = methodName(request.method());
    rec.body = request.body();
    rec.headers = request.headers();
    // Splits the form body by hand to keep order and repeats. "a=1&&b&c=x=y" gives a = "1", b with
    // a null value and c = "x=y": empty parts are skipped, and only the first equals sign
    // separates.
    for (const QByteArray &part : rec.body.split('&')) {
        if (part.isEmpty())
            continue;
        const qsizetype eq = part.indexOf('=');
        const QString name = formDecode(eq < 0 ? part : part.left(eq));
        const QString value = eq < 0 ? QString() : formDecode(part.mid(eq + 1));
        rec.fieldList.append({name, value});
        rec.fields.insert(name, value);
    }
    m_requests.append(rec);

    auto pending = std::make_shared<Pending>();
    pending->socket = socket;
    pending->reply = nextReply(rec);
    pending->script = rec.script;
    m_pending.append(pending);

    emit requestReceived(rec);

    if (pending->reply.kind != Reply::Kind::NeverAnswer &&
        pending->reply.kind != Reply::Kind::Held) {
        if (pending->reply.delayMs > 0) {
            // A weak pointer, so the timer does not keep the entry alive: after reset() or
            // goAway() the lock fails and nothing is sent.
            std::weak_ptr<Pending> weak = pending;
            QTimer::singleShot(pending->reply.delayMs, this, [this, weak] {
                if (auto p = weak.lock())
                    answer(p);
            });
        } else {
            answer(pending);
        }
    }
    return true;
}

int RecordingServer::releaseHeld(const QString &script) {
    int released = 0;
    const auto pending = m_pending; // answer() takes each one off the list
    for (const auto &p : pending) {
        if (p->reply.kind != Reply::Kind::Held || (!script.isEmpty() && p->script != script))
            continue;
        // The kind has to change first, as answer() goes by it. A delay set on the reply plays no
        // part here.
        p->reply.kind = Reply::Kind::Answer;
        answer(p);
        ++released;
    }
    return released;
}

void RecordingServer::missingHandler(const QHttpServerRequest &, QTcpSocket *socket) {
    socket->abort();
}

// Takes the entry off the list before anything else, so a request whose socket is gone also stops
// waiting. Callers pass a pointer of their own, not the list's element, because removeAll() would
// destroy that one.
void RecordingServer::answer(const std::shared_ptr<Pending> &pending) {
    m_pending.removeAll(pending);
    QTcpSocket *socket = pending->socket;
    if (!socket)
        return;
    const Reply &reply = pending->reply;
    if (reply.kind == Reply::Kind::DropConnection) {
        socket->abort();
        return;
    }
    QByteArray out =
        "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    if (!reply.contentType.isEmpty())
        out += "Content-Type: " + reply.contentType + "\r\n";
    // Announces the whole body even when less is sent; that is how a client can tell a cut-off
    // transfer from a complete one.
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    for (const auto &header : reply.headers)
        out += header.first + ": " + header.second + "\r\n";
    out += "\r\n";
    if (reply.kind == Reply::Kind::ResetMidBody || reply.kind == Reply::Kind::Truncated) {
        // A negative sentBytes, such as the default -1, sends no body at all, and one beyond the
        // body's size sends all of it.
        out += reply.body.left(qMax<qsizetype>(0, reply.sentBytes));
        socket->write(out);
        // abort() throws away what is still buffered, so the headers and the partial body are
        // handed to the system first.
        socket->flush();
        if (reply.kind == Reply::Kind::ResetMidBody) {
            // No lingering: closing now sends a reset instead of the orderly end.
            const linger hard{1, 0};
            ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard,
                         sizeof hard);
            socket->abort();
        } else {
            // Unlike abort(), this lets buffered data go out before closing, so the client sees an
            // orderly end after too few bytes.
            socket->disconnectFromHost();
        }
        return;
    }
    out += reply.body;
    socket->write(out);
}
