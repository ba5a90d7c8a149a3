// An operator's session in the real window (offscreen) against the recording server, when the
// server answers late, fails, or is not the chat service at all: a reply that comes back after
// its session ended, a refresh that fails, a login reply that names no operator, a certificate
// that is not trusted, a plain http:// address, and a chat that one users reply leaves out.

#include "SignInHarness.h"

#include "ChatTimer.h"
#include "ChatView.h"
#include "SessionsView.h"
#include "SignInView.h"
#include "UserTimer.h"
#include "UsersManager.h"
#include "VisitorTrackingManager.h"
#include "VisitorTrackingTimer.h"
#include "XMLList.h"

#include <QProcess>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ConvoloPlugin)

using namespace harness;

namespace {
const QString kLogin = QStringLiteral("login.php");
const QString kUsers = QStringLiteral("users.php");
const QString kVisitors = QStringLiteral("visitors.php");
const QString kChat = QStringLiteral("chat.php");

// A users reply with these chats in progress ("ID:name").
QByteArray usersWith(const QStringList &online) {
    QByteArray xml = "<Users><Staff><User ID=\"42\">Ann</User></Staff><Online>";
    for (const QString &chat : online) {
        xml += "<User ID=\"" + chat.section(u':', 0, 0).toUtf8() + "\" id_service=\"3\">" +
               chat.section(u':', 1).toUtf8() + "</User>";
    }
    return xml + "</Online></Users>";
}

QByteArray chatXml(const char *user, const char *cursor, const QStringList &messages = {}) {
    QByteArray xml = QByteArray("<Messages User=\"") + user + "\" ID=\"" + cursor + "\">";
    for (const QString &m : messages) {
        xml += "<Message Username=\"" + m.section(u'|', 0, 0).toUtf8() + "\" messageType=\"1\">" +
               m.section(u'|', 1).toUtf8() + "</Message>";
    }
    return xml + "</Messages>";
}

// The outcome of every request, by the order it was sent in, as the exchange reports it just
// before its handler (if any) runs.
struct Outcomes {
    struct Entry {
        QString script;
        QString action;
        bool ended = false;
        bool fault = false;
    };
    QMap<quint64, Entry> bySerial;

    Outcomes() {
        HttpReqHandler::setObserver([this](const ExchangeEvent &e) {
            Entry &entry = bySerial[e.serial];
            if (e.kind == ExchangeEvent::Kind::Sent) {
                entry.script = e.url.section(u'/', -1);
                for (const auto &field : e.fields) {
                    if (field.first == QLatin1String("ACTION"))
                        entry.action = field.second.toString();
                }
                return;
            }
            entry.ended = true;
            entry.fault = e.kind == ExchangeEvent::Kind::Fault;
        });
    }
    ~Outcomes() { HttpReqHandler::setObserver({}); }
    quint64 lastSerial() const { return bySerial.isEmpty() ? 0 : bySerial.lastKey(); }
    // The first users poll (no action) sent after `serial`; 0 when none was.
    quint64 pollAfter(quint64 serial) const {
        for (auto it = bySerial.upperBound(serial); it != bySerial.cend(); ++it) {
            if (it->script == kUsers && it->action.isEmpty())
                return it.key();
        }
        return 0;
    }
    bool ended(quint64 serial) const { return bySerial.value(serial).ended; }
};

bool shown(Window &w, const QString &name, QQuickItem *under = nullptr) {
    QQuickItem *item = under ? w.findIn(under, name) : w.findItem(name);
    return item && item->isVisible();
}

// Touches a control once it is in sight and nothing on screen moves.
bool touch(Window &w, const QString &name, QQuickItem *under = nullptr) {
    if (!QTest::qWaitFor([&] { return shown(w, name, under); }, 5000) || !w.settled())
        return false;
    QTest::qWait(50);
    QQuickItem *item = under ? w.findIn(under, name) : w.findItem(name);
    if (!item || !item->isVisible() || !item->isEnabled())
        return false;
    w.click(item);
    return true;
}

// The row of the Online list that shows this visitor.
QQuickItem *onlineRow(Window &w, const QString &name) {
    for (QQuickItem *row : w.findVisible(QStringLiteral("onlineRow"))) {
        QQuickItem *label = w.findIn(row, QStringLiteral("rowLabel"));
        if (label && label->property("text").toString() == name)
            return row;
    }
    return nullptr;
}

bool rowFlagged(Window &w, const QString &name) {
    QQuickItem *row = onlineRow(w, name);
    QQuickItem *marker = row ? w.findIn(row, QStringLiteral("newMsgArrivedMsgImg")) : nullptr;
    return marker && marker->isVisible();
}

QList<RecordingServer::Request> chatPolls(const RecordingServer &server, const QString &id) {
    QList<RecordingServer::Request> out;
    for (const auto &r : server.requests(kChat)) {
        if (r.field(QStringLiteral("ID")) == id)
            out << r;
    }
    return out;
}

QString shownPanelText(Window &w) {
    QQuickItem *text = w.findItem(QStringLiteral("errorTextArea"));
    return text && text->isVisible() ? text->property("text").toString() : QString();
}

SignInView *signInScreen() {
    return qobject_cast<SignInView *>(ConvoloMobile::instance()->activeView());
}
} // namespace

class TestSessionJourneys : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { TestEnv::resetSingletons(); }

    // The sessions screen asks for a refresh; the operator goes Offline before it comes back,
    // and the reply (listing a chat in progress) lands after the Offline reply, or even after a
    // new sign-in. It belongs to the session that ended: no chat poll, no timer, no list.
    void lateUsersReplyAfterSignOut_data() {
        QTest::addColumn<bool>("signInAgain");
        QTest::newRow("signed out") << false;
        QTest::newRow("signed in again") << true;
    }
    void lateUsersReplyAfterSignOut() {
        QFETCH(bool, signInAgain);
        Run run;
        ConvoloMobile *app = run.startFilledIn();
        Window w;
        QVERIFY(w.load());
        Outcomes outcomes;
        QVERIFY(run.signIn());

        run.server.queueReply(kUsers, RecordingServer::Reply::held(
                                          RecordingServer::Reply::xml(usersWith({"12:Bob"}))));
        const int before = run.server.requestCount(kUsers);
        const quint64 mark = outcomes.lastSerial();
        QVERIFY(touch(w, QStringLiteral("sessionsBtn")));
        QTRY_VERIFY(qobject_cast<SessionsView *>(app->activeView()));
        QVERIFY(run.server.waitForRequest(kUsers, before + 1));
        const quint64 refresh = outcomes.pollAfter(mark);
        QVERIFY(refresh);
        UserTimer *usersTimer = UsersManager::getInstance()->userTimer();
        QVERIFY(!usersTimer->isRunning()); // an explicit refresh is under way

        // Offline from the status menu; its reply comes at once.
        QVERIFY(touch(w, QStringLiteral("agentStatusCallOutBtn")));
        QTRY_VERIFY(shown(w, QStringLiteral("offlineBtn")));
        QVERIFY(Window::opened(w.findItem(QStringLiteral("offlineBtn"))));
        w.click(w.findItem(QStringLiteral("offlineBtn")));
        QTRY_VERIFY(signInScreen());
        QCOMPARE(ConvoloManager::getInstance()->operatorId(), Constants::OPERATOR_OFFLINE_ID);
        QTRY_VERIFY(shown(w, QStringLiteral("signInBtn")));
        if (signInAgain)
            QVERIFY(run.signIn("<login ID=\"43\" Name=\"Ann\"/>"));

        // The refresh's reply comes back now.
        QVERIFY(!outcomes.ended(refresh));
        QCOMPARE(run.server.releaseHeld(kUsers), 1);
        QTRY_VERIFY(outcomes.ended(refresh));
        QTest::qWait(400); // a started timer would have polled at once

        QCOMPARE(run.server.requestCount(kChat), 0);
        QVERIFY(!app->chatTimersDictionary().contains(12));
        QCOMPARE(app->onlineVisitorsXMLList()->indexOfId(QStringLiteral("12")), -1);
        QVERIFY(!app->newMsgArrivedIconVisibilityFlag());
        for (const auto &r : run.server.requests(kUsers)) {
            if (r.field(QStringLiteral("ACTION")).isEmpty())
                QVERIFY2(r.field(QStringLiteral("OPERATORID")) != QLatin1String("-1"),
                         "a users poll went out signed out");
        }
        if (signInAgain) {
            QCOMPARE(ConvoloManager::getInstance()->operatorId(), 43);
            QVERIFY(usersTimer->isRunning());
            QVERIFY(qobject_cast<DashboardView *>(app->activeView()));
        } else {
            QVERIFY(app->chatTimersDictionary().isEmpty());
            QVERIFY(!usersTimer->isRunning());
            QVERIFY(!VisitorTrackingManager::getInstance()->visitorTrackingTimer()->isRunning());
            QVERIFY(signInScreen());
            QVERIFY(!shown(w, QStringLiteral("agentStatusCallOutBtn")));
        }
    }

    // The refresh the sessions screen asks for fails: the users poll goes on by itself, and the
    // chat the server lists next shows up on the Online tab without the tab being shown again.
    void failedRefreshResumesPolling_data() {
        QTest::addColumn<int>("fault");
        QTest::newRow("server error") << 0;
        QTest::newRow("not XML") << 1;
        QTest::newRow("reset mid-reply") << 2;
    }
    void failedRefreshResumesPolling() {
        QFETCH(int, fault);
        const RecordingServer::Reply faults[] = {
            RecordingServer::Reply::plain(500, "<b>Fatal error</b>"),
            RecordingServer::Reply::plain(200, "<b>Warning</b>: x<br>"),
            RecordingServer::Reply::resetMidBody(usersWith({"12:Bob"}) +
                                                 QByteArray(32 * 1024, ' ')),
        };
        Run run;
        ConvoloMobile *app =
            run.startFilledIn([](UserSettings *s) { s->setUserTimerInterval(700); });
        Window w;
        QVERIFY(w.load());
        Outcomes outcomes;
        QVERIFY(run.signIn());

        run.server.queueReply(kUsers, faults[fault]);
        const int before = run.server.requestCount(kUsers);
        const quint64 mark = outcomes.lastSerial();
        QVERIFY(touch(w, QStringLiteral("sessionsBtn")));
        QTRY_VERIFY(qobject_cast<SessionsView *>(app->activeView()));
        QVERIFY(run.server.waitForRequest(kUsers, before + 1));
        const quint64 refresh = outcomes.pollAfter(mark);
        QVERIFY(refresh);
        QTRY_VERIFY(outcomes.ended(refresh));
        QVERIFY(outcomes.bySerial.value(refresh).fault);

        // The server is well again and lists a chat: it comes without a touch.
        run.server.setDefaultReply(kUsers, RecordingServer::Reply::xml(usersWith({"12:Bob"})));
        const int afterFault = run.server.requestCount(kUsers);
        QVERIFY(run.server.waitForRequest(kUsers, afterFault + 2, 5000));
        QVERIFY(UsersManager::getInstance()->userTimer()->isRunning());
        QVERIFY(!app->isUsersAPICalledExplicitly());
        QTRY_VERIFY(onlineRow(w, QStringLiteral("Bob")));
        QVERIFY(qobject_cast<SessionsView *>(app->activeView()));
    }

    // A login reply that names no operator (a web server's own page at a wrong path, or some
    // other document) is a failed sign-in that says to check the address and path.
    void loginReplyWithoutOperator_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("XHTML not-found page")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                          "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"
                          "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>404 Not "
                          "Found</title></head><body><h1>Not Found</h1><p>The requested URL was "
                          "not found on this server.</p></body></html>");
        QTest::newRow("empty document") << QByteArray("<response/>");
        QTest::newRow("name without ID") << QByteArray("<login Name=\"Bo\"/>");
        QTest::newRow("ID not a number") << QByteArray("<login ID=\"abc\" Name=\"Bo\"/>");
        QTest::newRow("ID in a namespace")
            << QByteArray("<login xmlns:x=\"urn:x\" x:ID=\"5\" Name=\"Bo\"/>");
        QTest::newRow("the signed-out id") << QByteArray("<login ID=\"-1\" Name=\"Bo\"/>");
    }
    void loginReplyWithoutOperator() {
        QFETCH(QByteArray, reply);
        Run run;
        ConvoloMobile *app = run.startFilledIn();
        Window w;
        QVERIFY(w.load());
        run.server.queueReply(kLogin, RecordingServer::Reply::xml(reply));
        QVERIFY(touch(w, QStringLiteral("signInBtn")));
        QVERIFY(run.server.waitForRequest(kLogin));

        QTRY_COMPARE(openPanels("SignInLaterView").size(), 1);
        const QString told = qtTrId("SIGN_IN_NO_OPERATOR");
        QVERIFY(told.contains(QStringLiteral("check the server address and path")));
        QTRY_COMPARE(shownPanelText(w), told);
        QCOMPARE(ConvoloManager::getInstance()->operatorId(), Constants::OPERATOR_OFFLINE_ID);
        QVERIFY(signInScreen());
        QVERIFY(!app->agentStatusBtnVisibilityFlag());
        QVERIFY(!run.server.waitForRequest(kUsers, 1, 300));
        QCOMPARE(run.server.requestCount(kVisitors), 0);
        QVERIFY(!UsersManager::getInstance()->userTimer()->isRunning());

        // Close gives the form back, to mend the address.
        QVERIFY(touch(w, QStringLiteral("closeBtn")));
        QTRY_VERIFY(w.findItem(QStringLiteral("serverPathTextInput"))->isEnabled());
        QTRY_VERIFY(w.findItem(QStringLiteral("signInBtn"))->isEnabled());
    }

    // A server whose certificate this device does not trust: the sign-in says so in plain
    // words and nothing is sent.
    void untrustedCertificateIsRefused() {
        QTemporaryDir certDir;
        const QString keyPath = certDir.filePath(QStringLiteral("key.pem"));
        const QString certPath = certDir.filePath(QStringLiteral("cert.pem"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", keyPath, "-out",
                       certPath, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                       "subjectAltName=IP:127.0.0.1"});
        QVERIFY2(openssl.waitForFinished(30000) && openssl.exitCode() == 0,
                 openssl.readAllStandardError().constData());
        QFile certFile(certPath);
        QFile keyFile(keyPath);
        QVERIFY(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
        QSslConfiguration tlsConfig = QSslConfiguration::defaultConfiguration();
        tlsConfig.setLocalCertificate(QSslCertificate(&certFile, QSsl::Pem));
        tlsConfig.setPrivateKey(QSslKey(&keyFile, QSsl::Rsa, QSsl::Pem));
        QVERIFY(!tlsConfig.localCertificate().isNull() && !tlsConfig.privateKey().isNull());
        QSslServer tls;
        tls.setSslConfiguration(tlsConfig);
        QSignalSpy handshakes(&tls, &QSslServer::startedEncryptionHandshake);
        QVERIFY(tls.listen(QHostAddress::LocalHost));

        Run run;
        run.startFilledIn([&](UserSettings *s) {
            s->setServerURL(QStringLiteral("https://127.0.0.1:%1/").arg(tls.serverPort()));
        });
        Window w;
        QVERIFY(w.load());
        QVERIFY(!shown(w, QStringLiteral("unencryptedNoticeLabel")));
        QVERIFY(touch(w, QStringLiteral("signInBtn")));

        QTRY_COMPARE_WITH_TIMEOUT(openPanels("SignInLaterView").size(), 1, 10000);
        const QString text = shownPanelText(w);
        const QString plainWords =
            qtTrId("NET_CERTIFICATE_NOT_TRUSTED").section(QStringLiteral("(%1)"), 0, 0);
        QVERIFY(plainWords.contains(QStringLiteral("certificate is not trusted")));
        QVERIFY2(text.contains(plainWords), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("nothing was sent")), qPrintable(text));
        w.save(QStringLiteral("signin_untrusted_certificate"));

        QVERIFY(handshakes.size() >= 1);       // the console did reach the server...
        QVERIFY(!tls.hasPendingConnections()); // ...and went no further than the handshake
        QCOMPARE(ConvoloManager::getInstance()->operatorId(), Constants::OPERATOR_OFFLINE_ID);
        QVERIFY(signInScreen());
        QCOMPARE(run.server.requests().size(), 0);
    }

    // A plain http:// address signs in as before, with one quiet line under the address that
    // the sign-in and the chats travel unencrypted; https:// shows none.
    void plainHttpIsPointedOut() {
        Run run;
        ConvoloMobile *app = run.startFilledIn(); // the recording server: http://
        Window w;
        QVERIFY(w.load());
        QTRY_VERIFY(shown(w, QStringLiteral("unencryptedNoticeLabel")));
        QCOMPARE(w.findItem(QStringLiteral("unencryptedNoticeLabel"))->property("text").toString(),
                 qtTrId("SIGN_IN_UNENCRYPTED_NOTICE"));
        w.save(QStringLiteral("signin_unencrypted_notice"));

        QQuickItem *address = w.findItem(QStringLiteral("serverURLTextInput"));
        const auto retype = [&](const QString &text) {
            w.click(address);
            QTRY_VERIFY(address->hasActiveFocus());
            QTest::keySequence(w.window, QKeySequence::SelectAll);
            QTest::keyClick(w.window, Qt::Key_Backspace);
            typeText(w.window, text);
            QTRY_COMPARE(ConvoloManager::userSettings()->serverURL(), text);
        };
        retype(QStringLiteral("https://chat.example/"));
        QTRY_VERIFY(!shown(w, QStringLiteral("unencryptedNoticeLabel")));
        retype(QStringLiteral("HTTP://chat.example/"));
        QTRY_VERIFY(shown(w, QStringLiteral("unencryptedNoticeLabel")));
        retype(QString());
        QTRY_VERIFY(!shown(w, QStringLiteral("unencryptedNoticeLabel")));

        // Over http:// the sign-in still goes through.
        retype(run.server.url());
        QTRY_VERIFY(shown(w, QStringLiteral("unencryptedNoticeLabel")));
        run.server.queueReply(kLogin, RecordingServer::Reply::xml("<login ID=\"8\" Name=\"A\"/>"));
        QVERIFY(touch(w, QStringLiteral("signInBtn")));
        QTRY_VERIFY(qobject_cast<DashboardView *>(app->activeView()));
        QCOMPARE(ConvoloManager::getInstance()->operatorId(), 8);
    }

    // The operator has read a chat; one users reply leaves it out and the next lists it again.
    // Its history is not new a second time: the background poll goes on from where it was.
    void chatKeepsItsCursorAcrossADropOut() {
        Run run;
        ConvoloMobile *app =
            run.startFilledIn([](UserSettings *s) { s->setUserTimerInterval(700); });
        Window w;
        QVERIFY(w.load());
        QVERIFY(run.signIn());
        const QStringList history{"Bob|Hello", "Bob|Anyone there?"};
        run.server.setDefaultReply(kUsers, RecordingServer::Reply::xml(usersWith({"12:Bob"})));
        run.server.setDefaultReply(kChat, RecordingServer::Reply::xml(chatXml("12", "7")));
        run.server.queueReply(kChat, RecordingServer::Reply::xml(chatXml("12", "7", history)));

        // Bob's messages come in the background: his row is flagged.
        QVERIFY(touch(w, QStringLiteral("sessionsBtn")));
        QTRY_VERIFY(onlineRow(w, QStringLiteral("Bob")));
        QTRY_VERIFY(rowFlagged(w, QStringLiteral("Bob")));
        QTRY_COMPARE(app->chatTimersDictionary().value(12)->messageId(), 7.0);

        // The operator reads them and goes back.
        run.server.queueReply(kChat, RecordingServer::Reply::xml(chatXml("12", "7", history)));
        QVERIFY(touch(w, QStringLiteral("chatBtn"), onlineRow(w, QStringLiteral("Bob"))));
        QTRY_VERIFY(qobject_cast<ChatView *>(app->activeView()));
        QTRY_COMPARE(w.findItem(QStringLiteral("chatHistoryTxtArea"))->property("count").toInt(),
                     2);
        QTRY_VERIFY_WITH_TIMEOUT(shownPanelText(w).isEmpty(), 5000); // the please-wait panel
        QVERIFY(touch(w, QStringLiteral("backBtn")));
        QTRY_VERIFY(qobject_cast<SessionsView *>(app->activeView()));
        QTRY_VERIFY(onlineRow(w, QStringLiteral("Bob")));
        QVERIFY(!rowFlagged(w, QStringLiteral("Bob")));
        QCOMPARE(app->chatTimersDictionary().value(12)->messageId(), 7.0);

        // A users reply leaves Bob out; the next lists him again.
        run.server.setDefaultReply(kUsers, RecordingServer::Reply::xml(usersWith({})));
        QTRY_VERIFY_WITH_TIMEOUT(!app->chatTimersDictionary().contains(12), 5000);
        QTRY_VERIFY(!onlineRow(w, QStringLiteral("Bob")));
        const int polls = chatPolls(run.server, QStringLiteral("12")).size();
        run.server.setDefaultReply(kUsers, RecordingServer::Reply::xml(usersWith({"12:Bob"})));
        QTRY_VERIFY_WITH_TIMEOUT(app->chatTimersDictionary().contains(12), 5000);
        QTRY_VERIFY(chatPolls(run.server, QStringLiteral("12")).size() > polls);
        QCOMPARE(chatPolls(run.server, QStringLiteral("12")).at(polls).field("MESSAGE"),
                 QStringLiteral("7"));

        QTRY_VERIFY(onlineRow(w, QStringLiteral("Bob")));
        QTest::qWait(300);
        QVERIFY(!rowFlagged(w, QStringLiteral("Bob")));
        QVERIFY(!app->newMsgArrivedIconVisibilityFlag());
        QVERIFY(!DBManager::getInstance()->getNewMsgArrivedForVisitor(12));
    }
};

QTEST_MAIN(TestSessionJourneys)
#include "tst_session_journeys_keyring.moc"
