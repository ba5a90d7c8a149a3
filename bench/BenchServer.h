#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QThread>
#include <pthread.h>

class QTcpServer;

// A chat server on loopback for the benchmarks, answering on a thread of its own so that serving
// a large reply costs the console's event thread nothing. Every script answers with the body set
// for it ("<response/>" unless set).
class BenchServer {
public:
    BenchServer();
    ~BenchServer();

    // "http://127.0.0.1:<port>/"
    QString url() const;
    void setReply(const QString &script, const QByteArray &body);
    QByteArray reply(const QString &script) const;
    // The processor time the server's own thread has used, in nanoseconds: not the console's.
    qint64 cpu() const;

private:
    QThread m_thread;
    QObject *m_context = nullptr; // lives on m_thread
    QTcpServer *m_server = nullptr;
    quint16 m_port = 0;
    pthread_t m_threadId{};
    mutable QMutex m_mutex;
    QHash<QString, QByteArray> m_replies;
};
