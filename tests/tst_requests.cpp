#include "ChatTimer.h"
#include "Constants.h"
#include "ConvoloManager.h"
#include "ConvoloMobile.h"
#include "DBManager.h"
#include "DeviceInfo.h"
#include "HttpReqHandler.h"
#include "MD5.h"
#include "RecordingServer.h"
#include "SessionsViewEntry.h"
#include "TestEnv.h"
#include "UserSettings.h"
#include "Utility.h"
#include "support/ReplyEntries.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using Fields = QMap<QString, QString>;
using Send = std::function<void()>;
// Lets a closure be a column of test data, since addColumn<Send> and QFETCH go through Qt's
// meta-type system. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Send)

namespace {
// A device with fixed answers except for the manufacturer, the text that the login rows vary to
// get a different DEVICE field.
class TestDevice : public DeviceInfo {
public:
    explicit TestDevice(QString manufacturer)
        : m_manufacturer(std::move(manufacturer)) {}
    int densityClass() const override { return 160; }
    QString platformId() const override { return QStringLiteral("LNX"); }
    QString manufacturer() const override { return m_manufacturer; }
    bool isPortrait() const override { return true; }
    QSize screenResolution() const override { return {480, 800}; }

private:
    QString m_manufacturer;
};

// The rows expect its MD5::encrypt digest in the PASSWORD field, never this text. The space and
// the ä make the digest depend on more than plain ASCII letters.
const QString kPassword = QStringLiteral("s3cret pässword");

// A visitor entry and a session entry as the server's replies carry them.
XmlEntry entry(const QString &xml) {
    return ReplyEntries::one(xml.toUtf8());
}
} // namespace

// Every request kind, field for field, as the server receives it.
class TestRequests : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RecordingServer> m_server;
    // Owned by this class; HttpReqHandler is only lent the pointer, so cleanup() takes it back
    // before deleting the manager.
    QNetworkAccessManager *m_manager = nullptr;

    // Must run after init(), whose reset would discard these settings, and before the request is
    // built. The operator ID 42 set here is the OPERATORID most rows expect.
    void signedIn(const QString &manufacturer, const QString &token, const QString &language) {
        UserSettings *s = ConvoloManager::userSettings();
        s->setServerURL(m_server->url());
        s->setServerPath(QStringLiteral("chat/"));
        s->setUsername(QStringLiteral("ann@example.com"));
        s->setPassword(kPassword);
        // The & and the spaces would split or alter the ACCOUNT field if the form were not encoded
        // properly.
        s->setAccountName(QStringLiteral("acme & co"));
        s->setSelectedLanguageCode(language);
        ConvoloManager::getInstance()->setOperatorId(42);
        Platform platform;
        platform.device = std::make_shared<TestDevice>(manufacturer);
        ConvoloMobile::instance()->setPlatform(std::move(platform));
        Constants::DEVICE_TOKEN_ID = token;
    }

private slots:
    // Qt Test runs this before every row, so no setting, token or recorded request carries over
    // from one row to the next.
    void init() {
        TestEnv::resetSingletons();
        m_dir = std::make_unique<QTemporaryDir>();
        // Points the database at a directory made for this row, so that stored data from an
        // earlier run cannot influence it.
        DBManager::getInstance()->setDatabaseDirectory(m_dir->path());
        m_manager = new QNetworkAccessManager;
        HttpReqHandler::setNetworkAccessManager(m_manager);
        m_server = std::make_unique<RecordingServer>();
        // A refused login: its reply starts nothing else that would reach the server.
        m_server->setDefaultReply(
            QStringLiteral("login.php"),
            RecordingServer::Reply::xml(
                "<login><code>1</code><description>no</description></login>"));
    }
    // Runs after every row, also after a failed one. The handler's pointer is cleared before the
    // manager is deleted, so it never points at a dead object. The temporary directory stays until
    // the next init() replaces it, by which time the singletons have been reset.
    void cleanup() {
        m_server.reset();
        HttpReqHandler::setNetworkAccessManager(nullptr);
        delete m_manager;
        m_manager = nullptr;
        Constants::DEVICE_TOKEN_ID.clear();
        TestEnv::resetSingletons();
    }

    void fieldsOnTheWire_data() {
        QTest::addColumn<QString>("manufacturer");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("language");
        QTest::addColumn<Send>("send");
        QTest::addColumn<QString>("script");
        QTest::addColumn<Fields>("expected");

        const QString digest = MD5::encrypt(kPassword);
        const QString user = QStringLiteral("ann@example.com");
        const QString account = QStringLiteral("acme & co");
        const QString desktop = QStringLiteral("Linux");
        const Fields login{{"USERNAME", user},
                           {"PASSWORD", digest},
                           {"SERVER", "@server"},
                           {"ACCOUNT", account},
                           {"LANGUAGE", "en"}};

        QTest::newRow("login, desktop, no token")
            << desktop << ""
            << "es" << Send(&Utility::sendLoginRequest) << "login.php" << login;
        Fields android = login;
        android.insert("DEVICE", "Android");
        android.insert("DEVICE_ID", "tok-123");
        QTest::newRow("login, android, token")
            << "Google Android 14"
            << "tok-123"
            << "pt" << Send(&Utility::sendLoginRequest) << "login.php" << android;
        Fields ios = login;
        ios.insert("DEVICE", "IOS");
        QTest::newRow("login, ios, no token")
            << "Apple iOS"
            << ""
            << "en" << Send(&Utility::sendLoginRequest) << "login.php" << ios;
        Fields both = login;
        both.insert("DEVICE", "Android");
        QTest::newRow("login, ios and android")
            << "bios android"
            << ""
            << "en" << Send(&Utility::sendLoginRequest) << "login.php" << both;

        const auto users = [](const QString &action) {
            return Fields{{"ACTION", action}, {"ID", ""}, {"TRANSFER", ""}, {"OPERATORID", "42"}};
        };
        const QList<QPair<const char *, QString>> actions{
            {"users poll", QString()},
            {"online", Constants::SERVER_SERVICE_USERS_ACTION_ONLINE},
            {"offline", Constants::SERVER_SERVICE_USERS_ACTION_OFFLINE},
            {"invisible", Constants::SERVER_SERVICE_USERS_ACTION_INVISIBLE},
            {"back soon", Constants::SERVER_SERVICE_USERS_ACTION_COME_BACK_SOON},
            {"away", Constants::SERVER_SERVICE_USERS_ACTION_AWAY},
        };
        for (const auto &[name, action] : actions) {
            QTest::newRow(name) << desktop << ""
                                << "en" << Send([action] { Utility::sendUsersRequest(action); })
                                << "users.php" << users(action);
        }
        QTest::newRow("users poll, empty action")
            << desktop << ""
            << "en" << Send([] { Utility::sendUsersRequest(QStringLiteral("")); }) << "users.php"
            << users("");

        QTest::newRow("visitor tracking")
            << desktop << ""
            << "pt" << Send(&Utility::sendVisitorsTrackingRequest) << "visitors.php"
            << Fields{{"ACTION", ""},      {"REQUEST", ""},    {"RECORD", "0"},
                      {"DATETIME", ""},    {"LANGUAGE", "pt"}, {"OPERATORID", "42"},
                      {"DATA", "standard"}};

        // The visitor row fills these; the visitor ID is read as a number.
        const auto visitorFields = [](const QString &action) {
            const XmlEntry visitor = entry(QStringLiteral("<Visitor ID=\"007\" Active=\"1\"/>"));
            UserSettings *s = ConvoloManager::userSettings();
            return FormFields{
                {"USERNAME", s->username()},
                {"PASSWORD", MD5::encrypt(s->password())},
                {"ACTION", action},
                {"REQUEST", SessionEntry::number(visitor.attribute(u"ID"))},
                {"RECORD", 0},
                {"DATETIME", ""},
                {"ACCOUNT", s->accountName()},
                {"OPERATORID", ConvoloManager::getInstance()->operatorId()},
            };
        };
        const Fields invite{{"USERNAME", user},   {"PASSWORD", digest}, {"ACTION", "Initiate"},
                            {"REQUEST", "7"},     {"RECORD", "0"},      {"DATETIME", ""},
                            {"ACCOUNT", account}, {"OPERATORID", "42"}};
        QTest::newRow("invite visitor")
            << desktop << ""
            << "en" << Send([visitorFields] {
                   Utility::sendInvitationToAllRequest(visitorFields(QStringLiteral("Initiate")));
               })
            << "visitors.php" << invite;

        const QString awkward = QString::fromUtf8("  a+b & c=d 100% ñ 😀 ");
        Fields pmessage = invite;
        pmessage.insert("ACTION", "pmessage");
        pmessage.insert("PMESSAGE", awkward);
        QTest::newRow("private message")
            << desktop << ""
            << "en" << Send([visitorFields, awkward] {
                   FormFields f = visitorFields(QStringLiteral("pmessage"));
                   f.append({"PMESSAGE", awkward});
                   Utility::sendMessageToThisUserRequest(f);
               })
            << "visitors.php" << pmessage;

        QTest::newRow("accept, id as its text")
            << desktop << ""
            << "en" << Send([] {
                   Utility::sendUserAcceptRequest(
                       entry(QStringLiteral("<User ID=\"0012\" id_service=\"3\">Bob</User>")));
               })
            << "users.php"
            << Fields{{"USERNAME", user}, {"PASSWORD", digest}, {"ACTION", "Accept"},
                      {"TRANSFER", ""},   {"ID", "0012"},       {"STAFF", "0"},
                      {"MESSAGE", "0"},   {"ACCOUNT", account}, {"OPERATORID", "42"}};

        QTest::newRow("transfer") << desktop << ""
                                  << "en" << Send([] {
                                         UserSettings *s = ConvoloManager::userSettings();
                                         Utility::sendUserTransferRequest({
                                             {"USERNAME", s->username()},
                                             {"PASSWORD", MD5::encrypt(s->password())},
                                             {"ACTION", "Transfer"},
                                             {"TRANSFER", "9"},
                                             {"ID", "12"},
                                             {"STAFF", 0},
                                             {"MESSAGE", 0},
                                             {"IDSERVICE", ""},
                                             {"ACCOUNT", s->accountName()},
                                             {"OPERATORID",
                                              ConvoloManager::getInstance()->operatorId()},
                                         });
                                     })
                                  << "users.php"
                                  << Fields{{"USERNAME", user},     {"PASSWORD", digest},
                                            {"ACTION", "Transfer"}, {"TRANSFER", "9"},
                                            {"ID", "12"},           {"STAFF", "0"},
                                            {"MESSAGE", "0"},       {"IDSERVICE", ""},
                                            {"ACCOUNT", account},   {"OPERATORID", "42"}};

        const QString link = QStringLiteral("<a href=\"http://x.example/?a=1&b=2\" "
                                            "target=\"blank\">50% off + more</a>");
        QTest::newRow("chat message, link")
            << desktop << ""
            << "en" << Send([link] {
                   Utility::sendChatRequest({{"ID", 12.0},
                                             {"MESSAGE", link},
                                             {"STAFF", 0},
                                             {"TYPE", Constants::MSG_TYPE_SEND_LINK},
                                             {"NAME", ""},
                                             {"CONTENT", ""},
                                             {"OPERATORID", -1}});
               })
            << "send.php"
            << Fields{{"ID", "12"}, {"MESSAGE", link}, {"STAFF", "0"},      {"TYPE", "6"},
                      {"NAME", ""}, {"CONTENT", ""},   {"OPERATORID", "-1"}};

        QTest::newRow("background chat poll, from its timer")
            << desktop << ""
            << "es" << Send([this] {
                   auto *timer = new ChatTimer(Constants::CHAT_TIMER_DEFAULT_INTERVAL, this);
                   timer->setChatSessionId(31);
                   timer->startTimer();
                   timer->stopTimer();
               })
            << "chat.php" << Fields{{"TYPING", "0"}, {"MESSAGE", "1"},     {"STAFF", "0"},
                                    {"ID", "31"},    {"OPERATORID", "es"}, {"DATA", "full"}};

        QTest::newRow("end chat") << desktop << ""
                                  << "en" << Send([] {
                                         Utility::sendTerminateChatSessionRequest({{"ID", 31.0}});
                                     })
                                  << "session.php" << Fields{{"ID", "31"}};
    }
    void fieldsOnTheWire() {
        QFETCH(QString, manufacturer);
        QFETCH(QString, token);
        QFETCH(QString, language);
        QFETCH(Send, send);
        QFETCH(QString, script);
        QFETCH(Fields, expected);
        signedIn(manufacturer, token, language);
        if (expected.value("SERVER") == QLatin1String("@server"))
            expected.insert("SERVER", m_server->url());

        // Unanswered, so that no reply handler sends anything of its own (the transfer reply
        // asks for the lists at once): what arrives is the builder's request alone.
        m_server->setDefaultReply(script, RecordingServer::Reply::neverAnswer());
        send();
        QVERIFY(m_server->waitForRequest(script));
        QTest::qWait(50);
        QCOMPARE(m_server->requests().size(), 1);
        const auto request = m_server->lastRequest(script);
        QCOMPARE(request.path, "/chat/services/" + script);
        QCOMPARE(request.fields, expected);
        QCOMPARE(request.fieldList.size(), expected.size()); // no name twice
    }

    // Only the poll and the five status actions go out.
    void unknownUsersActionSendsNothing_data() {
        // Each of these must be turned down by an exact comparison: case matters, and a single
        // space is not the empty action that means a poll.
        QTest::addColumn<QString>("action");
        QTest::newRow("busy") << "Busy";
        QTest::newRow("lower case") << "online";
        QTest::newRow("blank") << " ";
        // The action for this status has a different spelling, the one in Constants, so the plain
        // word must not get through.
        QTest::newRow("invisible by name") << "Invisible";
    }
    void unknownUsersActionSendsNothing() {
        QFETCH(QString, action);
        signedIn(QStringLiteral("Linux"), QString(), QStringLiteral("en"));
        // A request that is not sent cannot be waited for, so the visitors request after it serves
        // as the sign that traffic is getting through. The short wait that follows covers the case
        // where the two arrive in the other order.
        Utility::sendUsersRequest(action);
        Utility::sendVisitorsTrackingRequest(); // a marker that does arrive
        QVERIFY(m_server->waitForRequest(QStringLiteral("visitors.php")));
        QTest::qWait(50);
        QCOMPARE(m_server->requestCount(QStringLiteral("users.php")), 0);
    }

    // The settings are read when the request is built.
    void changedServerAppliesToTheNextRequest() {
        signedIn(QStringLiteral("Linux"), QString(), QStringLiteral("en"));
        // A second server at an address of its own, so that where each request lands shows which
        // settings it was built with.
        RecordingServer other;
        // This request is still pending when the settings change, as the test has not yet let
        // events run. It must reach the first server all the same.
        Utility::sendUsersRequest();
        ConvoloManager::userSettings()->setServerURL(other.url());
        ConvoloManager::userSettings()->setServerPath(QStringLiteral("x/"));
        Utility::sendUsersRequest();
        QVERIFY(m_server->waitForRequest(QStringLiteral("users.php")));
        QVERIFY(other.waitForRequest(QStringLiteral("users.php")));
        // The path has to change along with the address: "x/" replaces the "chat/" of signedIn().
        QCOMPARE(other.lastRequest(QStringLiteral("users.php")).path,
                 QStringLiteral("/x/services/users.php"));
    }
};

// Creates the application object before the tests run; the network manager and the waits need its
// event loop. The .moc include brings in the meta-object code, which a Q_OBJECT class defined in a
// .cpp file requires.
QTEST_MAIN(TestRequests)
#include "tst_requests.moc"
