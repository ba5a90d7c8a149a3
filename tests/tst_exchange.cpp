/*
 * Exercises the HTTP layer end to end: building the service address, encoding the form body,
 * sending it, and turning the answer into a single call of either the result or the fault handler.
 * Network tests go through post(), which sends a request and returns a shared Outcome at once, and
 * then settle(), which runs the event loop until a handler has been called. A RecordingServer on
 * the local machine answers with queued replies and keeps the requests it saw, so both directions
 * can be checked. Pure functions such as fieldText, formBody and parseReply are called directly.
 * Each slot with a matching _data slot runs once per row, with init() and cleanup() around every
 * row.
 */
#include "Constants.h"
#include "ConvoloManager.h"
#include "DBManager.h"
#include "HttpReqHandler.h"
#include "RecordingServer.h"
#include "SessionsViewEntry.h"
#include "TestEnv.h"
#include "UserSettings.h"
#include "Utility.h"

#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

// Lets a Reply be held in a QVariant, which the faults_data table needs for its "reply" column and
// QFETCH needs to read it back.
Q_DECLARE_METATYPE(RecordingServer::Reply)

// The exchange itself: addresses, the form body, and every kind of reply over real HTTP.
class TestExchange : public QObject {
    Q_OBJECT

    // What one request's handlers received.
    struct Outcome {
        // Counters rather than flags, so that a handler called twice, or both handlers called for
        // one request, shows up as a sum above 1.
        int results = 0;
        int faults = 0;
        XmlEntry reply;
        QString fault;
        // True once either handler has run. It stays true after a second call, so it says that
        // something arrived, not that exactly one thing did; settle() checks the latter.
        bool done() const { return results + faults > 0; }
    };

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RecordingServer> m_server;
    // A raw pointer owned by this class: created in init(), lent to HttpReqHandler, and deleted in
    // cleanup() once HttpReqHandler has let go of it.
    QNetworkAccessManager *m_manager = nullptr;

    // Returns before any answer is in, so callers must settle() the outcome before they read it.
    std::shared_ptr<Outcome> post(const QString &url, const FormFields &fields = {}) {
        // Both handlers capture the shared pointer by value. The outcome therefore outlives a test
        // that ends early or ignores the return value, and a late reply still has somewhere valid
        // to write.
        auto outcome = std::make_shared<Outcome>();
        // The HttpReqHandler is a temporary that is gone at the end of this statement, long before
        // the reply. Handling the reply must therefore not depend on that object still existing.
        HttpReqHandler().invokeHttpService(
            url, Constants::HTTP_POST, fields,
            [outcome](const XmlEntry &reply) {
                ++outcome->results;
                outcome->reply = reply;
            },
            [outcome](const QString &fault) {
                ++outcome->faults;
                outcome->fault = fault;
            });
        return outcome;
    }
    // Joined without a separator, so the server's url() has to end in a slash, as the paths
    // expected in scriptsOnTheWire confirm.
    QString usersUrl() const { return m_server->url() + QStringLiteral("services/users.php"); }

    // Waits for the outcome, then a little longer so that a second handler call would show.
    static void settle(const Outcome &o) {
        // These macros return from settle() alone when they fail. The test is then marked as
        // failed, but the calling slot carries on with its own checks, so those must cope with an
        // outcome that never arrived.
        QTRY_VERIFY_WITH_TIMEOUT(o.done(), 10000);
        QTest::qWait(20);
        QCOMPARE(o.results + o.faults, 1);
    }

private slots:
    // Runs before every data row, not just once per test, so no row sees the settings, cookies or
    // queued replies of another.
    void init() {
        // The singletons are reset before m_dir is replaced, because assigning the new directory
        // deletes the previous one from disk.
        TestEnv::resetSingletons();
        m_dir = std::make_unique<QTemporaryDir>();
        DBManager::getInstance()->setDatabaseDirectory(m_dir->path());
        // A new manager brings an empty cookie jar and no open connections. cookiesSentBack relies
        // on this when it expects the first login request to carry no cookie.
        m_manager = new QNetworkAccessManager;
        HttpReqHandler::setNetworkAccessManager(m_manager);
        // Longer than the 10000 ms that settle() waits, so the transfer time-out plays no part in
        // ordinary tests. Setting it here also undoes the short values that neverAnswers and
        // slowAnswerWithinTimeOut choose.
        HttpReqHandler::setTransferTimeout(30000);
        m_server = std::make_unique<RecordingServer>();
    }
    void cleanup() {
        m_server.reset();
        // The handler must drop its pointer before the manager is deleted, or it would be left
        // pointing at freed memory. Deleting the manager also deletes any replies still open,
        // since they are its children.
        HttpReqHandler::setNetworkAccessManager(nullptr);
        delete m_manager;
        m_manager = nullptr;
        TestEnv::resetSingletons();
    }

    void serviceUrlIsPlainConcatenation_data() {
        QTest::addColumn<QString>("serverURL");
        QTest::addColumn<QString>("serverPath");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("expected");
        QTest::newRow("slashes") << "http://h.example/"
                                 << "chat/" << Constants::SERVER_SERVICES_USERS_PATH
                                 << "http://h.example/chat/services/users.php";
        QTest::newRow("no slashes") << "http://h.example"
                                    << "chat" << Constants::SERVER_SERVICES_USERS_PATH
                                    << "http://h.examplechatservices/users.php";
        QTest::newRow("empty path") << "https://h.example/"
                                    << "" << Constants::SERVER_SERVICES_LOGIN_PATH
                                    << "https://h.example/services/login.php";
        QTest::newRow("doubled") << "http://h.example/"
                                 << "/chat/" << Constants::SERVER_SERVICES_CHAT
                                 << "http://h.example//chat/services/chat.php";
        QTest::newRow("deep path") << "http://h.example:8080/"
                                   << "a/b/" << Constants::SERVER_SERVICES_SESSION
                                   << "http://h.example:8080/a/b/services/session.php";
    }
    void serviceUrlIsPlainConcatenation() {
        QFETCH(QString, serverURL);
        QFETCH(QString, serverPath);
        QFETCH(QString, script);
        QFETCH(QString, expected);
        // serviceUrl() takes only the script as an argument and reads the other two parts from the
        // user settings, so both have to be set before the call.
        ConvoloManager::userSettings()->setServerURL(serverURL);
        ConvoloManager::userSettings()->setServerPath(serverPath);
        QCOMPARE(Utility::serviceUrl(script), expected);
    }

    void scriptsOnTheWire_data() {
        QTest::addColumn<QString>("serverPath");
        QTest::addColumn<QString>("expectedPath");
        QTest::newRow("path") << "chat/"
                              << "/chat/services/users.php";
        QTest::newRow("no path") << ""
                                 << "/services/users.php";
        QTest::newRow("deep path") << "a/b/"
                                   << "/a/b/services/users.php";
    }
    void scriptsOnTheWire() {
        QFETCH(QString, serverPath);
        QFETCH(QString, expectedPath);
        // The same settings as above, but now checked through a real request: sendUsersRequest()
        // builds its own address from them, and "chat/" must reach the server as
        // /chat/services/users.php.
        ConvoloManager::userSettings()->setServerURL(m_server->url());
        ConvoloManager::userSettings()->setServerPath(serverPath);
        Utility::sendUsersRequest();
        // Sending is asynchronous, so the request has to be waited for before lastRequest() has
        // anything to return.
        QVERIFY(m_server->waitForRequest(QStringLiteral("users.php")));
        const auto request = m_server->lastRequest(QStringLiteral("users.php"));
        QCOMPARE(request.path, expectedPath);
        QCOMPARE(request.method, QByteArray("POST"));
        // An exact comparison: a charset or any other parameter added to the content type would
        // fail here.
        QCOMPARE(request.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    }

    void fieldText_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("int 0") << QVariant(0) << "0";
        QTest::newRow("int -1") << QVariant(-1) << "-1";
        QTest::newRow("int 1234") << QVariant(1234) << "1234";
        QTest::newRow("double 1") << QVariant(1.0) << "1";
        // Text read as a number loses its leading zeros, so "007" goes out as 7. The "text" row
        // below shows that the same characters kept as a string go out unchanged.
        QTest::newRow("double 7 from 007")
            << QVariant(SessionEntry::number(QStringLiteral("007"))) << "7";
        // Whole doubles must be written out in full. Qt's default number formatting keeps six
        // significant digits and would give "1e+06" here and "9.87654e+09" for the id in the next
        // row.
        QTest::newRow("double million") << QVariant(1e6) << "1000000";
        QTest::newRow("double id") << QVariant(9876543210.0) << "9876543210";
        QTest::newRow("double half") << QVariant(0.5) << "0.5";
        // Negative zero compares equal to zero but is normally printed as "-0"; the sign must not
        // reach the server.
        QTest::newRow("double -0") << QVariant(-0.0) << "0";
        // 1 shifted left by 40 is 1099511627776, too large for 32 bits, so a conversion by way of
        // int would fail this row.
        QTest::newRow("qint64") << QVariant(qint64(1) << 40) << "1099511627776";
        QTest::newRow("uint") << QVariant(15000u) << "15000";
        QTest::newRow("text") << QVariant(QStringLiteral("007")) << "007";
        QTest::newRow("empty text") << QVariant(QString()) << "";
    }
    void fieldText() {
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        QCOMPARE(HttpReqHandler::fieldText(value), expected);
    }

    void formBody_data() {
        QTest::addColumn<FormFields>("fields");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("plain") << FormFields{{"A", "x"}, {"B", 2}} << QByteArray("A=x&B=2");
        // An invalid QVariant means the field is absent: A and C vanish together with their
        // separators. B holds a valid, empty text and so keeps its name, which leaves "B=" with no
        // stray ampersand.
        QTest::newRow("absent left out")
            << FormFields{{"A", QVariant()}, {"B", ""}, {"C", QVariant()}} << QByteArray("B=");
        // The characters that structure a form body have to be escaped inside a value, or "b&c=d"
        // would be read as the start of a second field. The blank becomes %20, not the plus sign
        // that forms may also use, and a real plus becomes %2B.
        QTest::newRow("reserved") << FormFields{{"M", "a+b&c=d%e f"}}
                                  << QByteArray("M=a%2Bb%26c%3Dd%25e%20f");
        // Text is encoded as UTF-8 first and each byte is then escaped: ñ gives the two bytes C3
        // B1 and € the three bytes E2 82 AC.
        QTest::newRow("utf-8") << FormFields{{"M", QString::fromUtf8("ñ€")}}
                               << QByteArray("M=%C3%B1%E2%82%AC");
        QTest::newRow("nothing") << FormFields{} << QByteArray();
    }
    void formBody() {
        QFETCH(FormFields, fields);
        QFETCH(QByteArray, expected);
        QCOMPARE(HttpReqHandler::formBody(fields), expected);
    }

    // Awkward values arrive at the server exactly as they were given.
    void valuesArriveUnchanged_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("reserved") << "a+b&c=d%e;f?g#h/i\\j";
        QTest::newRow("blanks") << "  two  blanks\tand\nlines  ";
        QTest::newRow("non-ascii") << QString::fromUtf8("São Paulo ñ € 日本 😀");
        QTest::newRow("markup") << "<a href=\"http://x.example/?a=1&b=2\" target=\"blank\">x</a>";
        // Text that already looks escaped must have its percent signs escaped again, so that the
        // server decodes it back to these characters and not to a plus sign and a blank.
        QTest::newRow("percent escapes") << "%2B%20%";
        QTest::newRow("empty") << "";
    }
    void valuesArriveUnchanged() {
        QFETCH(QString, value);
        // The outcome is dropped because the test looks only at what the server received. The
        // second field proves that an awkward first value does not spill over into its neighbour,
        // and that the order of the fields is kept.
        post(usersUrl(), {{"MESSAGE", value}, {"ID", 5}});
        QVERIFY(m_server->waitForRequest(QStringLiteral("users.php")));
        const auto request = m_server->lastRequest(QStringLiteral("users.php"));
        QCOMPARE(request.fieldNames(), QStringList({"MESSAGE", "ID"}));
        QCOMPARE(request.field("MESSAGE"), value);
        QCOMPARE(request.field("ID"), QStringLiteral("5"));
    }

    // A request without its address, method or a handler is never sent.
    void missingArgumentSendsNothing_data() {
        QTest::addColumn<int>("missing");
        QTest::newRow("url") << 0;
        QTest::newRow("method") << 1;
        QTest::newRow("result handler") << 2;
        QTest::newRow("fault handler") << 3;
    }
    void missingArgumentSendsNothing() {
        QFETCH(int, missing);
        bool called = false;
        ResultHandler onResult = [&called](const XmlEntry &) { called = true; };
        FaultHandler onFault = [&called](const QString &) { called = true; };
        // Each row blanks exactly one of the four arguments; nullptr stands for a handler that was
        // not given. The other handler, where there is one, must stay silent too, which the shared
        // flag checks.
        HttpReqHandler().invokeHttpService(
            missing == 0 ? QString() : usersUrl(), missing == 1 ? QString() : Constants::HTTP_POST,
            {{"ACTION", "x"}}, missing == 2 ? nullptr : onResult, missing == 3 ? nullptr : onFault);
        // A request sent after it is the only one to arrive.
        const auto marker = post(m_server->url() + QStringLiteral("services/login.php"));
        QVERIFY(m_server->waitForRequest(QStringLiteral("login.php")));
        settle(*marker);
        // Gives a stray request time to arrive late. After that the count of 1 can only be the
        // marker, since its arrival was checked above.
        QTest::qWait(50);
        QCOMPARE(m_server->requests().size(), 1);
        QVERIFY(!called);
    }

    // Replies that reach the result handler.
    void results_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("firstChildText");
        QTest::newRow("empty") << QByteArray() << ""
                               << "";
        QTest::newRow("blank") << QByteArray(" \r\n\t \n") << ""
                               << "";
        QTest::newRow("bom only") << QByteArray("\xEF\xBB\xBF\n") << ""
                                  << "";
        QTest::newRow("document") << QByteArray("<?xml version=\"1.0\"?>\n<Users><a>1</a></Users>")
                                  << "Users"
                                  << "1";
        // Only the element a may count as a child. The comment, the instruction and the line
        // breaks around them add neither children nor text to r, and the text inside a loses its
        // outer white space but keeps its inner blank.
        QTest::newRow("trimmed, comments and instructions dropped")
            << QByteArray("<r>\n <!-- note --> <?pi x?>\n <a>\n  hi there \n</a></r>") << "r"
            << "hi there";
        QTest::newRow("cdata trimmed")
            << QByteArray("<r><a><![CDATA[  <b>x</b>  ]]></a></r>") << "r"
            << "<b>x</b>";
        QTest::newRow("namespaced")
            << QByteArray("<x:r xmlns:x=\"urn:x\"><x:a>v</x:a></x:r>") << "r"
            << "v";
        QTest::newRow("internal entity")
            << QByteArray("<!DOCTYPE r [<!ENTITY e \"hello\">]><r><a>&e;</a></r>") << "r"
            << "hello";
        // An external entity is never fetched: it expands to nothing.
        QTest::newRow("external entity")
            << QByteArray(
                   "<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><r><a>x&e;</a></r>")
            << "r"
            << "x";
    }
    void results() {
        QFETCH(QByteArray, body);
        QFETCH(QString, root);
        QFETCH(QString, firstChildText);
        // Queued before the request goes out, so that the answer is in place when the server
        // receives it.
        m_server->queueReply(QStringLiteral("users.php"), RecordingServer::Reply::xml(body));
        const auto outcome = post(usersUrl());
        settle(*outcome);
        QCOMPARE(outcome->fault, QString());
        QCOMPARE(outcome->results, 1);
        const XmlEntry &top = outcome->reply;
        QCOMPARE(top.localName(), root);
        // A body with no content is a valid result, delivered as a null entry. There are no
        // children to look at then, so the remaining checks are skipped.
        if (root.isEmpty()) {
            QVERIFY(top.isNull());
            return;
        }
        QCOMPARE(top.text(), QString());
        QCOMPARE(top.children().size(), 1);
        QCOMPARE(top.children().at(0).text(), firstChildText);
    }

    // Replies that reach the fault handler, with a description.
    void faults_data() {
        QTest::addColumn<RecordingServer::Reply>("reply");
        QTest::addColumn<QString>("expected");
        QTest::newRow("malformed") << RecordingServer::Reply::xml("<a><b></a>") << "well-formed";
        // Status 200 is not enough: a body that does not parse as XML goes to the fault handler.
        QTest::newRow("text") << RecordingServer::Reply::plain(200, "OK then") << "well-formed";
        QTest::newRow("truncated")
            << RecordingServer::Reply::xml("<Users><User ID=\"1\">") << "well-formed";
        QTest::newRow("undeclared entity")
            << RecordingServer::Reply::xml("<r>&nope;</r>") << "well-formed";
        // The body would parse, so it is the status that makes this a fault. The description has
        // to name the HTTP error.
        QTest::newRow("500") << RecordingServer::Reply::plain(500, "<r/>")
                             << "Internal Server Error";
        QTest::newRow("404") << RecordingServer::Reply::plain(404) << "Not Found";
        QTest::newRow("dropped") << RecordingServer::Reply::dropConnection() << "";
        QTest::newRow("dropped later")
            << RecordingServer::Reply::dropConnection().withDelay(100) << "";

        // Each entity is made of ten copies of the one before it, so l9 stands for 10^9 copies of
        // "lol", about 3 GB of text from a body of less than 1 KB. The parser must give up before
        // expanding it, and the size limit on replies cannot help because the body itself is
        // small.
        QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY l0 \"lol\">";
        for (int i = 1; i <= 9; ++i) {
            laughs += "<!ENTITY l" + QByteArray::number(i) + " \"";
            for (int k = 0; k < 10; ++k)
                laughs += "&l" + QByteArray::number(i - 1) + ';';
            laughs += "\">";
        }
        laughs += "]><l>&l9;</l>";
        QTest::newRow("entity expansion") << RecordingServer::Reply::xml(laughs) << "";

        // Well-formed XML, 100000 levels deep in about 700 KB. It must be refused for its depth
        // alone, which keeps code that walks the tree recursively from running out of stack.
        QByteArray deep;
        for (int i = 0; i < 100000; ++i)
            deep += "<a>";
        for (int i = 0; i < 100000; ++i)
            deep += "</a>";
        QTest::newRow("deep nesting") << RecordingServer::Reply::xml(deep) << "nested too deeply";

        // The tags add 3 and 4 bytes to the filler, so the body is just 7 bytes over
        // MAX_REPLY_BYTES. Taking the constant from the class keeps this row at the edge if the
        // limit changes.
        QByteArray huge = "<r>" + QByteArray(HttpReqHandler::MAX_REPLY_BYTES, 'x') + "</r>";
        QTest::newRow("huge") << RecordingServer::Reply::xml(huge) << "too large";
    }
    void faults() {
        QFETCH(RecordingServer::Reply, reply);
        QFETCH(QString, expected);
        // As default: the HTTP client itself sends a request once more when the connection
        // closes before any answer.
        m_server->setDefaultReply(QStringLiteral("users.php"), reply);
        const auto outcome = post(usersUrl());
        settle(*outcome);
        QCOMPARE(outcome->faults, 1);
        QVERIFY(!outcome->fault.isEmpty());
        // The expected value is a fragment to look for, not the whole message, so the wording
        // around it may change freely.
        QVERIFY2(outcome->fault.contains(expected), qPrintable(outcome->fault));
    }

    // A reply nested as deep as real ones are is not refused.
    void ordinaryDepthIsAccepted() {
        QByteArray body;
        // Keeps the depth limit from being set too low: 40 levels must pass, while the 100000 of
        // the "deep nesting" row must not.
        for (int i = 0; i < 40; ++i)
            body += "<a>";
        body += "v";
        for (int i = 0; i < 40; ++i)
            body += "</a>";
        m_server->queueReply(QStringLiteral("users.php"), RecordingServer::Reply::xml(body));
        const auto outcome = post(usersUrl());
        settle(*outcome);
        QCOMPARE(outcome->results, 1);
    }

    // Lookups in replies: by local name in any namespace, or only without a namespace.
    void lookups_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("lookup");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // The default namespace covers the first Online, and the prefix puts the second one in
        // another. A lookup in any namespace therefore finds 2, and a lookup for elements without
        // a namespace finds 0.
        const QByteArray users = "<Users xmlns=\"urn:chat\" xmlns:x=\"urn:x\">"
                                 "<Online><User ID=\"1\" x:ID=\"9\"> Ann <language>es</language>"
                                 "</User></Online><x:Online><User ID=\"2\">Bob</User></x:Online>"
                                 "<Pending/></Users>";
        QTest::newRow("any ns, default namespace") << users << "children"
                                                   << "Online"
                                                   << "2";
        QTest::newRow("any ns, absent") << users << "children"
                                        << "Staff"
                                        << "0";
        QTest::newRow("no ns, default namespace") << users << "childrenNoNs"
                                                  << "Online"
                                                  << "0";
        // There is no default namespace here, so description has none while x:code has one. That
        // makes code visible to the ordinary lookup only, and description visible to the strict
        // one.
        const QByteArray login = "<r xmlns:x=\"urn:x\"><x:code>1</x:code><description> Wrong"
                                 " password </description></r>";
        QTest::newRow("no ns, prefixed is not it") << login << "childNoNs"
                                                   << "code"
                                                   << "<none>";
        QTest::newRow("any ns, prefixed is it") << login << "child"
                                                << "code"
                                                << "1";
        QTest::newRow("no ns, plain") << login << "childNoNs"
                                      << "description"
                                      << "Wrong password";
        QTest::newRow("no ns, several")
            << QByteArray("<r><Message>a</Message><x/><Message>b</Message>"
                          "<Message/></r>")
            << "childrenNoNs"
            << "Message"
            << "3";
        // The text of an element leaves out that of its children: the answer is "Ann", not
        // "Annes".
        QTest::newRow("own text only")
            << QByteArray("<r><User>Ann<language>es</language></User></r>") << "child"
            << "User"
            << "Ann";
        QTest::newRow("attribute")
            << QByteArray("<r xmlns:x=\"u\" ID=\"5\" x:ID=\"6\"/>") << "attribute"
            << "ID"
            << "5";
        // Unlike the ordinary element lookup, attribute lookup does not match by local name across
        // namespaces: x:ID is not accepted as ID.
        QTest::newRow("prefixed attribute is not it")
            << QByteArray("<r xmlns:x=\"u\" x:ID=\"6\"/>") << "attribute"
            << "ID"
            << "";
        QTest::newRow("absent attribute") << QByteArray("<r/>") << "attribute"
                                          << "User"
                                          << "";
        QTest::newRow("absent child") << QByteArray("<r/>") << "childText"
                                      << "code"
                                      << "";
    }
    void lookups() {
        QFETCH(QByteArray, xml);
        QFETCH(QString, lookup);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        XmlEntry root;
        QString error;
        QVERIFY2(HttpReqHandler::parseReply(xml, &root, &error), qPrintable(error));
        // Tells a missing element apart from one that is present without text, since text() alone
        // would not show the difference.
        const auto shown = [](const XmlEntry &e) {
            return e.isNull() ? QStringLiteral("<none>") : e.text();
        };
        using Match = XmlEntry::Match;
        QString actual;
        // The lookup column selects the call. Any name not listed in this chain ends up at
        // childText, so a new kind of lookup needs its own branch as well as its row.
        if (lookup == QLatin1String("child"))
            actual = shown(root.firstChild(name));
        else if (lookup == QLatin1String("childNoNs"))
            actual = shown(root.firstChild(name, Match::NoNamespace));
        else if (lookup == QLatin1String("children"))
            actual = QString::number(root.children(name).size());
        else if (lookup == QLatin1String("childrenNoNs"))
            actual = QString::number(root.children(name, Match::NoNamespace).size());
        else if (lookup == QLatin1String("attribute"))
            actual = root.attribute(name);
        else
            actual = root.childText(name);
        QCOMPARE(actual, expected);
    }

    // Elements the console adds itself (no namespace) are found by both kinds of lookup.
    void addedElementsAreFound() {
        // The reply has a default namespace, but the element added to User must not take it on. If
        // it did, the second lookup, limited to elements without a namespace, would miss it.
        XmlEntry root;
        QString error;
        QVERIFY(HttpReqHandler::parseReply("<Users xmlns=\"urn:chat\"><User ID=\"1\"/></Users>",
                                           &root, &error));
        XmlEntry user = root.firstChild(u"User");
        QVERIFY(user.setChildText(u"newMsgArrived", QStringLiteral("true")));
        QCOMPARE(user.childText(u"newMsgArrived"), QStringLiteral("true"));
        QCOMPARE(user.childText(u"newMsgArrived", XmlEntry::Match::NoNamespace),
                 QStringLiteral("true"));
    }

    void numbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("leading zeros") << "007" << 7.0;
        QTest::newRow("blanks") << " 12 " << 12.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("negative") << "-1" << -1.0;
        QTest::newRow("fraction") << "1.5" << 1.5;
        QTest::newRow("words") << "abc" << 0.0;
        // Qt's own conversion accepts "nan" and "inf" as numbers. number() must turn them into 0
        // like any other unusable text, so that callers always get a finite value.
        QTest::newRow("not a number") << "nan" << 0.0;
        QTest::newRow("infinite") << "inf" << 0.0;
        QTest::newRow("big id") << "9876543210" << 9876543210.0;
    }
    void numbers() {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(SessionEntry::number(text), expected);
    }

    void connectionRefused() {
        // Port 0 lets the system pick a free port. Once the listener is closed nothing accepts
        // connections there, which gives a refusal without relying on a fixed port number.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closed.serverPort();
        closed.close();
        const auto outcome =
            post(QStringLiteral("http://127.0.0.1:%1/services/users.php").arg(port));
        settle(*outcome);
        QCOMPARE(outcome->faults, 1);
        QVERIFY(outcome->fault.contains(QStringLiteral("refused"), Qt::CaseInsensitive));
    }

    void addressThatIsNoWebServer_data() {
        QTest::addColumn<QString>("url");
        // QNetworkAccessManager also knows the file, qrc and data schemes, so these have to be
        // refused explicitly. The data row even carries well-formed XML, which would otherwise
        // look like a proper result.
        QTest::newRow("file") << "file:///etc/services/users.php";
        QTest::newRow("qrc") << "qrc:/qt/qml/Convolo/services/users.php";
        QTest::newRow("data") << "data:text/xml,<r/>";
        QTest::newRow("no scheme") << "h.example/services/users.php";
        QTest::newRow("no host") << "http:///services/users.php";
    }
    void addressThatIsNoWebServer() {
        QFETCH(QString, url);
        const auto outcome = post(url);
        // Callers may rely on the fault handler running later from the event loop, even when the
        // address is refused at once, so they can finish their own work after the call first.
        QVERIFY(!outcome->done()); // never inside the call
        settle(*outcome);
        QCOMPARE(outcome->faults, 1);
    }

    // A server that never answers ends in the fault handler after the time-out.
    void neverAnswers() {
        // Short enough to expire well within the wait in settle(). The check 100 ms after the
        // request arrived then falls before the time-out and shows that the fault was not reported
        // early.
        HttpReqHandler::setTransferTimeout(300);
        m_server->queueReply(QStringLiteral("chat.php"), RecordingServer::Reply::neverAnswer());
        const auto outcome = post(m_server->url() + QStringLiteral("services/chat.php"));
        QVERIFY(m_server->waitForRequest(QStringLiteral("chat.php")));
        QTest::qWait(100);
        QVERIFY(!outcome->done());
        settle(*outcome);
        QCOMPARE(outcome->faults, 1);
        QVERIFY2(outcome->fault.contains(QStringLiteral("in time")), qPrintable(outcome->fault));
    }

    // A slow answer within the time-out is a result.
    void slowAnswerWithinTimeOut() {
        HttpReqHandler::setTransferTimeout(2000);
        // The 300 ms delay is well under the 2000 ms limit, which leaves room for a slow machine.
        m_server->queueReply(QStringLiteral("users.php"),
                             RecordingServer::Reply::xml("<r/>").withDelay(300));
        const auto outcome = post(usersUrl());
        settle(*outcome);
        QCOMPARE(outcome->results, 1);
    }

    // Cookies the server sets come back with later requests; none of our own are added.
    void cookiesSentBack() {
        m_server->queueReply(QStringLiteral("login.php"),
                             RecordingServer::Reply::xml("<r ID=\"1\"/>")
                                 .withHeader("Set-Cookie", "PHPSESSID=abc123; Path=/")
                                 .withHeader("Set-Cookie", "lang=en; Path=/"));
        const auto login = post(m_server->url() + QStringLiteral("services/login.php"));
        settle(*login);
        // Only one login request was sent, so number 1 is the first. It went out before any cookie
        // had been set, so a cookie here would have been added by the client.
        QVERIFY(m_server->request(QStringLiteral("login.php"), 1).cookie().isEmpty());

        const auto users = post(usersUrl());
        settle(*users);
        const QByteArray cookie = m_server->lastRequest(QStringLiteral("users.php")).cookie();
        // Each cookie is looked for separately, so the order in which the client joins them in the
        // header does not matter.
        QVERIFY2(cookie.contains("PHPSESSID=abc123"), cookie.constData());
        QVERIFY2(cookie.contains("lang=en"), cookie.constData());
    }

    // Replies are handled as they arrive, not in the order the requests went out.
    void repliesInArrivalOrder() {
        // Replies are handed out in the order requests arrive, so the first request gets the slow
        // one and the second the fast one.
        m_server->queueReply(QStringLiteral("users.php"),
                             RecordingServer::Reply::xml("<slow/>").withDelay(400));
        m_server->queueReply(QStringLiteral("users.php"), RecordingServer::Reply::xml("<fast/>"));
        QStringList order;
        // The list is captured by reference, so both replies have to be in before the slot ends. A
        // fault adds nothing to it, which would make the wait below time out and fail the test.
        const auto record = [&order](const XmlEntry &reply) { order.append(reply.localName()); };
        const auto ignore = [](const QString &) {};
        HttpReqHandler().invokeHttpService(usersUrl(), Constants::HTTP_POST, {{"N", 1}}, record,
                                           ignore);
        // The two requests may travel on separate connections. Without this wait the second could
        // reach the server first and take the slow reply, which would reverse the expected order.
        QVERIFY(m_server->waitForRequest(QStringLiteral("users.php"), 1));
        HttpReqHandler().invokeHttpService(usersUrl(), Constants::HTTP_POST, {{"N", 2}}, record,
                                           ignore);
        QTRY_COMPARE_WITH_TIMEOUT(order.size(), 2, 10000);
        QCOMPARE(order, QStringList({"fast", "slow"}));
    }
};

// Supplies main(), which runs the private slots as tests. Because the class with Q_OBJECT is
// defined in a .cpp file, its meta-object code has to be included after the class, as the next
// line does.
QTEST_MAIN(TestExchange)
#include "tst_exchange.moc"
