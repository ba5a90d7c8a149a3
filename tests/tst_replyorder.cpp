#include "HttpReqHandler.h"
#include "RecordingServer.h"
#include "TestEnv.h"

#include <QAtomicInt>
#include <QNetworkAccessManager>
#include <QSemaphore>
#include <QTest>
#include <QThread>

// Replies reach their handlers on the event thread in the order they arrived, however long each
// takes to read; a large one is read off the event thread meanwhile.
class TestReplyOrder : public QObject {
    Q_OBJECT

    std::unique_ptr<RecordingServer> m_server;
    QNetworkAccessManager *m_manager = nullptr;
    QStringList m_handled;
    QList<bool> m_onEventThread;

    QString url(const QString &script) const {
        return m_server->url() + QStringLiteral("services/") + script;
    }
    void post(const QString &name, const QString &script, ReplyPreparer prepare = {}) {
        HttpReqHandler().invokeHttpService(
            url(script), QStringLiteral("Post"), {},
            [this, name](const XmlEntry &reply) {
                m_handled << name + QLatin1Char(':') + reply.localName();
                m_onEventThread << (QThread::currentThread() == thread());
            },
            [this, name](const QString &) {
                m_handled << name + QStringLiteral(":fault");
                m_onEventThread << (QThread::currentThread() == thread());
            },
            std::move(prepare));
    }
    static QByteArray large() {
        QByteArray body = "<Visitors>";
        while (body.size() < 4 * 1024 * 1024)
            body += "<Visitor ID=\"1\" Active=\"\"><TimeOnPage>5</TimeOnPage></Visitor>\n";
        return body + "</Visitors>";
    }

private slots:
    void init() {
        TestEnv::resetSingletons();
        m_manager = new QNetworkAccessManager;
        HttpReqHandler::setNetworkAccessManager(m_manager);
        m_server = std::make_unique<RecordingServer>();
        m_handled.clear();
        m_onEventThread.clear();
    }
    void cleanup() {
        m_server.reset();
        HttpReqHandler::setNetworkAccessManager(nullptr);
        delete m_manager;
        m_manager = nullptr;
    }

    // A large reply arrives first, then a failure, then a small reply. The large one is held on
    // its worker until the small one has been read, so both later ones are ready long before
    // it: they still wait their turn.
    void handledInArrivalOrder() {
        QSemaphore smallRead;
        QAtomicInt largePreparedOnEventThread = -1;
        m_server->queueReply(QStringLiteral("visitors.php"), RecordingServer::Reply::xml(large()));
        m_server->queueReply(QStringLiteral("chat.php"),
                             RecordingServer::Reply::plain(404).withDelay(100));
        m_server->queueReply(QStringLiteral("users.php"),
                             RecordingServer::Reply::xml("<Users/>").withDelay(300));
        const QThread *eventThread = thread();
        post(QStringLiteral("large"), QStringLiteral("visitors.php"),
             {1, [&](XmlEntry &) {
                  largePreparedOnEventThread = QThread::currentThread() == eventThread ? 1 : 0;
                  QVERIFY(smallRead.tryAcquire(1, 20000));
              }});
        post(QStringLiteral("failed"), QStringLiteral("chat.php"));
        post(QStringLiteral("small"), QStringLiteral("users.php"),
             {1, [&](XmlEntry &) { smallRead.release(); }});

        QTRY_COMPARE_WITH_TIMEOUT(m_handled.size(), 3, 30000);
        QCOMPARE(m_handled, (QStringList{"large:Visitors", "failed:fault", "small:Users"}));
        QCOMPARE(m_onEventThread, (QList<bool>{true, true, true}));
        QCOMPARE(largePreparedOnEventThread.loadRelaxed(), 0);
    }

    // One reply handled per turn of the event loop: a handler that waits in an event loop of
    // its own does not see the next reply handled inside it.
    void oneHandlerAtATime() {
        m_server->queueReply(QStringLiteral("users.php"), RecordingServer::Reply::xml("<A/>"));
        m_server->queueReply(QStringLiteral("chat.php"),
                             RecordingServer::Reply::xml("<B/>").withDelay(50));
        QStringList seenInside;
        HttpReqHandler().invokeHttpService(
            url(QStringLiteral("users.php")), QStringLiteral("Post"), {},
            [&](const XmlEntry &) {
                m_handled << QStringLiteral("first begins");
                QTest::qWait(300); // the second reply arrives meanwhile
                seenInside = m_handled;
                m_handled << QStringLiteral("first ends");
            },
            [](const QString &) {});
        post(QStringLiteral("second"), QStringLiteral("chat.php"));
        QTRY_COMPARE_WITH_TIMEOUT(m_handled.size(), 3, 10000);
        QCOMPARE(seenInside, QStringList{"first begins"});
        QCOMPARE(m_handled, (QStringList{"first begins", "first ends", "second:B"}));
    }
};

QTEST_GUILESS_MAIN(TestReplyOrder)
#include "tst_replyorder.moc"
