#pragma once

// A scriptable chat server on loopback for tests.
//
// It listens on 127.0.0.1 at a free port from construction on and answers the six service
// scripts (login.php, users.php, visitors.php, chat.php, send.php, session.php) under any
// server path: "/services/users.php", "/chat/services/users.php" and "/a/b/users.php" are all
// the users script. Every request is recorded, whatever its path (an unknown script is recorded
// under its last path segment and answered 404).
//
// Use:
//     RecordingServer server;                        // listening already
//     settings->setServerURL(server.url());          // "http://127.0.0.1:<port>/"
//     settings->setServerPath("chat/");
//     server.queueReply("login.php", RecordingServer::Reply::xml("<r ID=\"7\" Name=\"Ann\"/>"));
//     server.setDefaultReply("users.php", RecordingServer::Reply::plain(500));
//     Utility::sendLoginRequest();
//     QVERIFY(server.waitForRequest("login.php"));  // the first login request has arrived
//     const auto req = server.lastRequest("login.php");
//     QCOMPARE(req.field("LANGUAGE"), "en");
//     QVERIFY(!req.has("DEVICE_ID"));
//
// Replies: each script has a queue of replies (used once each, in order) and a default reply
// (used when the queue is empty). Unless a test scripts otherwise the default reply of every
// script is 200 with the body "<response/>" (an XML document without content). A reply may carry
// extra headers (Set-Cookie, ...), a delay before it is sent, or be one that never answers
// (the connection stays open until reset() or the server's end) or that drops the connection
// without an answer. Note: Qt's HTTP client sends a request once more by itself when the
// connection closes before any answer, so to see the fault of a dropped connection set the drop
// as the default reply (or queue it twice).
//
// Faults in the middle of a transfer: resetMidBody() sends the headers and half the body, then
// resets the connection (RST); truncated() announces the whole body and closes after part of it;
// redirect() answers 3xx with a Location; held() keeps a reply back until releaseHeld(). goAway()
// stops listening and drops every connection (connections are refused until comeBack(), which
// listens on the same port again).
//
// A responder, when set, picks the reply of every request from the request itself before the
// queues and defaults are asked (a reply per request, for randomized tests); parkedCount() and
// pendingCount() tell what is still unanswered.
//
// Waiting: waitForRequest(script, n, timeout) runs the event loop until the n-th request of the
// script (counted since the last reset) has arrived; requestReceived is emitted for each one.
// reset() forgets the requests and the scripted replies and drops held connections; the port
// stays the same.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtHttpServer/QAbstractHttpServer>
#include <functional>
#include <memory>
#include <optional>

class QTcpSocket;

class RecordingServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    using HeaderList = QList<QPair<QByteArray, QByteArray>>;

    // What the server answers to one request.
    struct Reply {
        enum class Kind { Answer, NeverAnswer, DropConnection, ResetMidBody, Truncated, Held };
        Kind kind = Kind::Answer;
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/xml; charset=utf-8";
        HeaderList headers;       // extra headers, sent as given (several Set-Cookie allowed)
        int delayMs = 0;          // wait this long before answering (or dropping)
        qsizetype sentBytes = -1; // Truncated: how much of the body goes out

        static Reply resetMidBody(const QByteArray &body);
        static Reply truncated(const QByteArray &body, qsizetype sentBytes);
        static Reply redirect(const QByteArray &location, int status = 302);

        static Reply xml(const QByteArray &body, int status = 200);
        // A text/plain reply, e.g. plain(500) or plain(200, "not xml").
        static Reply plain(int status, const QByteArray &body = QByteArray());
        static Reply neverAnswer();
        // Answered with `reply` only when releaseHeld() is called: a reply that comes late, at
        // the moment the test chooses.
        static Reply held(const Reply &reply);
        static Reply dropConnection();
        Reply &withHeader(const QByteArray &name, const QByteArray &value);
        Reply &withDelay(int milliseconds);
    };

    // One request as it arrived.
    struct Request {
        int order = 0;      // arrival index over all scripts since the last reset, from 0
        QString script;     // "users.php", the last path segment
        QString path;       // the whole path, e.g. "/chat/services/users.php"
        QByteArray method;  // "POST", ...
        QByteArray body;    // raw body
        HeaderList headers; // as received
        // The form fields decoded (percent-decoding, '+' as a blank, UTF-8), in wire order...
        QList<QPair<QString, QString>> fieldList;
        // ...and by name (the last one wins when a name repeats).
        QMap<QString, QString> fields;

        bool has(const QString &name) const { return fields.contains(name); }
        QString field(const QString &name) const { return fields.value(name); }
        QStringList fieldNames() const;
        // A header by name, case-insensitive; empty when absent.
        QByteArray header(const QByteArray &name) const;
        QByteArray cookie() const { return header("Cookie"); }
    };

    // Picks the reply of one request; nullopt leaves it to the queues and defaults.
    using Responder = std::function<std::optional<Reply>(const Request &request)>;

    static const QStringList &scripts();

    explicit RecordingServer(QObject *parent = nullptr);
    ~RecordingServer() override;

    // "http://127.0.0.1:<port>/": a server URL ending in a slash.
    QString url() const;
    quint16 port() const { return m_port; }

    void setDefaultReply(const QString &script, const Reply &reply);
    void queueReply(const QString &script, const Reply &reply);
    // Asked first for every request until reset(); an empty one is none.
    void setResponder(Responder responder);
    // Requests on an open connection that nothing will answer by itself (held, never answered).
    int parkedCount() const;
    // Requests on an open connection not answered yet: the parked ones and those delayed.
    int pendingCount() const;

    // Requests since the last reset, in arrival order; of all scripts or of one.
    QList<Request> requests() const { return m_requests; }
    QList<Request> requests(const QString &script) const;
    int requestCount(const QString &script) const;
    // The n-th request of a script (from 1); a default Request when there is none.
    Request request(const QString &script, int n) const;
    Request lastRequest(const QString &script) const;

    // Runs the event loop until at least n requests of the script have arrived; false on
    // time-out.
    bool waitForRequest(const QString &script, int n = 1, int timeoutMs = 5000);

    // Answers the held replies of a script (of every script when empty), in arrival order;
    // how many were released.
    int releaseHeld(const QString &script = QString());

    // Forgets requests and scripted replies, drops connections held open.
    void reset();

    // Stops listening and drops every connection, so that connecting is refused; comeBack()
    // listens on the same port again (false if the port could not be had).
    void goAway();
    bool comeBack();
    bool isListening() const;

signals:
    void requestReceived(const RecordingServer::Request &request);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Pending;
    Reply nextReply(const Request &request);
    void answer(const std::shared_ptr<Pending> &pending);

    quint16 m_port = 0;
    QList<Request> m_requests;
    QHash<QString, QList<Reply>> m_queues;
    QHash<QString, Reply> m_defaults;
    Responder m_responder;
    QList<std::shared_ptr<Pending>> m_pending;
    QList<QPointer<QTcpSocket>> m_sockets; // every connection seen, for goAway()
    quint64 m_generation = 0;
};
