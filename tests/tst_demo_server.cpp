/*
 * Runs a demo chat server as a child process and checks its replies over HTTP. Client turns method
 * calls into form posts, Reply keeps what came back, and the free helpers pick elements out of the
 * parsed XML for the tests to compare. A Client has to log in before its other calls succeed,
 * because the session lives in its own cookies. The HTTP tests share one server process, so chats
 * taken or ended by one test stay that way for the next, and tests wait for a suitable entry
 * instead of assuming fixed IDs. The settings test starts the same program separately, once per
 * step, and reads the SQLite file it leaves behind.
 */
#include <QCryptographicHash>
#include <QDomDocument>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// The demo chat service as the console meets it: the real program on loopback, spoken to over
// HTTP with form fields, its XML replies read the way the console reads them.
namespace {
// Given to the server on its command line and sent by Client as a digest. It has to contain a
// lower-case letter, because one login row uses its upper-case form as a wrong password.
const QString kPassword = QStringLiteral("shown-on-screen");
const QString kPath = QStringLiteral("convolo/");
const QString kUsersNs = QStringLiteral("urn:convolo-demo:users");

using Fields = QList<QPair<QString, QString>>;

// The outcome of one finished request. A request that got no HTTP answer, such as a timed-out one,
// keeps status 0, so a comparison with 200 or 403 fails plainly.
struct Reply {
    int status = 0;
    QByteArray body;
    // Elements taken from here stay usable after the Reply is gone, because QDom handles share
    // their nodes by reference count. Client::waitForEntry and Client::visitor depend on that when
    // they return an element of a local reply.
    QDomDocument doc;
    // Null when the body was not well-formed XML. The helpers below turn a null element into an
    // empty list or string, so a broken reply shows up as a failed check.
    QDomElement root() const { return doc.documentElement(); }
};

// Lower-case hex MD5 of the UTF-8 bytes, 32 characters. A null password also yields a digest, that
// of empty input, so a caller that wants no password at all has to leave the field out.
QString digest(const QString &password) {
    return QString::fromLatin1(
        QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex());
}

// Child elements by local name; with `noNamespace` only those outside any namespace.
QList<QDomElement> elements(const QDomElement &parent, const QString &name,
                            bool noNamespace = false) {
    // Looks at direct children, not deeper descendants, and keeps document order. A null parent
    // gives an empty list.
    QList<QDomElement> out;
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        // Comparing local names makes the prefix irrelevant. With noNamespace, an element of the
        // same name that belongs to an extension namespace is passed over, which lets a test check
        // what a reader unaware of namespaces would find.
        if (e.localName() == name && (!noNamespace || e.namespaceURI().isEmpty()))
            out.append(e);
    }
    return out;
}

// Joins the text nodes directly under the element and leaves out the text of its children. For
// <User>Ann<language>en</language></User> it gives "Ann", where QDomElement::text() would give
// "Annen".
QString ownText(const QDomElement &e) {
    QString text;
    for (QDomNode n = e.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.isText())
            text += n.toText().data();
    }
    // Trimming removes the line breaks and indentation that may surround child elements, but also
    // outer spaces of a message, so lines sent by the tests and compared through here neither
    // begin nor end with a space.
    return text.trimmed();
}

// Takes the first match in whatever namespace. A missing child gives a null string, which toInt()
// turns into 0, so a test that must tell "missing" from "zero" counts the elements first.
QString childText(const QDomElement &e, const QString &name) {
    const QList<QDomElement> found = elements(e, name);
    return found.isEmpty() ? QString() : found.first().text().trimmed();
}

// The session entries of one group of a users reply, over all its occurrences.
QList<QDomElement> group(const Reply &reply, const QString &name) {
    // A group element may occur more than once in the reply; the User entries of each occurrence
    // are joined in document order.
    QList<QDomElement> out;
    for (const QDomElement &g : elements(reply.root(), name))
        out += elements(g, QStringLiteral("User"));
    return out;
}

// Returns the first entry whose attribute equals the id as a string, so "00301" does not match
// "301". Without a match the result is a null element, and reading an attribute from that gives an
// empty string.
QDomElement byId(const QList<QDomElement> &entries, const QString &id,
                 const QString &attribute = QStringLiteral("ID")) {
    for (const QDomElement &e : entries) {
        if (e.attribute(attribute) == id)
            return e;
    }
    return QDomElement();
}

// One console: its own cookies, as the console's HTTP client keeps them for a run.
class Client {
public:
    // Each Client has its own network manager and so its own session. Two Clients in one test act
    // as two signed-in operators.
    Client(const QString &base, const QString &path = kPath)
        : m_base(base + path) {}

    // Sends one form and blocks until the answer is complete. The other request methods go through
    // here, so encoding, timeout and parsing are decided in this one place.
    Reply post(const QString &script, const Fields &fields) {
        QByteArray body;
        for (const auto &[name, value] : fields) {
            if (!body.isEmpty())
                body += '&';
            // Names and values are encoded separately, so a '&' or '=' inside a value cannot be
            // taken for a separator: "Hello & welcome" travels as "Hello%20%26%20welcome".
            body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
        }
        QNetworkRequest request(QUrl(m_base + QStringLiteral("services/") + script));
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/x-www-form-urlencoded"));
        // A stalled transfer is aborted after 10 seconds. The reply still emits finished() then,
        // which lets the event loop below end instead of hanging the test run.
        request.setTransferTimeout(10000);
        // post() owns the reply and deletes it on return, so status and body have to be copied
        // into the Reply before that.
        std::unique_ptr<QNetworkReply> reply(m_nam.post(request, body));
        QEventLoop loop;
        // Connected before the loop starts, so the signal that ends the loop cannot be missed.
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        Reply out;
        // Without an HTTP response the attribute is an invalid QVariant, and toInt() makes 0 of
        // it.
        out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        out.body = reply->readAll();
        // The true argument turns on namespace processing. Without it localName() and
        // namespaceURI() would be empty and elements() would match nothing. The parse result is
        // not checked here: a body that is not XML leaves the document without a root.
        out.doc.setContent(out.body, true);
        return out;
    }

    // Opens the session that later calls on the same Client use; the cookie from the answer stays
    // in m_nam. Callers have to check the XML as well as the status if they care about refusal,
    // since a refused login also answers 200.
    Reply login(const QString &username = QStringLiteral("demo"),
                const QString &password = kPassword) {
        return post(QStringLiteral("login.php"),
                    {{QStringLiteral("USERNAME"), username},
                     {QStringLiteral("PASSWORD"), digest(password)},
                     {QStringLiteral("SERVER"), m_base},
                     {QStringLiteral("ACCOUNT"), QStringLiteral("demo")},
                     {QStringLiteral("LANGUAGE"), QStringLiteral("en")}});
    }
    // An empty action is a plain poll. A presence word such as "Away" or "Offline" changes the
    // operator's state through the same script. No credentials are sent, so the call rests on the
    // session alone.
    Reply users(const QString &action = QString()) {
        return post(QStringLiteral("users.php"),
                    {{QStringLiteral("ACTION"), action},
                     {QStringLiteral("ID"), QString()},
                     {QStringLiteral("TRANSFER"), QString()},
                     {QStringLiteral("OPERATORID"), QStringLiteral("1")}});
    }
    // Fetches the list of visitors on the site. Like users(), it sends no password and gets 403
    // without a session.
    Reply visitors() {
        return post(QStringLiteral("visitors.php"),
                    {{QStringLiteral("ACTION"), QString()},
                     {QStringLiteral("REQUEST"), QString()},
                     {QStringLiteral("RECORD"), QStringLiteral("0")},
                     {QStringLiteral("DATETIME"), QString()},
                     {QStringLiteral("LANGUAGE"), QStringLiteral("en")},
                     {QStringLiteral("OPERATORID"), QStringLiteral("1")},
                     {QStringLiteral("DATA"), QStringLiteral("standard")}});
    }
    // Accepts or transfers a chat. Unlike a poll of the same script, it carries user name and
    // password digest, and a wrong password is refused with 403 even on an open session. The
    // transferTo value is a staff ID and is left empty for an accept.
    Reply chatAction(const QString &action, const QString &chatId, const QString &transferTo = {},
                     const QString &password = kPassword) {
        return post(QStringLiteral("users.php"),
                    {{QStringLiteral("USERNAME"), QStringLiteral("demo")},
                     {QStringLiteral("PASSWORD"), digest(password)},
                     {QStringLiteral("ACTION"), action},
                     {QStringLiteral("TRANSFER"), transferTo},
                     {QStringLiteral("ID"), chatId},
                     {QStringLiteral("STAFF"), QStringLiteral("0")},
                     {QStringLiteral("MESSAGE"), QStringLiteral("0")},
                     {QStringLiteral("IDSERVICE"), QStringLiteral("1")},
                     {QStringLiteral("ACCOUNT"), QStringLiteral("demo")},
                     {QStringLiteral("OPERATORID"), QStringLiteral("1")}});
    }
    // Invites a visitor ("Initiate") or leaves a private message ("pmessage"). The password is
    // checked per request here as well.
    Reply visitorAction(const QString &action, const QString &visitorId,
                        const QString &message = {}, const QString &password = kPassword) {
        Fields fields = {{QStringLiteral("USERNAME"), QStringLiteral("demo")},
                         {QStringLiteral("PASSWORD"), digest(password)},
                         {QStringLiteral("ACTION"), action},
                         {QStringLiteral("REQUEST"), visitorId},
                         {QStringLiteral("RECORD"), QStringLiteral("0")},
                         {QStringLiteral("DATETIME"), QString()},
                         {QStringLiteral("ACCOUNT"), QStringLiteral("demo")},
                         {QStringLiteral("OPERATORID"), QStringLiteral("1")}};
        // Null and empty differ: a null message leaves the field out, while an empty or blank one
        // is sent and it is up to the service to refuse it.
        if (!message.isNull())
            fields.append({QStringLiteral("PMESSAGE"), message});
        return post(QStringLiteral("visitors.php"), fields);
    }
    // The type comes back as the messageType attribute of the stored message. The tests use 1 for
    // a typed line, 4 for a pushed page and 6 for a link.
    Reply send(const QString &chatId, int type, const QString &message) {
        return post(QStringLiteral("send.php"),
                    {{QStringLiteral("ID"), chatId},
                     {QStringLiteral("MESSAGE"), message},
                     {QStringLiteral("STAFF"), QStringLiteral("0")},
                     {QStringLiteral("TYPE"), QString::number(type)},
                     {QStringLiteral("NAME"), QString()},
                     {QStringLiteral("CONTENT"), QString()},
                     {QStringLiteral("OPERATORID"), QStringLiteral("1")}});
    }
    // Asks for the messages from number `cursor` on, that one included, so "1" fetches the whole
    // history. The ID attribute of the reply is the cursor to pass next time.
    Reply poll(const QString &chatId, const QString &cursor) {
        return post(QStringLiteral("chat.php"),
                    {{QStringLiteral("TYPING"), QStringLiteral("0")},
                     {QStringLiteral("MESSAGE"), cursor},
                     {QStringLiteral("STAFF"), QStringLiteral("0")},
                     {QStringLiteral("ID"), chatId},
                     {QStringLiteral("OPERATORID"), QStringLiteral("en")},
                     {QStringLiteral("DATA"), QStringLiteral("full")}});
    }
    // Ends a chat the operator holds; for one still waiting the service answers 403.
    Reply endChat(const QString &chatId) {
        return post(QStringLiteral("session.php"), {{QStringLiteral("ID"), chatId}});
    }

    // Polls the users script until an entry of the group satisfies `wanted`.
    QDomElement waitForEntry(const QString &groupName,
                             const std::function<bool(const QDomElement &)> &wanted,
                             int timeoutMs = 20000) {
        // The time limit is tested before each round, so the call can overrun it by the length of
        // one request. A timeout returns a null element, which callers must check before reading
        // from it.
        QElapsedTimer clock;
        clock.start();
        while (!clock.hasExpired(timeoutMs)) {
            const Reply reply = users();
            for (const QDomElement &e : group(reply, groupName)) {
                if (wanted(e))
                    return e;
            }
            // Pauses between polls while events are still processed. At the server's speed of 20,
            // a tenth of a second is about two simulated seconds, so short-lived entries are still
            // likely to be seen.
            QTest::qWait(100);
        }
        return QDomElement();
    }

    // Makes a new request on each call, so the result shows the state at that moment. A visitor
    // who has left gives a null element, whose attributes and child texts read as empty.
    QDomElement visitor(const QString &id) {
        return byId(elements(visitors().root(), QStringLiteral("Visitor"), true), id);
    }

private:
    QString m_base;
    // Holds the cookie jar, and with it the session. It has to live as long as the Client, since a
    // new manager would start without a login.
    QNetworkAccessManager m_nam;
};

// The first message of the given type from the given sender.
QDomElement ofType(const QList<QDomElement> &messages, const QString &type, const QString &from) {
    // `from` is the display name shown in the chat, "Demo Operator", not the login name "demo".
    // Without a match the element is null and its text empty, so comparing that text with the
    // expected line fails.
    for (const QDomElement &m : messages) {
        if (m.attribute(QStringLiteral("messageType")) == type &&
            m.attribute(QStringLiteral("Username")) == from)
            return m;
    }
    return QDomElement();
}

// Every message of a chat reply is at or after the cursor asked for, and the reply's ID is the
// cursor for the next poll: one past the last message, or the same cursor when nothing is new.
bool cursorHolds(const Reply &reply, int asked) {
    // Asked for 5, a reply with messages 5, 6 and 7 must carry ID 8; a reply without messages must
    // carry 5 again. A message without an ID counts as 0 and fails for a positive cursor, and so
    // does a reply that could not be parsed.
    const QList<QDomElement> messages = elements(reply.root(), QStringLiteral("Message"), true);
    for (const QDomElement &m : messages) {
        if (m.attribute(QStringLiteral("ID")).toInt() < asked)
            return false;
    }
    const int next = reply.root().attribute(QStringLiteral("ID")).toInt();
    return messages.isEmpty() ? next == asked
                              : next == messages.last().attribute(QStringLiteral("ID")).toInt() + 1;
}
} // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase first and
// cleanupTestCase last. A slot whose name ends in _data supplies the rows for the slot of the same
// name without the ending.
class TestDemoServer : public QObject {
    Q_OBJECT

    QProcess m_server;
    QString m_base; // http://127.0.0.1:PORT/

    // The path is compiled in through a macro. Without the macro it is empty, and initTestCase
    // skips the whole run.
    QString program() const {
#ifdef CONVOLO_DEMO_SERVER_PATH
        return QStringLiteral(CONVOLO_DEMO_SERVER_PATH);
#else
        return QString();
#endif
    }

private slots:
    void initTestCase() {
        // A skip inside initTestCase also keeps the other test functions from running, so none of
        // them has to check for a missing program.
        if (program().isEmpty())
            QSKIP("The demo chat service is not part of this build.");
        // The server's error output goes straight to the test's own, while standard output stays
        // readable here for the address.
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Port 0 lets the system choose a free port, so the address has to be read back from the
        // output. At speed 20, 240 simulated seconds take 12 real ones. Changing the speed means
        // revisiting the timeouts in the tests below.
        m_server.start(program(),
                       {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--speed"),
                        QStringLiteral("20"), QStringLiteral("--seed"), QStringLiteral("42"),
                        QStringLiteral("--password"), kPassword, QStringLiteral("--quiet")});
        QVERIFY2(m_server.waitForStarted(), qPrintable(m_server.errorString()));
        // The capture includes the final slash, which Client needs when it appends the service
        // path.
        static const QRegularExpression listening(
            QStringLiteral("listening on (http://127\\.0\\.0\\.1:\\d+/)"));
        QByteArray banner;
        QElapsedTimer clock;
        clock.start();
        // A read may end in the middle of a line, so the output is collected and searched as a
        // whole each time. The loop ends on a match, after 10 seconds, or as soon as a full second
        // brings no output or the process stops.
        while (m_base.isEmpty() && !clock.hasExpired(10000) && m_server.waitForReadyRead(1000)) {
            banner += m_server.readAllStandardOutput();
            const QRegularExpressionMatch match = listening.match(QString::fromUtf8(banner));
            if (match.hasMatch())
                m_base = match.captured(1);
        }
        // On failure the message is whatever the server printed, which usually tells why it did
        // not start listening.
        QVERIFY2(!m_base.isEmpty(), banner.constData());
        // The password is a setting of the service and is shown at start.
        QVERIFY(banner.contains(kPassword.toUtf8()));
    }

    void cleanupTestCase() {
        // Covers a skipped run and a server that has already stopped; there is nothing to end in
        // either case.
        if (m_server.state() == QProcess::NotRunning)
            return;
        // Asks the process to stop and gives it 5 seconds before killing it, so that no server
        // outlives the test run.
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
    }

    void login_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password"); // null: the field is not sent
        QTest::addColumn<bool>("accepted");
        // Serves both as account name and as user name; the rows change one of them at a time, so
        // a refusal can be traced to a single wrong value.
        const QString demo = QStringLiteral("demo");
        QTest::newRow("right password") << kPath << demo << demo << kPassword << true;
        QTest::newRow("another service path")
            << QStringLiteral("shop/live/") << demo << demo << kPassword << true;
        QTest::newRow("another agent of the account")
            << kPath << demo << QStringLiteral("alex") << kPassword << true;
        // Differs from the configured password, so the digest differs and the login must be
        // refused.
        QTest::newRow("wrong password")
            << kPath << demo << demo << QStringLiteral("demo-password") << false;
        QTest::newRow("password of another case")
            << kPath << demo << demo << kPassword.toUpper() << false;
        QTest::newRow("other account")
            << kPath << QStringLiteral("acme") << demo << kPassword << false;
        QTest::newRow("unknown user")
            << kPath << demo << QStringLiteral("nobody") << kPassword << false;
        // QString() is null, not merely empty, and stays null on its way through the data table.
        // The test uses that to leave PASSWORD out of the form.
        QTest::newRow("no password field") << kPath << demo << demo << QString() << false;
    }
    void login() {
        QFETCH(QString, path);
        QFETCH(QString, account);
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        Client client(m_base, path);
        // Built by hand instead of through Client::login, because that method sends a password
        // digest every time and cannot omit the field.
        Fields fields = {{QStringLiteral("USERNAME"), username},
                         {QStringLiteral("SERVER"), m_base},
                         {QStringLiteral("ACCOUNT"), account},
                         {QStringLiteral("LANGUAGE"), QStringLiteral("en")}};
        if (!password.isNull())
            fields.append({QStringLiteral("PASSWORD"), digest(password)});
        const Reply reply = client.post(QStringLiteral("login.php"), fields);
        // Accepted and refused logins both answer 200. What separates them is the "code" element
        // in the XML.
        QCOMPARE(reply.status, 200);
        const QList<QDomElement> code = elements(reply.root(), QStringLiteral("code"), true);
        if (accepted) {
            QVERIFY2(code.isEmpty(), reply.body.constData());
            // A missing or non-numeric ID converts to 0, so this one comparison checks both
            // presence and value.
            QVERIFY(reply.root().attribute(QStringLiteral("ID")).toInt() > 0);
            QVERIFY(!reply.root().attribute(QStringLiteral("Name")).isEmpty());
            // The session the login opened carries the next requests.
            QCOMPARE(client.users().status, 200);
        } else {
            // A refusal must carry exactly one code and one description, each with text of its own
            // and outside any namespace.
            QCOMPARE(code.size(), 1);
            QVERIFY(!ownText(code.first()).isEmpty());
            const QList<QDomElement> description =
                elements(reply.root(), QStringLiteral("description"), true);
            QCOMPARE(description.size(), 1);
            QVERIFY(!ownText(description.first()).isEmpty());
            // The refused login must not have opened a session, so the next poll is turned away.
            QCOMPARE(client.users().status, 403);
        }
    }

    void scriptsNeedASession_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("status");
        for (const char *script :
             {"users.php", "visitors.php", "chat.php", "send.php", "session.php"})
            QTest::newRow(script) << QString::fromLatin1(script) << 403;
        // An unknown script name gives 404 even without a session, so it stays distinguishable
        // from a known script that merely needs a login.
        QTest::newRow("unknown script") << QStringLiteral("admin.php") << 404;
    }
    void scriptsNeedASession() {
        QFETCH(QString, script);
        QFETCH(int, status);
        // This Client has not logged in, and cookies from other tests live in other Clients, so
        // the request arrives without a session.
        Client client(m_base);
        const Reply reply = client.post(script, {{QStringLiteral("ID"), QStringLiteral("301")}});
        QCOMPARE(reply.status, status);
    }

    void pollsShowTheSite() {
        Client client(m_base);
        QCOMPARE(client.login().status, 200);
        const Reply users = client.users();
        QCOMPARE(users.status, 200);
        QCOMPARE(users.root().namespaceURI(), kUsersNs);
        // ID 1 is the staff entry of the "demo" login, the same number Client sends as OPERATORID.
        const QDomElement me = byId(group(users, QStringLiteral("Staff")), QStringLiteral("1"));
        QCOMPARE(ownText(me), QStringLiteral("Demo Operator"));
        QVERIFY(group(users, QStringLiteral("Staff")).size() > 1);

        // The predicate accepts whatever comes, so the first waiting chat is taken. The server may
        // need a while to produce one, hence the wait instead of a single poll.
        const QDomElement waiting = client.waitForEntry(QStringLiteral("Pending"),
                                                        [](const QDomElement &) { return true; });
        QVERIFY(!waiting.isNull());
        QVERIFY(waiting.attribute(QStringLiteral("ID")).toInt() > 0);
        QVERIFY(!waiting.attribute(QStringLiteral("id_service")).isEmpty());
        QVERIFY(!ownText(waiting).isEmpty());
        QVERIFY(!childText(waiting, QStringLiteral("language")).isEmpty());

        const Reply tracking = client.visitors();
        QCOMPARE(tracking.status, 200);
        const QList<QDomElement> visitors =
            elements(tracking.root(), QStringLiteral("Visitor"), true);
        QVERIFY(!visitors.isEmpty());
        for (const QDomElement &v : visitors) {
            QVERIFY(v.attribute(QStringLiteral("ID")).toInt() > 0);
            QVERIFY(v.hasAttribute(QStringLiteral("Active")));
            // Exactly one of each outside any namespace. Checking the count first matters because
            // childText() would hide a missing or a repeated element.
            for (const char *name : {"TimeOnPage", "TimeOnSite", "CurrentPageTitle"})
                QCOMPARE(elements(v, QString::fromLatin1(name), true).size(), 1);
            // toInt() returns 0 for text that is no number, which would pass as a valid time. The
            // flag tells the two apart; && evaluates the conversion first, so the flag is set by
            // the time it is read.
            bool number = false;
            QVERIFY(childText(v, QStringLiteral("TimeOnSite")).toInt(&number) >= 0 && number);
            QVERIFY(!childText(v, QStringLiteral("CurrentPageTitle")).isEmpty());
        }
        // The Active attribute tells where a visitor stands: empty while browsing, "0" while
        // waiting for an answer, the chat ID during a chat, "-1" after it has ended and "-2" while
        // it is being handed over.
        const QString visitorId = waiting.attribute(QStringLiteral("Visitor"));
        const QDomElement asking = byId(visitors, visitorId);
        // The visitor list was fetched after the waiting entry, so the visitor may have left in
        // between; a missing one is not an error.
        if (!asking.isNull())
            QCOMPARE(asking.attribute(QStringLiteral("Active")), QStringLiteral("0"));

        // Simulated time moves on between polls.
        const QString someone = visitors.first().attribute(QStringLiteral("ID"));
        // The macro below polls again until the number has grown. Should the visitor leave
        // meanwhile, the text is empty and reads as 0, which does not count as growth.
        const int before = childText(visitors.first(), QStringLiteral("TimeOnSite")).toInt();
        QTRY_VERIFY(childText(client.visitor(someone), QStringLiteral("TimeOnSite")).toInt() >
                    before);
    }

    // Follows one chat through its life in a fixed order. Each step relies on the one before, and
    // `cursor` carries the reading position from poll to poll.
    void chatFromAcceptToEnd() {
        Client client(m_base);
        QCOMPARE(client.login().status, 200);
        const QDomElement waiting = client.waitForEntry(QStringLiteral("Pending"),
                                                        [](const QDomElement &) { return true; });
        QVERIFY(!waiting.isNull());
        // ID, name and visitor are kept as plain strings, because they are compared with entries
        // from later replies after the chat has changed groups.
        const QString chatId = waiting.attribute(QStringLiteral("ID"));
        const QString name = ownText(waiting);
        const QString visitorId = waiting.attribute(QStringLiteral("Visitor"));

        // An accept with a wrong password moves nothing.
        QCOMPARE(
            client.chatAction(QStringLiteral("Accept"), chatId, {}, QStringLiteral("x")).status,
            403);
        // A new poll shows the chat still waiting, so the refused accept had no effect beyond its
        // 403.
        QVERIFY(!byId(group(client.users(), QStringLiteral("Pending")), chatId).isNull());

        // After the accept, the chat must appear under Online with the same ID and name and be
        // gone from Pending. Both are read from one reply, so they describe the same moment.
        QCOMPARE(client.chatAction(QStringLiteral("Accept"), chatId).status, 200);
        const Reply afterAccept = client.users();
        QCOMPARE(ownText(byId(group(afterAccept, QStringLiteral("Online")), chatId)), name);
        QVERIFY(byId(group(afterAccept, QStringLiteral("Pending")), chatId).isNull());
        QCOMPARE(client.visitor(visitorId).attribute(QStringLiteral("Active")), chatId);

        // The whole history from message 1: the visitor's question comes first.
        Reply history = client.poll(chatId, QStringLiteral("1"));
        QCOMPARE(history.status, 200);
        QCOMPARE(history.root().attribute(QStringLiteral("User")), chatId);
        QVERIFY(cursorHolds(history, 1));
        const QList<QDomElement> first = elements(history.root(), QStringLiteral("Message"), true);
        QVERIFY(!first.isEmpty());
        QCOMPARE(first.first().attribute(QStringLiteral("Username")), name);
        // The next poll starts here, so the opening question already read is not mistaken for an
        // answer to the operator's line.
        QString cursor = history.root().attribute(QStringLiteral("ID"));

        // The '&' has to survive the form encoding on the way in, and '&' and '<' the XML on the
        // way back.
        const QString line = QStringLiteral("Hello & welcome, <b>how</b> can I help?");
        QCOMPARE(client.send(chatId, 1, line).status, 200);
        // Collects messages over several polls, because each poll returns just those from the
        // cursor on.
        QList<QDomElement> seen;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                // The lambda advances the cursor and adds to `seen` each time it runs, and the
                // macro may run it again after it first succeeds. The result stays true then,
                // because the search covers everything collected so far and not just the latest
                // reply.
                const Reply next = client.poll(chatId, cursor);
                if (next.status != 200 || !cursorHolds(next, cursor.toInt()))
                    return false;
                // A failed or inconsistent reply returned earlier, so the cursor moves just after
                // a good one and the next attempt repeats the same request.
                seen += elements(next.root(), QStringLiteral("Message"), true);
                cursor = next.root().attribute(QStringLiteral("ID"));
                return std::any_of(seen.cbegin(), seen.cend(), [&](const QDomElement &m) {
                    return m.attribute(QStringLiteral("Username")) == name;
                });
            }(),
            15000);
        // The operator's own line comes back as it was sent, special characters and all.
        const QDomElement mine = ofType(seen, QStringLiteral("1"), QStringLiteral("Demo Operator"));
        QCOMPARE(ownText(mine), line);

        // A pushed page opens in the visitor's browser.
        const QString page = QStringLiteral("https://shop.example.com/workshop/booking");
        QCOMPARE(client.send(chatId, 4, page).status, 200);
        // Read once without retrying: the pushed page must already be the visitor's current one
        // when send() returns.
        QCOMPARE(childText(client.visitor(visitorId), QStringLiteral("CurrentPageTitle")),
                 QStringLiteral("Book a service"));

        // Markup sent as the text of a message must return as text, character for character, and
        // not as child elements of the reply.
        const QString link = QStringLiteral(
            "<a href=\"https://shop.example.com/help/finance\" target=\"blank\">Instalments</a>");
        QCOMPARE(client.send(chatId, 6, link).status, 200);
        // The cursor was not moved after the page was pushed, so this one poll has to return both
        // the page and the link.
        const Reply pushed = client.poll(chatId, cursor);
        QVERIFY(cursorHolds(pushed, cursor.toInt()));
        const QList<QDomElement> latest = elements(pushed.root(), QStringLiteral("Message"), true);
        QCOMPARE(ownText(ofType(latest, QStringLiteral("4"), QStringLiteral("Demo Operator"))),
                 page);
        QCOMPARE(ownText(ofType(latest, QStringLiteral("6"), QStringLiteral("Demo Operator"))),
                 link);

        // A character XML cannot carry is dropped rather than breaking every later poll.
        cursor = pushed.root().attribute(QStringLiteral("ID"));
        // The bell character (code 7) is not allowed in XML 1.0, while a tab is. The expected text
        // therefore loses the first and keeps the second.
        QCOMPARE(client.send(chatId, 1, QStringLiteral("bell\a gone, tab\tkept")).status, 200);
        const Reply odd = client.poll(chatId, cursor);
        // If the bell had reached the reply, parsing would fail and the root would be null; the
        // body is printed to show what arrived.
        QVERIFY2(!odd.root().isNull(), odd.body.constData());
        QCOMPARE(ownText(ofType(elements(odd.root(), QStringLiteral("Message"), true),
                                QStringLiteral("1"), QStringLiteral("Demo Operator"))),
                 QStringLiteral("bell gone, tab\tkept"));

        QCOMPARE(client.endChat(chatId).status, 200);
        QVERIFY(byId(group(client.users(), QStringLiteral("Online")), chatId).isNull());
        // The visitor may leave the site once the chat is over, so the state is checked just when
        // there is still an entry.
        const QDomElement after = client.visitor(visitorId);
        if (!after.isNull())
            QCOMPARE(after.attribute(QStringLiteral("Active")), QStringLiteral("-1"));
        // An ended chat refuses new messages but can still be read from the start.
        QCOMPARE(client.send(chatId, 1, QStringLiteral("still there?")).status, 403);
        QCOMPARE(client.poll(chatId, QStringLiteral("1")).status, 200);
    }

    // A visitor whose operator says nothing asks once whether anybody is there, then leaves.
    void visitorLeftAloneNudgesOnce() {
        Client client(m_base);
        QCOMPARE(client.login().status, 200);
        const QDomElement waiting = client.waitForEntry(QStringLiteral("Pending"),
                                                        [](const QDomElement &) { return true; });
        QVERIFY(!waiting.isNull());
        const QString chatId = waiting.attribute(QStringLiteral("ID"));
        const QString name = ownText(waiting);
        // From here on the test must send nothing, because an operator's message would break the
        // silence it measures. Polling the chat does not count as talking.
        QCOMPARE(client.chatAction(QStringLiteral("Accept"), chatId).status, 200);

        // 240 simulated seconds of silence: 12 s at the test's speed.
        QStringList said;
        // Moving this forward after each poll is what makes the count below meaningful: a line is
        // collected once, not again with every later poll.
        QString cursor = QStringLiteral("1");
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                // Runs repeatedly and adds to `said`. A further run after the chat has closed
                // brings no new lines and still sees "Closed", so an extra evaluation by the macro
                // does no harm.
                const Reply next = client.poll(chatId, cursor);
                if (next.status != 200)
                    return false;
                for (const QDomElement &m : elements(next.root(), QStringLiteral("Message"), true))
                    if (m.attribute(QStringLiteral("Username")) == name)
                        said << ownText(m);
                cursor = next.root().attribute(QStringLiteral("ID"));
                // Status belongs to the chat namespace, so it is read by namespace and local name,
                // whatever prefix the reply uses.
                return next.root().attributeNS(QStringLiteral("urn:convolo-demo:chat"),
                                               QStringLiteral("Status")) == u"Closed";
            }(),
            40000);
        // Has to come before the check on the last line: a failed comparison leaves the function,
        // so last() is not called on an empty list.
        QCOMPARE(said.count(QStringLiteral("Hello? Is anybody there?")), 1);
        QCOMPARE(said.last(), QStringLiteral("I have to go now. Bye."));
    }

    void actionsOnChatsNotHeld_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("unknownChat");
        QTest::addColumn<int>("status");
        // The expected status separates two cases: 403 for a chat that exists but is not held by
        // this operator, 404 for one that does not exist.
        QTest::newRow("send to a waiting chat") << QStringLiteral("send") << false << 403;
        QTest::newRow("end a waiting chat") << QStringLiteral("end") << false << 403;
        QTest::newRow("transfer a waiting chat") << QStringLiteral("Transfer") << false << 403;
        QTest::newRow("poll an unknown chat") << QStringLiteral("poll") << true << 404;
        QTest::newRow("accept an unknown chat") << QStringLiteral("Accept") << true << 404;
    }
    void actionsOnChatsNotHeld() {
        QFETCH(QString, action);
        QFETCH(bool, unknownChat);
        QFETCH(int, status);
        Client client(m_base);
        QCOMPARE(client.login().status, 200);
        // Must be a number the service has not handed out as a chat ID, otherwise the 404 rows
        // would meet an existing chat.
        QString chatId = QStringLiteral("99999");
        if (!unknownChat) {
            const QDomElement waiting = client.waitForEntry(
                QStringLiteral("Pending"), [](const QDomElement &) { return true; });
            QVERIFY(!waiting.isNull());
            chatId = waiting.attribute(QStringLiteral("ID"));
        }
        Reply reply;
        // "send", "end" and "poll" pick a Client method. Other names, here "Transfer" and
        // "Accept", are passed on as the ACTION value, with colleague 3 as the transfer target.
        if (action == u"send")
            reply = client.send(chatId, 1, QStringLiteral("hello"));
        else if (action == u"end")
            reply = client.endChat(chatId);
        else if (action == u"poll")
            reply = client.poll(chatId, QStringLiteral("1"));
        else
            reply = client.chatAction(action, chatId, QStringLiteral("3"));
        QCOMPARE(reply.status, status);
        // A refused action still answers with XML that holds a readable reason, not just a bare
        // status.
        QVERIFY(!childText(reply.root(), QStringLiteral("description")).isEmpty());
    }

    void transfersBothWays() {
        Client client(m_base);
        QCOMPARE(client.login().status, 200);
        // A colleague hands a chat over soon after the operator signs in.
        const QDomElement incoming = client.waitForEntry(QStringLiteral("Transferred"),
                                                         [](const QDomElement &) { return true; });
        QVERIFY(!incoming.isNull());
        const QString chatId = incoming.attribute(QStringLiteral("ID"));
        const QString visitorId = incoming.attribute(QStringLiteral("Visitor"));
        QCOMPARE(client.visitor(visitorId).attribute(QStringLiteral("Active")),
                 QStringLiteral("-2"));
        // A chat handed over by a colleague is taken with the same "Accept" as one that is
        // waiting, and ends up in the same Online group.
        QCOMPARE(client.chatAction(QStringLiteral("Accept"), chatId).status, 200);
        QVERIFY(!byId(group(client.users(), QStringLiteral("Online")), chatId).isNull());
        // What the visitor and the colleague said before the hand-over is there to read.
        const QList<QDomElement> before = elements(client.poll(chatId, QStringLiteral("1")).root(),
                                                   QStringLiteral("Message"), true);
        QVERIFY(!ofType(before, QStringLiteral("1"), ownText(incoming)).isNull());
        // Looks for a message from somebody who is neither the visitor, the system nor this
        // operator, which leaves the colleague without the test having to know the name.
        QVERIFY(std::any_of(before.cbegin(), before.cend(), [&](const QDomElement &m) {
            const QString from = m.attribute(QStringLiteral("Username"));
            return from != ownText(incoming) && from != u"System" && from != u"Demo Operator";
        }));

        QCOMPARE(client.chatAction(QStringLiteral("Transfer"), chatId, QStringLiteral("1")).status,
                 400); // not to oneself
        // Staff member 3 is a valid target, so the chat leaves this operator's Online group at
        // once. The visitor's Active value returns to the same chat ID later, when the colleague
        // has accepted: a transfer keeps the ID.
        QCOMPARE(client.chatAction(QStringLiteral("Transfer"), chatId, QStringLiteral("3")).status,
                 200);
        QVERIFY(byId(group(client.users(), QStringLiteral("Online")), chatId).isNull());
        // The colleague takes it up.
        QTRY_COMPARE_WITH_TIMEOUT(client.visitor(visitorId).attribute(QStringLiteral("Active")),
                                  chatId, 15000);
    }

    void invitationAndPrivateMessage() {
        Client client(m_base);
        QCOMPARE(client.login().status, 200);
        // The newest browsing visitor stays on the site longest.
        QDomElement newest;
        for (const QDomElement &v :
             elements(client.visitors().root(), QStringLiteral("Visitor"), true)) {
            // A non-empty Active means the visitor is waiting, chatting or past a chat, so such a
            // visitor is not considered for the invitation.
            if (!v.attribute(QStringLiteral("Active")).isEmpty())
                continue;
            // Keeps the one with the shortest time on the site: of 40, 12 and 95 it picks 12. The
            // first candidate is taken unconditionally, because there is nothing yet to compare it
            // with.
            if (newest.isNull() || childText(v, QStringLiteral("TimeOnSite")).toInt() <
                                       childText(newest, QStringLiteral("TimeOnSite")).toInt())
                newest = v;
        }
        QVERIFY(!newest.isNull());
        const QString visitorId = newest.attribute(QStringLiteral("ID"));

        // Refused for its password. The later check for exactly one invitation would also catch
        // this attempt having left one behind.
        QCOMPARE(
            client.visitorAction(QStringLiteral("Initiate"), visitorId, {}, QStringLiteral("x"))
                .status,
            403);
        // The console sends the id as a number; leading zeros mean the same visitor.
        QCOMPARE(client.visitorAction(QStringLiteral("Initiate"), QStringLiteral("00") + visitorId)
                     .status,
                 200);
        const QList<QDomElement> invitation =
            elements(client.visitor(visitorId), QStringLiteral("Invitation"), true);
        QCOMPARE(invitation.size(), 1);
        QCOMPARE(invitation.first().attribute(QStringLiteral("By")),
                 QStringLiteral("Demo Operator"));
        // The invited visitor answers by asking for a chat of their own. The entry is recognised
        // by the plain visitor ID, although the invitation was sent with leading zeros.
        const QDomElement asked =
            client.waitForEntry(QStringLiteral("Pending"), [&](const QDomElement &e) {
                return e.attribute(QStringLiteral("Visitor")) == visitorId;
            });
        QVERIFY(!asked.isNull());

        QCOMPARE(client
                     .visitorAction(QStringLiteral("pmessage"), visitorId,
                                    QStringLiteral("  Spring sale: 10% off helmets  "))
                     .status,
                 200);
        // The counter is a child element of the visitor and must show the message on the very next
        // poll.
        QCOMPARE(childText(client.visitor(visitorId), QStringLiteral("PrivateMessages")),
                 QStringLiteral("1"));
        // Two spaces are not null, so the field is sent; the service must treat a blank message as
        // a bad request.
        QCOMPARE(client.visitorAction(QStringLiteral("pmessage"), visitorId, QStringLiteral("  "))
                     .status,
                 400);
    }

    void presence_data() {
        QTest::addColumn<QString>("status");
        // Rows run in this order, so the operator that the tests share is left "Online" at the
        // end.
        for (const char *status : {"Away", "BRB", "HIDDEN", "Online"})
            QTest::newRow(status) << QString::fromLatin1(status);
    }
    void presence() {
        QFETCH(QString, status);
        Client client(m_base);
        QCOMPARE(client.login().status, 200);
        // The change and the check are separate requests: the second poll carries no action and so
        // shows what the service has stored.
        QCOMPARE(client.users(status).status, 200);
        const QDomElement me =
            byId(group(client.users(), QStringLiteral("Staff")), QStringLiteral("1"));
        QVERIFY(!me.isNull());
        QString shown;
        // Searches by local name because the attribute may carry a namespace prefix, and a lookup
        // by the plain name would miss it then.
        const QDomNamedNodeMap attributes = me.attributes();
        for (int i = 0; i < attributes.count(); ++i) {
            if (attributes.item(i).localName() == u"Status")
                shown = attributes.item(i).nodeValue();
        }
        QCOMPARE(shown, status);
    }

    void offlineEndsTheSession() {
        // Two sessions side by side: after the first one is closed, only the colleague's can still
        // ask who is on the staff list.
        Client client(m_base);
        Client colleague(m_base);
        QCOMPARE(client.login().status, 200);
        QCOMPARE(colleague.login(QStringLiteral("jo")).status, 200);
        QVERIFY(
            !byId(group(colleague.users(), QStringLiteral("Staff")), QStringLiteral("1")).isNull());
        // The request that signs the operator off is itself answered normally; the one after it
        // finds no session.
        QCOMPARE(client.users(QStringLiteral("Offline")).status, 200);
        QCOMPARE(client.users().status, 403);
        QVERIFY(
            byId(group(colleague.users(), QStringLiteral("Staff")), QStringLiteral("1")).isNull());
    }

    // The run script fills a fresh demo profile's settings row through the service program.
    void prefillSettings() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The temporary directory starts empty and the test creates no subfolder, so the program
        // has to make the folder along with the database.
        const QString db = dir.filePath(QStringLiteral("convolo-mobile/convolo.db"));
        // Runs the program once in its settings mode and returns its exit code. Arguments go as a
        // list without a shell, so quotes and semicolons in a value reach the program unchanged.
        const auto prefill = [&](const QStringList &extra, const QString &file = QString()) {
            QProcess process;
            process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process.start(program(), QStringList{QStringLiteral("--prefill-settings"),
                                                 file.isEmpty() ? db : file} +
                                         extra);
            // A process that does not start, crashes or takes over 10 seconds gives -1, which
            // matches neither the expected 0 nor the expected 2.
            return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
                       ? process.exitCode()
                       : -1;
        };
        // What a test wants to know of the table: how many rows there are, and the content of the
        // first. It stays empty with rows at 0 if the database cannot be opened or read.
        struct Table {
            int rows = 0;
            QStringList columns; // in the table's order
            QVariantMap values;  // of the first row
        };
        const auto row = [&](const QString &file = QString()) {
            Table table;
            {
                // The connection and the query have to be gone before removeDatabase() is called,
                // since Qt warns about a connection still in use. The inner block ends their life
                // in time.
                QSqlDatabase conn =
                    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
                conn.setDatabaseName(file.isEmpty() ? db : file);
                if (conn.open()) {
                    QSqlQuery query(QStringLiteral("SELECT * FROM user_settings"), conn);
                    while (query.next()) {
                        const QSqlRecord record = query.record();
                        // The check on rows limits copying to the first row, because the counter
                        // goes up after this loop; later rows are just counted.
                        for (int i = 0; i < record.count() && table.rows == 0; ++i) {
                            table.columns.append(record.fieldName(i));
                            table.values.insert(record.fieldName(i), record.value(i));
                        }
                        ++table.rows;
                    }
                }
            }
            QSqlDatabase::removeDatabase(QStringLiteral("check"));
            return table;
        };
        const QString first = QStringLiteral("http://127.0.0.1:40001/");
        const QString second = QStringLiteral("http://127.0.0.1:40002/");

        QCOMPARE(prefill({QStringLiteral("--server-url"), first}), 0);
        Table table = row();
        QCOMPARE(table.rows, 1);
        // Compared as a list, so both the names and the order of the columns have to match; adding
        // a column to the table means extending this list.
        const QStringList columns = {QStringLiteral("id"),
                                     QStringLiteral("server_url"),
                                     QStringLiteral("server_path"),
                                     QStringLiteral("account_name"),
                                     QStringLiteral("user_name"),
                                     QStringLiteral("password"),
                                     QStringLiteral("auto_re_connect"),
                                     QStringLiteral("skip_login_dialog"),
                                     QStringLiteral("save_password"),
                                     QStringLiteral("visitor_tracking_interval"),
                                     QStringLiteral("chat_timer_interval"),
                                     QStringLiteral("user_timer_interval"),
                                     QStringLiteral("sound_alert_on_new_chat_request"),
                                     QStringLiteral("sound_alert_on_new_msg_arrived"),
                                     QStringLiteral("screen_light"),
                                     QStringLiteral("lang_code")};
        QCOMPARE(table.columns, columns);
        const QVariantMap &values = table.values;
        QCOMPARE(values.value(QStringLiteral("server_url")).toString(), first);
        QCOMPARE(values.value(QStringLiteral("server_path")).toString(), kPath);
        QCOMPARE(values.value(QStringLiteral("account_name")).toString(), QStringLiteral("demo"));
        QCOMPARE(values.value(QStringLiteral("user_name")).toString(), QStringLiteral("demo"));
        // Without --sign-in no password is stored. A NULL and an empty string both convert to an
        // empty QString, so either passes.
        QCOMPARE(values.value(QStringLiteral("password")).toString(), QString());
        QCOMPARE(values.value(QStringLiteral("visitor_tracking_interval")).toInt(), 15000);
        QCOMPARE(values.value(QStringLiteral("chat_timer_interval")).toInt(), 10000);
        QCOMPARE(values.value(QStringLiteral("user_timer_interval")).toInt(), 15000);
        QCOMPARE(values.value(QStringLiteral("lang_code")).toString(), QStringLiteral("en"));

        // A row that is there stays; only the demo's own earlier address moves on.
        QCOMPARE(prefill({QStringLiteral("--server-url"), second}), 0);
        // The second run reports success although it changed nothing, because the row still holds
        // the first address.
        QCOMPARE(row().values.value(QStringLiteral("server_url")).toString(), first);
        // The stored address equals the one given as previous, so it is replaced: 40001 becomes
        // 40002, in the same row.
        QCOMPARE(prefill({QStringLiteral("--server-url"), second,
                          QStringLiteral("--previous-server-url"), first}),
                 0);
        table = row();
        QCOMPARE(table.values.value(QStringLiteral("server_url")).toString(), second);
        QCOMPARE(table.rows, 1);
        {
            // Stands for a user who has entered a server of their own. The block closes this
            // connection before its name is removed and before the program opens the file again.
            QSqlDatabase conn =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("edit"));
            conn.setDatabaseName(db);
            QVERIFY(conn.open());
            QSqlQuery query(conn);
            QVERIFY(query.exec(QStringLiteral(
                "UPDATE user_settings SET server_url = 'https://chat.example.org/'")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("edit"));
        // Here the previous address is 40002 but the row holds another server, so the two do not
        // match and the row stays as it is.
        QCOMPARE(prefill({QStringLiteral("--server-url"), first,
                          QStringLiteral("--previous-server-url"), second}),
                 0);
        QCOMPARE(row().values.value(QStringLiteral("server_url")).toString(),
                 QStringLiteral("https://chat.example.org/"));

        // An unattended run: the password in the row, signing in by itself, a poll interval of
        // its own; the password goes in as a value, quotes and all.
        const QString unattended = dir.filePath(QStringLiteral("soak/convolo.db"));
        const QString password = QStringLiteral("it's \"; DROP TABLE user_settings; --");
        QCOMPARE(prefill({QStringLiteral("--server-url"), first, QStringLiteral("--sign-in"),
                          QStringLiteral("--password"), password, QStringLiteral("--poll-interval"),
                          QStringLiteral("200")},
                         unattended),
                 0);
        table = row(unattended);
        QCOMPARE(table.rows, 1);
        QCOMPARE(table.values.value(QStringLiteral("password")).toString(), password);
        // With --sign-in both flags are on, where the password alone would not make the program
        // sign in by itself.
        QCOMPARE(table.values.value(QStringLiteral("skip_login_dialog")).toInt(), 1);
        QCOMPARE(table.values.value(QStringLiteral("save_password")).toInt(), 1);
        // One --poll-interval value sets the three intervals, which otherwise have separate
        // defaults of 15000, 10000 and 15000.
        for (const char *column :
             {"visitor_tracking_interval", "chat_timer_interval", "user_timer_interval"})
            QCOMPARE(table.values.value(QLatin1String(column)).toInt(), 200);
        // Bad values are refused before anything is written.
        const QString refused = dir.filePath(QStringLiteral("refused/convolo.db"));
        // Zero, a word instead of a number, and signing in with an empty password. The null string
        // in the last entry reaches the program as an empty argument.
        const QList<QStringList> bad = {
            {QStringLiteral("--poll-interval"), QStringLiteral("0")},
            {QStringLiteral("--poll-interval"), QStringLiteral("fast")},
            {QStringLiteral("--sign-in"), QStringLiteral("--password"), QString()}};
        for (const QStringList &extra : bad) {
            // Exit code 2 marks refused arguments and differs from the -1 that stands for a crash
            // or timeout.
            QCOMPARE(prefill(QStringList{QStringLiteral("--server-url"), first} + extra, refused),
                     2);
            // Checked on the file system and not with row(), because opening a missing SQLite
            // database would create the file.
            QVERIFY(!QFile::exists(refused));
        }
    }
};

// Sets up a QCoreApplication without any GUI, which is enough for the event loop that networking
// and the timed waits need.
QTEST_GUILESS_MAIN(TestDemoServer)
#include "tst_demo_server.moc"
