/*
 * Runs a network monitor against a small HTTP server on loopback and checks what it reports
 * through statusChanged. Each test starts a monitor on an address, lets the event loop run its
 * periodic checks, and compares the recorded sequence of true and false reports with the expected
 * one. The server can be stopped, restarted on its port, kept silent or given another answer,
 * which stands for the states of a real site. Signal spies are attached before the monitor starts,
 * so the first report is counted too.
 */
#include "HttpNetworkMonitor.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {
// A loopback HTTP server that can go away and come back on the same port. It answers every
// request with a fixed status (or not at all, when silent) and keeps what it was sent.
class LoopbackServer : public QObject {
    Q_OBJECT
public:
    // Content-Length 0 and Connection: close tell the client that the answer ends with its headers
    // and that the connection is not reused, matching the disconnect that follows the write.
    QByteArray answer = "HTTP/1.1 204 No Content\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    bool silent = false;
    QList<QByteArray> requests;

    // Without a port, the first start lets the system choose a free one, as m_port is still 0; a
    // later start takes the remembered port again. Returns false if listening fails.
    bool start(quint16 port = 0) {
        // A server may be started more than once, so the connection is unique: accept() stays
        // hooked up a single time.
        connect(&m_server, &QTcpServer::newConnection, this, &LoopbackServer::accept,
                Qt::UniqueConnection);
        if (!m_server.listen(QHostAddress::LocalHost, port ? port : m_port))
            return false;
        m_port = m_server.serverPort();
        return true;
    }
    // Stops listening and drops every open connection: the port refuses from now on.
    void stop() {
        m_server.close();
        // Sockets delete themselves after disconnecting, so a guarded pointer may already be null
        // here.
        for (const QPointer<QTcpSocket> &socket : std::as_const(m_sockets)) {
            if (socket)
                socket->abort();
        }
        m_sockets.clear();
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/chat/").arg(m_port); }
    quint16 port() const { return m_port; }

private:
    void accept() {
        // One newConnection signal can stand for several waiting connections, hence the loop until
        // none is left.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            m_sockets.append(socket);
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                // A request may arrive in several reads, so the bytes gather per socket until the
                // blank line that ends the headers. With only "HEAD /chat/ HTTP/1.1\r\n" received,
                // end is -1 and the next read goes on from there.
                QByteArray &pending = m_pending[socket];
                pending += socket->readAll();
                const qsizetype end = pending.indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                requests.append(pending.left(end));
                pending.clear();
                // The request is recorded before this return, so a test can see that a check
                // reached a silent server.
                if (silent)
                    return;
                socket->write(answer);
                // Closes only after the written answer has been sent, unlike the abort() in
                // stop().
                socket->disconnectFromHost();
            });
        }
    }

    QTcpServer m_server;
    quint16 m_port = 0;
    QList<QPointer<QTcpSocket>> m_sockets;
    QHash<QTcpSocket *, QByteArray> m_pending;
};

// A port on loopback that nothing listens on.
quint16 closedPort() {
    // The system picks a free port, and the probe releases it when it goes out of scope on return.
    // Nothing reserves the port afterwards.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

// Flattens the recorded signals into their first arguments, oldest first, so that a whole history
// compares at once: {true, false} means found, then lost.
QList<bool> reports(const QSignalSpy &spy) {
    QList<bool> out;
    for (const QList<QVariant> &args : spy)
        out.append(args.at(0).toBool());
    return out;
}

// In milliseconds, and short so that the quiet waits span several checks: kInterval * 8 is 320 ms.
constexpr int kInterval = 40;
} // namespace

class TestMonitor : public QObject {
    Q_OBJECT

    std::unique_ptr<HttpNetworkMonitor> monitorFor(const QString &address) {
        auto monitor = std::make_unique<HttpNetworkMonitor>(address);
        monitor->setInterval(kInterval);
        // Must stay below the 700 ms wait in stopDuringACheck(), which has to outlast this
        // time-out.
        monitor->setTimeout(500);
        return monitor;
    }

private slots:
    void reportsLossAndReturnOnce() {
        LoopbackServer server;
        QVERIFY(server.start());
        auto monitor = monitorFor(server.url());
        QSignalSpy spy(monitor.get(), &NetworkMonitor::statusChanged);

        monitor->start();
        QVERIFY(monitor->isRunning());
        // The report comes from the event loop, not from inside start().
        QVERIFY(spy.isEmpty());
        QTRY_COMPARE(reports(spy), QList<bool>{true});
        QVERIFY(monitor->isReachable());

        server.stop();
        QTRY_COMPARE(reports(spy), (QList<bool>{true, false}));
        QVERIFY(!monitor->isReachable());
        // Checks go on while the server is away, but an unchanged state is not reported again.
        QTest::qWait(kInterval * 8);
        QCOMPARE(reports(spy), (QList<bool>{true, false}));

        // The monitor's address was fixed when it was created, so the server has to return on the
        // same port to be found again.
        QVERIFY(server.start(server.port()));
        QTRY_COMPARE(reports(spy), (QList<bool>{true, false, true}));
        QTest::qWait(kInterval * 8);
        QCOMPARE(reports(spy), (QList<bool>{true, false, true}));
        QVERIFY(monitor->isReachable());
        QVERIFY(monitor->isRunning());
    }

    void stopEndsReportsAndStartReportsAfresh() {
        LoopbackServer server;
        QVERIFY(server.start());
        auto monitor = monitorFor(server.url());
        QSignalSpy spy(monitor.get(), &NetworkMonitor::statusChanged);
        monitor->start();
        QTRY_COMPARE(reports(spy), QList<bool>{true});

        monitor->stop();
        QVERIFY(!monitor->isRunning());
        const qsizetype asked = server.requests.size();
        // The server goes away while the monitor is stopped: a check still running would add a
        // false to the reports.
        server.stop();
        QTest::qWait(kInterval * 8);
        QCOMPARE(reports(spy), QList<bool>{true});
        QCOMPARE(server.requests.size(), asked);

        // Started again with the server still away: the first check reports the loss.
        monitor->start();
        QTRY_COMPARE(reports(spy), (QList<bool>{true, false}));
    }

    // A check under way when the monitor stops is dropped without a report.
    void stopDuringACheck() {
        LoopbackServer server;
        server.silent = true;
        QVERIFY(server.start());
        auto monitor = monitorFor(server.url());
        QSignalSpy spy(monitor.get(), &NetworkMonitor::statusChanged);
        monitor->start();
        // Once the request has arrived the check is under way, and it cannot finish because the
        // server does not answer.
        QTRY_VERIFY(!server.requests.isEmpty());
        monitor->stop();
        QTest::qWait(700); // past the time-out of the dropped check
        QVERIFY(spy.isEmpty());
    }

    void unreachable_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("silentServer");

        const QString closed = QStringLiteral("http://127.0.0.1:%1/").arg(closedPort());
        QTest::newRow("connection refused") << closed << false;
        // The address stays empty here because the server's port is known only once it listens;
        // unreachable() fills it in.
        QTest::newRow("server never answers") << QString() << true;
        QTest::newRow("empty address") << QString() << false;
        QTest::newRow("blank address") << QStringLiteral("   ") << false;
        QTest::newRow("not an address") << QStringLiteral("not a url at all") << false;
        QTest::newRow("no host") << QStringLiteral("http://") << false;
        QTest::newRow("host only, no scheme") << QStringLiteral("127.0.0.1") << false;
        QTest::newRow("file address") << QStringLiteral("file:///etc/hostname") << false;
        QTest::newRow("other scheme") << QStringLiteral("ftp://127.0.0.1/") << false;
        QTest::newRow("broken port") << QStringLiteral("http://127.0.0.1:99999/") << false;
    }
    void unreachable() {
        QFETCH(QString, address);
        QFETCH(bool, silentServer);
        LoopbackServer server;
        if (silentServer) {
            server.silent = true;
            QVERIFY(server.start());
            address = server.url();
        }
        auto monitor = monitorFor(address);
        QCOMPARE(monitor->address(), address);
        QSignalSpy spy(monitor.get(), &NetworkMonitor::statusChanged);
        monitor->start();
        QTRY_COMPARE(reports(spy), QList<bool>{false});
        QVERIFY(!monitor->isReachable());
        // Even an address that can never work leaves the monitor running, with a single false
        // reported.
        QVERIFY(monitor->isRunning());
        QTest::qWait(kInterval * 4);
        QCOMPARE(reports(spy), QList<bool>{false});
    }

    // The redirect row carries its Location header inside the status line value. It points to a
    // closed port, so following it would end in a failed connection and a report of false.
    void anyHttpAnswerIsReachable_data() {
        QTest::addColumn<QByteArray>("statusLine");
        QTest::newRow("200") << QByteArray("HTTP/1.1 200 OK");
        QTest::newRow("404") << QByteArray("HTTP/1.1 404 Not Found");
        QTest::newRow("405 HEAD not allowed") << QByteArray("HTTP/1.1 405 Method Not Allowed");
        QTest::newRow("500") << QByteArray("HTTP/1.1 500 Internal Server Error");
        QTest::newRow("503") << QByteArray("HTTP/1.1 503 Service Unavailable");
        // Not followed: the redirect itself is the answer.
        QTest::newRow("redirect elsewhere")
            << QByteArray("HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:") +
                   QByteArray::number(closedPort()) + "/";
    }
    void anyHttpAnswerIsReachable() {
        QFETCH(QByteArray, statusLine);
        LoopbackServer server;
        server.answer = statusLine + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        QVERIFY(server.start());
        auto monitor = monitorFor(server.url());
        QSignalSpy spy(monitor.get(), &NetworkMonitor::statusChanged);
        monitor->start();
        QTRY_COMPARE(reports(spy), QList<bool>{true});
        QTest::qWait(kInterval * 4);
        QCOMPARE(reports(spy), QList<bool>{true});
    }

    // The checks are HEAD requests for the address itself, and a cookie the server sets is
    // never sent back: nothing is shared with the chat exchange.
    void checksAreHeadWithoutCookies() {
        LoopbackServer server;
        server.answer = "HTTP/1.1 200 OK\r\nSet-Cookie: PHPSESSID=abc123; Path=/\r\n"
                        "Content-Length: 0\r\nConnection: close\r\n\r\n";
        QVERIFY(server.start());
        auto monitor = monitorFor(server.url());
        monitor->start();
        // The cookie is first set by the first answer, so only the second and later requests could
        // show it being sent back.
        QTRY_VERIFY(server.requests.size() >= 3);
        for (const QByteArray &request : std::as_const(server.requests)) {
            QVERIFY2(request.startsWith("HEAD /chat/ HTTP/1.1\r\n"), request.constData());
            // Header names ignore case, hence the lowering; the leading line break ties the match
            // to the start of a header line.
            QVERIFY2(!request.toLower().contains("\r\ncookie:"), request.constData());
        }
    }
};

QTEST_GUILESS_MAIN(TestMonitor)
#include "tst_monitor.moc"
