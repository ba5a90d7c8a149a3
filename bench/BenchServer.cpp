/*
 * A small HTTP responder built on one worker thread. The listening socket and its connections live
 * on that thread and are made and deleted there; the benchmarks' thread only stores bodies, which
 * a mutex guards, and reads the port and thread id, which are fixed before the constructor
 * returns.
 */
#include "BenchServer.h"

#include <QMetaObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <time.h>

namespace {
// Reads requests off one connection and answers each as soon as it is whole.
void serve(BenchServer *owner, QTcpSocket *socket) {
    // Shared with the handler below, so a request cut across several readyRead signals is kept
    // until its rest arrives.
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [owner, socket, buffer] {
        *buffer += socket->readAll();
        // One read may bring several requests; each whole one is answered, and a partial one waits
        // for the next signal.
        for (;;) {
            const qsizetype headerEnd = buffer->indexOf("\r\n\r\n");
            if (headerEnd < 0)
                return;
            const QByteArray head = buffer->left(headerEnd);
            qsizetype length = 0;
            for (const QByteArray &line : head.split('\n')) {
                // 15 is the length of "content-length:", and trimmed() drops the carriage return
                // left by splitting at '\n'. Without this header the body counts as empty.
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            }
            // The 4 is the blank line's "\r\n\r\n": a 100-byte head with a 20-byte body needs 124
            // bytes.
            if (buffer->size() < headerEnd + 4 + length)
                return;
            const QByteArray requestLine = head.left(head.indexOf('\r'));
            const QByteArray path = requestLine.split(' ').value(1);
            // Only the part after the last slash is the key, so "/visitors.php" finds the body set
            // for "visitors.php".
            const QString script = QString::fromLatin1(path.mid(path.lastIndexOf('/') + 1));
            buffer->remove(0, headerEnd + 4 + length);
            const QByteArray body = owner->reply(script);
            // The connection stays open, so the client can tell where the body ends only by
            // Content-Length, counted in bytes.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n"
                          "Content-Length: " +
                          QByteArray::number(body.size()) + "\r\nConnection: keep-alive\r\n\r\n");
            socket->write(body);
        }
    });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}
} // namespace

BenchServer::BenchServer() {
    m_thread.start();
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    // Blocks until the server listens, so url() and cpu() can be used as soon as the constructor
    // returns.
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            m_threadId = pthread_self();
            m_server = new QTcpServer;
            // Port 0 lets the system pick a free port, which is read back next.
            m_server->listen(QHostAddress::LocalHost, 0);
            m_port = m_server->serverPort();
            QObject::connect(m_server, &QTcpServer::newConnection, m_server, [this] {
                while (QTcpSocket *socket = m_server->nextPendingConnection())
                    serve(this, socket);
            });
        },
        Qt::BlockingQueuedConnection);
}

BenchServer::~BenchServer() {
    // Must run before quit(): a blocking call needs the thread's event loop. Deleting the server
    // also deletes the sockets it owns.
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            delete m_server;
            delete m_context;
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

// Reads the worker's clock from the calling thread; 0 if that fails.
qint64 BenchServer::cpu() const {
    clockid_t clock{};
    timespec t{};
    if (pthread_getcpuclockid(m_threadId, &clock) != 0 || clock_gettime(clock, &t) != 0)
        return 0;
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

QString BenchServer::url() const {
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_port);
}

void BenchServer::setReply(const QString &script, const QByteArray &body) {
    QMutexLocker lock(&m_mutex);
    m_replies.insert(script, body);
}

QByteArray BenchServer::reply(const QString &script) const {
    // setReply runs on the benchmark's thread and this on the server's. The body is returned by
    // value, so a later setReply cannot change it while it is being sent.
    QMutexLocker lock(&m_mutex);
    return m_replies.value(script, QByteArrayLiteral("<response/>"));
}
