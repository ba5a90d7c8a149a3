#include "ChatTimer.h"
#include "Constants.h"
#include "ConvoloManager.h"
#include "ConvoloMobile.h"
#include "CustomCallout.h"
#include "DBManager.h"
#include "DashboardView.h"
#include "FakeCredentialStore.h"
#include "HttpReqHandler.h"
#include "Platform.h"
#include "RecordingServer.h"
#include "SignInView.h"
#include "TestEnv.h"
#include "UserSettings.h"
#include "UsersManager.h"
#include "Utility.h"
#include "VisitorTrackingManager.h"
#include "XMLList.h"
#include "support/ReplyEntries.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

// Every request kind against a server that fails in every way we know of. For each: the
// request ends in its fault handler, the window's event loop keeps turning meanwhile, the polls
// go on, the first request after the server is well again is answered and applied, and no chat
// timer is left waiting for a poll.
class TestNetworkFaults : public QObject {
    Q_OBJECT

public:
    // The names end up in the row names through QMetaEnum. A new value needs an entry in the list
    // of the data function and a case in breakServer() that either sets a reply or returns, since
    // the loop at the end there dereferences the optional.
    enum class Fault {
        Refused,
        ResetMidBody,
        NeverAnswers,
        NotFound,
        ServerError,
        Redirect,
        Truncated,
        Huge,
        DeepNesting,
        EntityBomb,
        NotUtf8,
    };
    Q_ENUM(Fault)

    enum class Kind {
        Login,
        StatusOnline,
        StatusOffline,
        StatusInvisible,
        StatusComeBackSoon,
        StatusAway,
        UsersPoll,
        VisitorTracking,
        Invite,
        PrivateMessage,
        Accept,
        Transfer,
        ChatMessage,
        ChatPollBackground,
        EndChat,
    };
    // The data function walks this enum by its meta-object, so a new kind gets its rows without
    // being listed there. It does need a place in scriptOf(), where the default is users.php, in
    // actionOf(), and in either sendOnce() or isPoll() with startPoll().
    Q_ENUM(Kind)

private:
    static constexpr int kPollInterval = 100;
    static constexpr int kTransferTimeout = 400;
    static constexpr int kHangBound = 5000;
    // Has to agree with the ID of Carla in usersReply(), the User attribute in chatReply() and the
    // entry parsed in init(); it is also the key of the held chat's timer.
    static constexpr qint64 kChat = 31;

    // One request as the exchange reported it.
    struct Exchange {
        // Ties the end of a request to its start. Comparisons with "greater than" take it for
        // granted that later requests get higher numbers.
        quint64 serial = 0;
        QString script;
        QString action; // the ACTION field; empty when absent
        // Three states: empty while the request is open, true once it ended in a fault, false once
        // it ended in a result.
        std::optional<bool> fault;
        QString description;
    };

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RecordingServer> m_server;
    QNetworkAccessManager *m_manager = nullptr;
    QList<Exchange> m_exchanges;
    XmlEntry m_held; // the chat the operator holds, as an earlier users reply listed it

    // The event loop's heartbeat: a 10 ms timer and the longest gap between two of its ticks.
    QTimer m_ticker;
    // Restarted on each tick, so its reading at a tick is the gap since the one before. With a
    // free loop that is about 10 ms; a handler that blocks for 300 ms shows up as a gap of roughly
    // 300.
    QElapsedTimer m_sinceTick;
    qint64 m_longestStall = 0;
    int m_ticks = 0;

    // The counts matter to checkResultHandled(): two staff entries, one pending, one online. The
    // length of the closing tag matters to the ResetMidBody case.
    static QByteArray usersReply() {
        return "<Users><Staff><User ID=\"7\">Ann</User><User ID=\"8\">Bo</User></Staff>"
               "<Pending><User ID=\"40\">Waiting visitor</User></Pending>"
               "<Online><User ID=\"31\" id_service=\"1\">Carla<language>pt</language></User>"
               "</Online></Users>";
    }
    // The 75 seconds on the page are what the check of the formatted time, 00:01:15, is derived
    // from. There is no state attribute here, so finding one later shows that the app added it.
    static QByteArray visitorsReply() {
        return "<Visitors><Visitor ID=\"900\" Active=\"\"><TimeOnPage>75</TimeOnPage>"
               "<TimeOnSite>3661</TimeOnSite><CurrentPageTitle>Pricing</CurrentPageTitle>"
               "</Visitor></Visitors>";
    }
    // The ID of 5 differs from the 1 the timer starts with, which is how the check sees that the
    // reply was applied.
    static QByteArray chatReply() {
        return "<Messages User=\"31\" ID=\"5\"><Message Username=\"Carla\" messageType=\"1\">"
               "Hello?</Message></Messages>";
    }

    static QString scriptOf(Kind kind) {
        switch (kind) {
        case Kind::Login:
            return QStringLiteral("login.php");
        case Kind::VisitorTracking:
        case Kind::Invite:
        case Kind::PrivateMessage:
            return QStringLiteral("visitors.php");
        case Kind::ChatMessage:
            return QStringLiteral("send.php");
        case Kind::ChatPollBackground:
            return QStringLiteral("chat.php");
        case Kind::EndChat:
            return QStringLiteral("session.php");
        default:
            return QStringLiteral("users.php");
        }
    }
    // The ACTION a request of the kind carries (users and visitors scripts); none elsewhere.
    static std::optional<QString> actionOf(Kind kind) {
        // Three outcomes: a text must equal the ACTION sent, an empty text means the request must
        // carry no ACTION, and nullopt means the action is not compared. The empty text is what
        // tells the users poll from a status change or an Accept, which go to the same users.php.
        switch (kind) {
        case Kind::StatusOnline:
            return Constants::SERVER_SERVICE_USERS_ACTION_ONLINE;
        case Kind::StatusOffline:
            return Constants::SERVER_SERVICE_USERS_ACTION_OFFLINE;
        case Kind::StatusInvisible:
            return Constants::SERVER_SERVICE_USERS_ACTION_INVISIBLE;
        case Kind::StatusComeBackSoon:
            return Constants::SERVER_SERVICE_USERS_ACTION_COME_BACK_SOON;
        case Kind::StatusAway:
            return Constants::SERVER_SERVICE_USERS_ACTION_AWAY;
        case Kind::UsersPoll:
        case Kind::VisitorTracking:
            return QString();
        case Kind::Invite:
            return QStringLiteral("Initiate");
        case Kind::PrivateMessage:
            return QStringLiteral("pmessage");
        case Kind::Accept:
            return QStringLiteral("Accept");
        case Kind::Transfer:
            return QStringLiteral("Transfer");
        default:
            return std::nullopt;
        }
    }
    static bool isPoll(Kind kind) {
        return kind == Kind::UsersPoll || kind == Kind::VisitorTracking ||
               kind == Kind::ChatPollBackground;
    }
    static bool matches(const Exchange &e, Kind kind) {
        if (e.script != scriptOf(kind))
            return false;
        const auto action = actionOf(kind);
        return !action || e.action == *action;
    }

    // The bound is exclusive: passing the serial of a request leaves that request out. Returns
    // copies, so the result stays valid while the observer appends to m_exchanges.
    QList<Exchange> exchangesOf(Kind kind, quint64 after = 0) const {
        QList<Exchange> out;
        for (const Exchange &e : m_exchanges) {
            if (e.serial > after && matches(e, kind))
                out.append(e);
        }
        return out;
    }
    // Counts faults and results alike; open requests are left out. Callers use it to wait for an
    // end and then look at the outcome separately.
    int endedOf(Kind kind, quint64 after = 0) const {
        int n = 0;
        for (const Exchange &e : exchangesOf(kind, after))
            n += e.fault.has_value() ? 1 : 0;
        return n;
    }
    bool anyOutstanding() const {
        for (const Exchange &e : m_exchanges) {
            if (!e.fault.has_value())
                return true;
        }
        return false;
    }
    // Taken as a mark just before an action, so that whatever is sent afterwards can be picked out
    // by its serial. Gives 0 when nothing has been sent yet.
    quint64 lastSerial() const { return m_exchanges.isEmpty() ? 0 : m_exchanges.last().serial; }

    ChatTimer *heldChatTimer() const {
        return ConvoloMobile::instance()->chatTimersDictionary().value(kChat);
    }
    XmlEntry heldEntry() const { return m_held.children().value(0).children().value(0); }

    // Sends one request of a kind that is not a poll.
    void sendOnce(Kind kind) {
        const QString digest = QStringLiteral("digest");
        switch (kind) {
        case Kind::Login:
            Utility::sendLoginRequest();
            break;
        case Kind::StatusOnline:
        case Kind::StatusOffline:
        case Kind::StatusInvisible:
        case Kind::StatusComeBackSoon:
        case Kind::StatusAway:
            Utility::sendUsersRequest(*actionOf(kind));
            break;
        case Kind::Invite:
            Utility::sendInvitationToAllRequest({{QStringLiteral("ACTION"), *actionOf(kind)},
                                                 {QStringLiteral("REQUEST"), 900.0},
                                                 {QStringLiteral("OPERATORID"), 7}});
            break;
        case Kind::PrivateMessage:
            Utility::sendMessageToThisUserRequest({{QStringLiteral("ACTION"), *actionOf(kind)},
                                                   {QStringLiteral("REQUEST"), 900.0},
                                                   {QStringLiteral("PMESSAGE"), "Hello"}});
            break;
        case Kind::Accept: {
            Utility::sendUserAcceptRequest(
                ReplyEntries::one("<User ID=\"40\">Waiting visitor</User>"));
            break;
        }
        case Kind::Transfer:
            Utility::sendUserTransferRequest({{QStringLiteral("ACTION"), *actionOf(kind)},
                                              {QStringLiteral("TRANSFER"), "8"},
                                              {QStringLiteral("ID"), "31"},
                                              {QStringLiteral("IDSERVICE"), "1"}});
            break;
        case Kind::ChatMessage:
            Utility::sendChatRequest({{QStringLiteral("ID"), double(kChat)},
                                      {QStringLiteral("MESSAGE"), "Hi"},
                                      {QStringLiteral("TYPE"), Constants::MSG_TYPE_TEXT}});
            break;
        case Kind::EndChat:
            Utility::sendTerminateChatSessionRequest({{QStringLiteral("ID"), double(kChat)}});
            break;
        default:
            QFAIL("not a one-shot kind");
        }
    }

    void startPoll(Kind kind) {
        switch (kind) {
        case Kind::UsersPoll:
            break; // always running, as the witness that polling goes on
        case Kind::VisitorTracking:
            VisitorTrackingManager::getInstance()->startVisitorTracking();
            break;
        case Kind::ChatPollBackground:
            heldChatTimer()->startTimer();
            break;
        default:
            QFAIL("not a poll");
        }
    }

    // Stops the timers that send polls. A request already on its way is not waited for here, which
    // is why the test body waits for open exchanges after this call.
    void stopEverything() {
        UsersManager::getInstance()->stopUserTimer();
        VisitorTrackingManager::getInstance()->stopVisitorTracking();
        for (ChatTimer *timer : ConvoloMobile::instance()->chatTimersDictionary())
            timer->stopTimer();
    }

    // What a broken server answers, for every script.
    void breakServer(Fault fault) {
        // Stays empty for Refused, which returns early because a server that is gone has no reply
        // to set.
        std::optional<RecordingServer::Reply> reply;
        switch (fault) {
        case Fault::Refused:
            m_server->goAway();
            return;
        // The last 8 bytes are the closing tag </Users>, so 64 KiB of blanks go in just before it.
        // The document would be well formed if it arrived whole; the reset alone makes it
        // unusable.
        case Fault::ResetMidBody: {
            QByteArray body = usersReply();
            body.insert(body.size() - 8, QByteArray(64 * 1024, ' '));
            reply = RecordingServer::Reply::resetMidBody(body);
            break;
        }
        // Nothing comes back, so the request ends by the transfer time-out set in init(), after
        // about 400 ms, with a description containing "in time".
        case Fault::NeverAnswers:
            reply = RecordingServer::Reply::neverAnswer();
            break;
        case Fault::NotFound:
            reply = RecordingServer::Reply::plain(404, "<html>Not here</html>");
            break;
        case Fault::ServerError:
            reply = RecordingServer::Reply::plain(500, "<b>Fatal error</b> on line 12");
            break;
        // The word "moved" in the target is looked for twice: the fault's description must contain
        // it, and no request path the server recorded may.
        case Fault::Redirect:
            reply = RecordingServer::Reply::redirect(m_server->url().toUtf8() +
                                                     "moved/services/users.php");
            break;
        case Fault::Truncated:
            reply = RecordingServer::Reply::truncated(usersReply(), usersReply().size() / 3);
            break;
        // 50 MiB of text inside well-formed XML, so size is what is wrong with it. Static, because
        // the block is needed again for each request kind and need be built just once per run.
        case Fault::Huge: {
            static const QByteArray huge =
                "<Users>" + QByteArray(50 * 1024 * 1024, 'x') + "</Users>";
            reply = RecordingServer::Reply::xml(huge);
            break;
        }
        // 100000 levels, each opened and closed properly: about 700 KB, far below the size of the
        // Huge reply, so that the depth is what gets it refused and not the length.
        case Fault::DeepNesting: {
            static const QByteArray deep =
                QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000);
            reply = RecordingServer::Reply::xml(deep);
            break;
        }
        // Each entity is ten times the one before it. l0 is 3 characters, l1 is 30, and l9 would
        // be 3 times 10 to the 9th, some three billion characters, from a reply of well under a
        // kilobyte.
        case Fault::EntityBomb: {
            QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE Users [<!ENTITY l0 \"lol\">";
            for (int i = 1; i <= 9; ++i) {
                laughs += "<!ENTITY l" + QByteArray::number(i) + " \"";
                for (int k = 0; k < 10; ++k)
                    laughs += "&l" + QByteArray::number(i - 1) + ';';
                laughs += "\">";
            }
            laughs += "]><Users><Online><User ID=\"31\">&l9;</User></Online></Users>";
            reply = RecordingServer::Reply::xml(laughs);
            break;
        }
        // The declaration promises UTF-8 and the bytes break it: 0xE9 opens a three-byte sequence
        // but a blank follows, and 0xFF and 0xFE occur nowhere in UTF-8.
        case Fault::NotUtf8:
            reply = RecordingServer::Reply::xml("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                                "<Users><Online><User ID=\"31\">Caf\xe9 \xff\xfe"
                                                "</User></Online></Users>");
            break;
        }
        // The same reply goes to each script, so the users poll running beside the request under
        // test fails as well, and a reply meant for users.php also reaches the others.
        for (const QString &script : RecordingServer::scripts())
            m_server->setDefaultReply(script, *reply);
    }

    // The reset called here, through the arrow, is the server's own and clears the broken replies;
    // m_server.reset() in cleanup() is the pointer's and destroys the server. The replies are set
    // after it, as it would wipe them. send.php and session.php are given none, so ChatMessage and
    // EndChat count on what the server answers after a reset.
    void healServer() {
        m_server->reset();
        QVERIFY(m_server->comeBack());
        m_server->setDefaultReply(QStringLiteral("login.php"),
                                  RecordingServer::Reply::xml("<Login ID=\"7\" Name=\"Ann\"/>"));
        m_server->setDefaultReply(QStringLiteral("users.php"),
                                  RecordingServer::Reply::xml(usersReply()));
        m_server->setDefaultReply(QStringLiteral("visitors.php"),
                                  RecordingServer::Reply::xml(visitorsReply()));
        m_server->setDefaultReply(QStringLiteral("chat.php"),
                                  RecordingServer::Reply::xml(chatReply()));
    }

    // One text per open panel, an empty one included, so an empty list means that no such panel is
    // open.
    static QStringList panelTexts() {
        QStringList out;
        for (QObject *o : ConvoloMobile::instance()->openCallouts()) {
            if (auto *c = qobject_cast<CustomCallout *>(o))
                out << c->errorText();
        }
        return out;
    }

    // What the fault handler of the kind shows or changes.
    void checkFaultHandled(Kind kind, const Exchange &fault) {
        switch (kind) {
        case Kind::Login:
            // The operator is told, with the exchange's own words.
            QTRY_VERIFY(!panelTexts().isEmpty());
            QVERIFY2(panelTexts().last().contains(fault.description),
                     qPrintable(panelTexts().last()));
            QVERIFY(!ConvoloManager::getInstance()->isSignedIn() ||
                    ConvoloManager::getInstance()->operatorId() == 7);
            break;
        default:
            // Silent: no panel, the operator stays signed in, the lists stay as they were.
            QVERIFY2(panelTexts().isEmpty(), qPrintable(panelTexts().join(u'|')));
            QCOMPARE(ConvoloManager::getInstance()->operatorId(), 7);
            break;
        }
        ConvoloMobile *app = ConvoloMobile::instance();
        QCOMPARE(app->onlineVisitorsXMLList()->count(), 1);
        QCOMPARE(app->onlineVisitorsXMLList()->at(0), heldEntry());
        QCOMPARE(heldEntry().childText(u"newMsgArrived"), QStringLiteral("false"));
        QCOMPARE(app->visitorsXMLList()->count(), 0);
        QCOMPARE(heldChatTimer()->messageId(), 1.0); // the next poll asks for the same messages
    }

    // What the result handler of the kind does with the healed server's reply.
    void checkResultHandled(Kind kind) {
        ConvoloMobile *app = ConvoloMobile::instance();
        switch (kind) {
        case Kind::Login:
            QTRY_COMPARE(ConvoloManager::getInstance()->operatorId(), 7);
            QTRY_VERIFY(qobject_cast<DashboardView *>(app->activeView()));
            break;
        case Kind::StatusOffline:
            QTRY_VERIFY(!ConvoloManager::getInstance()->isSignedIn());
            QTRY_VERIFY(qobject_cast<SignInView *>(app->activeView()));
            break;
        case Kind::UsersPoll:
            QTRY_COMPARE(app->agentsXMLList()->count(), 2);
            QCOMPARE(app->waitingVisitorsXMLList()->count(), 1);
            QCOMPARE(app->onlineVisitorsXMLList()->count(), 1);
            QCOMPARE(app->onlineVisitorsXMLList()->at(0).attribute(QStringLiteral("ID")),
                     QStringLiteral("31"));
            break;
        case Kind::VisitorTracking: {
            QTRY_COMPARE(app->visitorsXMLList()->count(), 1);
            const XmlEntry visitor = app->visitorsXMLList()->at(0);
            QCOMPARE(visitor.childText(u"FormattedTimeOnPage", XmlEntry::Match::NoNamespace),
                     QStringLiteral("00:01:15"));
            QVERIFY(!visitor.attribute(QStringLiteral("state")).isEmpty());
            break;
        }
        case Kind::ChatPollBackground: {
            QTRY_COMPARE(heldChatTimer()->messageId(), 5.0);
            const XmlEntry held = app->onlineVisitorsXMLList()->at(0);
            QCOMPARE(held.childText(u"newMsgArrived"), QStringLiteral("true"));
            QVERIFY(app->newMsgArrivedIconVisibilityFlag());
            break;
        }
        default:
            break;
        }
    }

private slots:
    void init() {
        TestEnv::resetSingletons();
        m_exchanges.clear();
        m_dir = std::make_unique<QTemporaryDir>();
        DBManager::getInstance()->setDatabaseDirectory(m_dir->path());
        DBManager::getInstance()->setCredentialStore(std::make_shared<FakeCredentialStore>());
        m_manager = new QNetworkAccessManager;
        HttpReqHandler::setNetworkAccessManager(m_manager);
        HttpReqHandler::setTransferTimeout(kTransferTimeout);
        HttpReqHandler::setObserver([this](const ExchangeEvent &event) {
            if (event.kind == ExchangeEvent::Kind::Sent) {
                Exchange e;
                e.serial = event.serial;
                e.script = event.url.section(QLatin1Char('/'), -1);
                for (const auto &field : event.fields) {
                    if (field.first == QLatin1String("ACTION"))
                        e.action = field.second.toString();
                }
                m_exchanges.append(e);
                return;
            }
            for (Exchange &e : m_exchanges) {
                if (e.serial == event.serial) {
                    QVERIFY2(!e.fault.has_value(), "a request ended twice");
                    e.fault = event.kind == ExchangeEvent::Kind::Fault;
                    e.description = event.description;
                }
            }
        });
        m_server = std::make_unique<RecordingServer>();

        UserSettings *settings = ConvoloManager::userSettings();
        settings->setServerURL(m_server->url());
        settings->setServerPath(QStringLiteral("chat/"));
        settings->setAccountName(QStringLiteral("acme"));
        settings->setUsername(QStringLiteral("ann"));
        settings->setPassword(QStringLiteral("secret"));
        settings->setUserTimerInterval(kPollInterval);
        settings->setVisitorTrackingTimerInterval(kPollInterval);
        settings->setChatTimerInterval(kPollInterval);

        ConvoloMobile *app = ConvoloMobile::instance();
        app->setPlatform(Platform{});
        app->start();
        ConvoloManager::getInstance()->setOperatorId(7);

        // The operator holds chat 31: listed online by an earlier reply, with its own timer.
        m_held = ReplyEntries::read("<Users><Online><User ID=\"31\" id_service=\"1\">Carla"
                                    "<language>pt</language><newMsgArrived>false</newMsgArrived>"
                                    "</User></Online></Users>",
                                    2);
        app->onlineVisitorsXMLList()->setEntries({heldEntry()});
        auto *timer = new ChatTimer(kPollInterval);
        timer->setChatSessionId(kChat);
        timer->setUserNode(heldEntry());
        app->chatTimersDictionary().insert(kChat, timer);

        m_longestStall = 0;
        m_ticks = 0;
        m_ticker.setInterval(10);
        connect(&m_ticker, &QTimer::timeout, this, [this] {
            m_longestStall = qMax(m_longestStall, m_sinceTick.restart());
            ++m_ticks;
        });
        m_sinceTick.start();
        m_ticker.start();
    }

    // Senders stop first, then the server goes. The observer is cleared before the manager is
    // deleted, because requests still open end at that moment and would otherwise be written into
    // m_exchanges.
    void cleanup() {
        m_ticker.stop();
        m_ticker.disconnect(this);
        stopEverything();
        m_server.reset();
        HttpReqHandler::setObserver({});
        // Requests still open end with the manager.
        HttpReqHandler::setNetworkAccessManager(nullptr);
        delete m_manager;
        m_manager = nullptr;
        // The dictionary holds dangling pointers between this loop and the clear() after it, so
        // nothing that looks up a chat timer may come in between, and the singletons are reset
        // only afterwards.
        for (ChatTimer *timer : ConvoloMobile::instance()->chatTimersDictionary())
            delete timer;
        ConvoloMobile::instance()->chatTimersDictionary().clear();
        TestEnv::resetSingletons();
    }

    void everyKindAgainstEveryFault_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Fault>("fault");
        // What the fault handler is told, in part (empty: any description).
        QTest::addColumn<QString>("description");
        const QList<QPair<Fault, QString>> faults = {
            {Fault::Refused, QStringLiteral("refused")},
            {Fault::ResetMidBody, QString()},
            {Fault::NeverAnswers, QStringLiteral("in time")},
            {Fault::NotFound, QStringLiteral("Not Found")},
            {Fault::ServerError, QStringLiteral("Internal Server Error")},
            {Fault::Redirect, QStringLiteral("moved/services/users.php")},
            {Fault::Truncated, QString()},
            {Fault::Huge, QStringLiteral("too large")},
            {Fault::DeepNesting, QStringLiteral("nested too deeply")},
            {Fault::EntityBomb, QString()},
            {Fault::NotUtf8, QString()},
        };
        const QMetaEnum kinds = QMetaEnum::fromType<Kind>();
        const QMetaEnum faultNames = QMetaEnum::fromType<Fault>();
        for (int k = 0; k < kinds.keyCount(); ++k) {
            for (const auto &fault : faults) {
                QTest::addRow("%s/%s", kinds.key(k), faultNames.valueToKey(int(fault.first)))
                    << Kind(kinds.value(k)) << fault.first << fault.second;
            }
        }
    }
    void everyKindAgainstEveryFault() {
        QFETCH(Kind, kind);
        QFETCH(Fault, fault);
        QFETCH(QString, description);

        breakServer(fault);
        UsersManager::getInstance()->startUserTimer();
        const int ticksBefore = m_ticks;
        QElapsedTimer waited;
        waited.start();
        if (isPoll(kind))
            startPoll(kind);
        else
            sendOnce(kind);

        // The request ends in its fault handler, with a description.
        QTRY_VERIFY_WITH_TIMEOUT(endedOf(kind) >= 1, 10000);
        const qint64 waitedMs = waited.elapsed();
        const Exchange first = exchangesOf(kind).first();
        QVERIFY2(first.fault.value_or(false), "a broken reply reached the result handler");
        QVERIFY(!first.description.isEmpty());
        QVERIFY2(first.description.contains(description, Qt::CaseInsensitive),
                 qPrintable(first.description));
        checkFaultHandled(kind, first);
        // The server was never asked to follow a redirect somewhere else.
        for (const auto &request : m_server->requests())
            QVERIFY2(!request.path.contains(QLatin1String("moved")), qPrintable(request.path));

        // The loop turned during the wait and was never held for anything like a hang (a
        // loaded machine stretches a handler's block past the short time-out used here, so the
        // bound is a hang's, not a speed figure's; the benchmarks print how long it is).
        if (waitedMs > 50)
            QVERIFY2(m_ticks > ticksBefore, "the event loop stood still while waiting");
        QVERIFY2(m_longestStall < kHangBound,
                 qPrintable(QStringLiteral("stalled for %1 ms").arg(m_longestStall)));

        // Polling goes on: the users poll asks again after a failure (and so does the kind's
        // own poll).
        const quint64 afterFirst = first.serial;
        QTRY_VERIFY_WITH_TIMEOUT(endedOf(Kind::UsersPoll, afterFirst) >= 1, 10000);
        QVERIFY(UsersManager::getInstance()->userTimer()->isRunning());
        if (isPoll(kind))
            QTRY_VERIFY_WITH_TIMEOUT(endedOf(kind, afterFirst) >= 1, 10000);
        for (const Exchange &e : exchangesOf(kind)) {
            if (e.fault.has_value())
                QVERIFY2(*e.fault, "a broken reply reached the result handler");
        }

        // The server is well again: the first request of each kind sent from now on is
        // answered and applied.
        healServer();
        const quint64 healedAt = lastSerial();
        if (kind != Kind::UsersPoll) {
            QTRY_VERIFY_WITH_TIMEOUT(endedOf(Kind::UsersPoll, healedAt) >= 1, 10000);
            QVERIFY(!exchangesOf(Kind::UsersPoll, healedAt).first().fault.value_or(true));
        }
        const quint64 askedAt = isPoll(kind) ? healedAt : lastSerial();
        if (!isPoll(kind))
            sendOnce(kind);
        QTRY_VERIFY_WITH_TIMEOUT(endedOf(kind, askedAt) >= 1, 10000);
        const Exchange again = exchangesOf(kind, askedAt).first();
        QVERIFY2(!again.fault.value_or(true), qPrintable(again.description));
        checkResultHandled(kind);

        // Once everything is stopped and every request has ended, no chat timer waits.
        stopEverything();
        QTRY_VERIFY_WITH_TIMEOUT(!anyOutstanding(), 10000);
        for (ChatTimer *timer : ConvoloMobile::instance()->chatTimersDictionary())
            QVERIFY2(timer->isRequestCompleted(),
                     qPrintable(QStringLiteral("chat %1 waits").arg(timer->chatSessionId())));

        qInfo("%s: fault after %lld ms (\"%s\"), longest stall %lld ms, %d requests; "
              "then answered",
              QTest::currentDataTag(), waitedMs, qPrintable(first.description.left(70)),
              m_longestStall, int(m_exchanges.size()));
    }
};

QTEST_MAIN(TestNetworkFaults)
#include "tst_network_faults.moc"
