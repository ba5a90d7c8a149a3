/*
 * Drives the started application with users replies, server loss, state changes and quitting, and
 * compares what a recording player was asked to play with what is expected. Further tests cover
 * the session counts and window title taken from the same lists, the sound files in the resources,
 * and the desktop player on a machine without sound. A typical test starts the application, sets
 * flags and sign-in, applies a reply and then collects the sounds, which arrive only after events
 * are processed. The singletons are reset before and after a test function or data row, so the
 * application has to be started anew in each test that needs it.
 */
#include "AlertCenter.h"
#include "AlertPlayer.h"
#include "ChatView.h"
#include "Constants.h"
#include "ConvoloManager.h"
#include "ConvoloMobile.h"
#include "DBManager.h"
#include "DashboardView.h"
#include "DesktopAlertPlayer.h"
#include "HttpNetworkMonitor.h"
#include "HttpReqHandler.h"
#include "Platform.h"
#include "RecordingAlertPlayer.h"
#include "RecordingServer.h"
#include "ResourceManager.h"
#include "SessionCounts.h"
#include "TestEnv.h"
#include "UserSettings.h"
#include "UsersManager.h"
#include "Utility.h"
#include "VisitorTrackingManager.h"
#include "XMLList.h"

#include "support/ReplyEntries.h"
#include <QFile>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QtEndian>

using Sound = AlertPlayer::Sound;
// Lets the data tables carry the expected sounds as a column that QFETCH can read back.
Q_DECLARE_METATYPE(QList<AlertPlayer::Sound>)

namespace {
// What a users reply leaves in the three session lists: the groups of a reply.
struct Reply {
    // Looks into the first group of the given name only; a reply that repeated a group would lose
    // the later ones here.
    XmlEntry root;
    QList<XmlEntry> group(const QString &name) const {
        return root.firstChild(name).children(u"User");
    }
};
} // namespace

class TestAlerts : public QObject {
    Q_OBJECT

    QTemporaryDir m_dataDir;
    // Refers to the player handed over by the latest start. It is null until then, so heard() may
    // be called only after the application has been started.
    RecordingAlertPlayer *m_player = nullptr;

    // The platform is set before start(), so the application comes up with the recording player
    // already in place. Tests reach that player through m_player.
    ConvoloMobile *startedApp() {
        Platform p; // no push service, no screen saver, no monitor: only the player
        m_player = new RecordingAlertPlayer;
        p.alertPlayer = m_player;
        ConvoloMobile *app = ConvoloMobile::instance();
        app->setPlatform(std::move(p));
        app->start();
        return app;
    }

    // The same with a real reachability monitor for `address`.
    ConvoloMobile *startedAppWithMonitor(const QString &address) {
        Platform p;
        m_player = new RecordingAlertPlayer;
        p.alertPlayer = m_player;
        // The factory receives the address to watch. The 50 ms interval makes checks follow
        // quickly, so tests can wait for a report without a long delay.
        p.makeNetworkMonitor = [](const QString &a) -> NetworkMonitor * {
            auto *monitor = new HttpNetworkMonitor(a);
            monitor->setInterval(50);
            return monitor;
        };
        ConvoloManager::userSettings()->setServerURL(address);
        ConvoloMobile *app = ConvoloMobile::instance();
        app->setPlatform(std::move(p));
        app->start();
        return app;
    }

    // Applies a users reply the way its handler leaves the lists.
    void applyUsersReply(const QString &groups) {
        // The three lists are filled one after another without returning to the event loop. That
        // is why a reply touching several of them can be judged as one event: two waiting chats
        // and a transferred one give a single ring once heard() processes events.
        Reply reply{
            ReplyEntries::read(QStringLiteral("<Users>%1</Users>").arg(groups).toUtf8(), 2)};
        QVERIFY(!reply.root.isNull());
        ConvoloMobile *app = ConvoloMobile::instance();
        app->waitingVisitorsXMLList()->setEntries(reply.group(QStringLiteral("Pending")));
        QList<XmlEntry> online = reply.group(QStringLiteral("Online"));
        for (XmlEntry &entry : online) {
            // A chat without the flag gets "false", while a flag that came with the reply is kept.
            // Test data can therefore state a flagged chat directly.
            if (!entry.hasChild(u"newMsgArrived"))
                entry.setChildText(u"newMsgArrived", QStringLiteral("false"));
        }
        app->onlineVisitorsXMLList()->setEntries(online);
        app->transferredVisitorsXMLList()->setEntries(reply.group(QStringLiteral("Transferred")));
    }

    static void signIn(bool in) {
        // Sign-in is expressed by the operator ID alone: 5 is an arbitrary agent, and the offline
        // ID means signed out.
        ConvoloManager::getInstance()->setOperatorId(in ? 5 : Constants::OPERATOR_OFFLINE_ID);
    }

    // Sounds are played once the event that asked for them is over.
    QList<Sound> heard() {
        // Processing events lets the deferred sound reach the player before the list is taken. The
        // exchange also empties the list, so a call returns only what was played since the
        // previous one; a second call straight after a beep returns an empty list.
        QCoreApplication::processEvents();
        return std::exchange(m_player->played, {});
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dataDir.isValid());
        // Points the session bus at a socket that does not exist, so the tests do not talk to the
        // desktop they run on. It is set before the application is first started, as a bus
        // connection once made would not follow the change.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/convolo-test-bus");
    }
    void init() {
        TestEnv::resetSingletons();
        DBManager::getInstance()->setDatabaseDirectory(m_dataDir.path());
    }
    void cleanup() { TestEnv::resetSingletons(); }

    // A row gives the reply already known, the next reply, the two sound settings, the sign-in
    // state, the ID of a chat open on the screen, and the sounds the second reply must cause. An
    // empty chat ID means that no chat screen is opened.
    void soundPerEventAndFlag_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("ringFlag");
        QTest::addColumn<bool>("beepFlag");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("chatOnScreen");
        QTest::addColumn<QList<Sound>>("expected");

        const QString none;
        const QList<Sound> silent;
        const QList<Sound> ring{Sound::Ringing};
        const QList<Sound> beep{Sound::Beep};
        const QString ann = QStringLiteral("<Pending><User ID=\"7\">Ann</User></Pending>");
        const QString online9 = QStringLiteral(
            "<Online><User ID=\"9\">Bo<newMsgArrived>false</newMsgArrived></User></Online>");
        const QString online9Flagged = QStringLiteral(
            "<Online><User ID=\"9\">Bo<newMsgArrived>true</newMsgArrived></User></Online>");

        QTest::newRow("new waiting chat rings")
            << none << ann << true << true << true << none << ring;
        QTest::newRow("new waiting chat, ringing off")
            << none << ann << false << true << true << none << silent;
        QTest::newRow("new transferred chat rings")
            << none << QStringLiteral("<Transferred><User ID=\"8\">Cy</User></Transferred>") << true
            << false << true << none << ring;
        QTest::newRow("chat still waiting") << ann << ann << true << true << true << none << silent;
        // Chat 7 is in both replies but changes lists. The ring shows that being known as a
        // waiting chat does not make it known as a transferred one.
        QTest::newRow("waiting chat becomes transferred")
            << ann << QStringLiteral("<Transferred><User ID=\"7\">Ann</User></Transferred>") << true
            << true << true << none << ring;
        QTest::newRow("several newcomers ring once")
            << none
            << QStringLiteral(
                   "<Pending><User ID=\"7\">Ann</User><User ID=\"11\">Di</User></Pending>"
                   "<Transferred><User ID=\"8\">Cy</User></Transferred>")
            << true << true << true << none << ring;
        QTest::newRow("one newcomer among known chats")
            << ann
            << QStringLiteral(
                   "<Pending><User ID=\"7\">Ann</User><User ID=\"11\">Di</User></Pending>")
            << true << true << true << none << ring;
        QTest::newRow("accepted chat leaves the waiting list")
            << ann << online9 << true << true << true << none << silent;
        QTest::newRow("signed out") << none << ann << true << true << false << none << silent;
        QTest::newRow("chat gets a new-message flag")
            << online9 << online9Flagged << true << true << true << none << beep;
        QTest::newRow("new-message flag, beep off")
            << online9 << online9Flagged << true << false << true << none << silent;
        // The flag is true before and after. The beep belongs to the change from false to true,
        // not to the flag being set, so a poll that repeats it stays silent.
        QTest::newRow("flag carried over to the next reply")
            << online9Flagged << online9Flagged << true << true << true << none << silent;
        QTest::newRow("flag on the chat being read")
            << online9 << online9Flagged << true << true << true << QStringLiteral("9") << silent;
        QTest::newRow("flag on another chat than the one shown")
            << online9 << online9Flagged << true << true << true << QStringLiteral("12") << beep;
        // The chat was not listed before and arrives with its flag already true. It counts as
        // newly flagged although no false value was ever seen for it.
        QTest::newRow("chat listed with its flag restored")
            << none << online9Flagged << true << true << true << none << beep;
        QTest::newRow("request and message in one reply: ringing wins")
            << online9 << ann + online9Flagged << true << true << true << none << ring;
        // With the row above, this fixes the order of choice: ringing hides the beep only when
        // ringing is allowed. Switched off, it must not swallow the beep as well.
        QTest::newRow("request and message, ringing off: the beep")
            << online9 << ann + online9Flagged << false << true << true << none << beep;
        QTest::newRow("empty reply")
            << ann + online9Flagged << none << true << true << true << none << silent;
    }
    // Two replies are applied, and only the second one is judged. Settings and sign-in come before
    // the first, so both replies are handled under the same conditions.
    void soundPerEventAndFlag() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, ringFlag);
        QFETCH(bool, beepFlag);
        QFETCH(bool, signedIn);
        QFETCH(QString, chatOnScreen);
        QFETCH(QList<Sound>, expected);

        ConvoloMobile *app = startedApp();
        UserSettings *settings = ConvoloManager::userSettings();
        settings->setSoundAlertOnNewChatRequestFlag(ringFlag);
        settings->setSoundAlertWhenNewChatMsgArrivedFlag(beepFlag);
        signIn(signedIn);
        applyUsersReply(before);
        // Discards the sounds of the first reply. A row starting with Ann waiting has already rung
        // here, and that ring would otherwise be counted against the second reply.
        heard();

        // The chat screen opens between the two replies, so it is the active one when the flag
        // arrives. In the rows, ID 9 is the flagged chat and silences the beep, while ID 12 is
        // another chat and does not.
        if (!chatOnScreen.isEmpty()) {
            const XmlEntry shown = ReplyEntries::one(
                QStringLiteral("<User ID=\"%1\">Shown</User>").arg(chatOnScreen).toUtf8());
            app->screenStack()->push(new ChatView, QVariantMap{{QStringLiteral("selectedUser"),
                                                                QVariant::fromValue(shown)}});
        }
        applyUsersReply(after);
        QCOMPARE(heard(), expected);
    }

    // A background poll flags its chat in place; the chat screen clears it again.
    void flagChangedInPlace() {
        ConvoloMobile *app = startedApp();
        signIn(true);
        applyUsersReply(QStringLiteral("<Online><User ID=\"9\">Bo</User><User ID=\"10\">Ed</User>"
                                       "</Online>"));
        heard();
        XMLList *online = app->onlineVisitorsXMLList();
        // Changes one entry and announces it through entryChanged(), without replacing the list as
        // a users reply does. The sound logic has to notice a flag on this path too.
        const auto setFlag = [&](int row, const QString &value) {
            XmlEntry entry = online->at(row);
            entry.setChildText(u"newMsgArrived", value);
            online->entryChanged(entry);
        };

        setFlag(0, QStringLiteral("true"));
        QCOMPARE(heard(), QList<Sound>{Sound::Beep});
        // More messages in a chat already flagged: the operator has been told.
        setFlag(0, QStringLiteral("true"));
        QCOMPARE(heard(), QList<Sound>{});
        // Row 1 is flagged while row 0 still is. The beep shows that flags are followed per chat:
        // one unread chat does not mute the next.
        setFlag(1, QStringLiteral("true"));
        QCOMPARE(heard(), QList<Sound>{Sound::Beep});
        // Read, then written to again.
        setFlag(0, QStringLiteral("false"));
        QCOMPARE(heard(), QList<Sound>{});
        setFlag(0, QStringLiteral("true"));
        QCOMPARE(heard(), QList<Sound>{Sound::Beep});
    }

    // The critical sound: the server goes away while the operator is signed in. Signing out by
    // the Offline status, or a loss while signed out, is not a loss.
    void serverLost_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("offlineFirst");
        QTest::addColumn<QList<Sound>>("expected");
        QTest::newRow("lost while signed in") << true << false << QList<Sound>{Sound::Critical};
        QTest::newRow("lost while signed out") << false << false << QList<Sound>{};
        QTest::newRow("signed out with Offline") << true << true << QList<Sound>{};
    }
    // The two branches differ in who ends the session. With offlineFirst the monitor first finds
    // the server present and the operator then signs out; otherwise the monitor's first check
    // fails, which must leave the operator signed out.
    void serverLost() {
        QFETCH(bool, signedIn);
        QFETCH(bool, offlineFirst);
        QFETCH(QList<Sound>, expected);
        RecordingServer server;
        QNetworkAccessManager manager;
        HttpReqHandler::setNetworkAccessManager(&manager);
        // The manager is a local of this test, while the singletons are reset only after the test
        // has returned. The guard is declared after the manager and so runs before it is
        // destroyed, which keeps the handler from holding a dead pointer.
        const auto restore = qScopeGuard([] { HttpReqHandler::setNetworkAccessManager(nullptr); });
        // A port where nothing listens: the monitor finds the server gone at its first check.
        QTcpServer probe;
        // Listening for a moment makes the system pick a free port. The number has to be read
        // before close(), because a closed server reports port 0.
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const QString gone = QStringLiteral("http://127.0.0.1:%1/").arg(probe.serverPort());
        probe.close();
        // Going Offline, the server is there all along.
        ConvoloMobile *app = startedAppWithMonitor(offlineFirst ? server.url() : gone);
        // One failed check is a confirmed loss here: the sound is what this test is about.
        app->setLossRule(0, 1);
        // Set after the start on purpose: the monitor was started for its own address, while the
        // settings now name the recording server, which does answer requests.
        ConvoloManager::userSettings()->setServerURL(server.url());
        signIn(signedIn);
        if (offlineFirst) {
            // The spy exists before the monitor starts, so the first report cannot slip past it.
            QSignalSpy reports(app->networkMonitor(), &NetworkMonitor::statusChanged);
            app->networkMonitor()->start();
            QTRY_COMPARE(reports.size(), 1);
            QVERIFY(app->networkMonitor()->isReachable());
            app->offlineBtnClickHandler();
            QTRY_VERIFY(!ConvoloManager::getInstance()->isSignedIn());
            QVERIFY(!app->networkMonitor()->isRunning());
            // At a 50 ms interval this leaves room for about four checks. A monitor still running
            // after Offline, or a late critical sound, would show up in this time.
            QTest::qWait(200);
        } else {
            QSignalSpy reports(app->networkMonitor(), &NetworkMonitor::statusChanged);
            app->networkMonitor()->start();
            QTRY_COMPARE(reports.size(), 1);
            // For a row that is already signed out this holds at once. For the signed-in row it
            // waits until the loss has been acted on, so the sounds are not collected too early.
            QTRY_VERIFY(!ConvoloManager::getInstance()->isSignedIn());
        }
        QCOMPARE(heard(), expected);
    }

    // The whole way round, through the real replies: a users poll brings a chat request and a
    // chat in progress, then the background poll of that chat brings a message.
    void soundsFromTheServersReplies() {
        RecordingServer server;
        QNetworkAccessManager manager;
        HttpReqHandler::setNetworkAccessManager(&manager);
        const auto restore = qScopeGuard([] { HttpReqHandler::setNetworkAccessManager(nullptr); });
        startedApp();
        ConvoloManager::userSettings()->setServerURL(server.url());
        signIn(true);
        server.setDefaultReply(
            "users.php", RecordingServer::Reply::xml("<Users><Pending><User ID=\"7\">Ann</User>"
                                                     "</Pending><Online><User ID=\"9\">Bo</User>"
                                                     "</Online></Users>"));
        // The chat's first background poll brings a message; later ones bring nothing.
        server.setDefaultReply("chat.php",
                               RecordingServer::Reply::xml("<Chat User=\"9\" ID=\"0\"/>"));
        // The queued reply is served once, before the default takes over. Its 300 ms delay keeps
        // the beep away from the ring; without it both sounds could be recorded before the check
        // for the ring alone gets to look.
        server.queueReply("chat.php",
                          RecordingServer::Reply::xml("<Chat User=\"9\" ID=\"57\"><Message "
                                                      "Username=\"Bo\" messageType=\"1\">hi"
                                                      "</Message></Chat>")
                              .withDelay(300));

        Utility::sendUsersRequest();
        // Reads the recorded list directly instead of calling heard(), which would empty it. The
        // list grows over this test: first the ring, then ring and beep.
        QTRY_COMPARE(m_player->played, QList<Sound>{Sound::Ringing});
        QVERIFY(server.waitForRequest("chat.php"));
        QTRY_COMPARE(m_player->played, (QList<Sound>{Sound::Ringing, Sound::Beep}));
        // One waiting chat, Ann, and one chat with an unseen message, Bo, make 1 + 0 + 1 = 2.
        QCOMPARE(ConvoloMobile::instance()->sessionCounts()->attentionCount(), 2);

        // The next poll lists the same: nothing new to hear.
        Utility::sendUsersRequest();
        // The count is a total for the test, so 2 means the second users request. The pause after
        // it gives the reply time to be handled before the list is found unchanged.
        QVERIFY(server.waitForRequest("users.php", 2));
        QTest::qWait(200);
        QCOMPARE(m_player->played, (QList<Sound>{Sound::Ringing, Sound::Beep}));
    }

    // The columns say whether Exit was touched, how long the player claims to be playing, and what
    // must have been played.
    void exitSound_data() {
        QTest::addColumn<bool>("exitTouched");
        QTest::addColumn<int>("playingMs");
        QTest::addColumn<QList<Sound>>("expected");
        QTest::newRow("exit") << true << 0 << QList<Sound>{Sound::Exit};
        QTest::newRow("exit, heard out") << true << 300 << QList<Sound>{Sound::Exit};
        QTest::newRow("window closed without exit") << false << 0 << QList<Sound>{};
    }
    // The application ends after Exit: the exit sound plays out, bounded, with the window gone.
    void exitSound() {
        QFETCH(bool, exitTouched);
        QFETCH(int, playingMs);
        QFETCH(QList<Sound>, expected);
        ConvoloMobile *app = startedApp();
        // Set before quitting, as this is how long the recording player pretends the sound lasts.
        // With 0 there is nothing to wait for.
        m_player->playingMs = playingMs;
        QWindow window;
        window.show();
        app->setIsClickedOnExitBtn(exitTouched);

        QElapsedTimer clock;
        clock.start();
        // The argument is the longest wait in milliseconds. A 300 ms sound fits into 1000, so the
        // call must last at least those 300 ms and hide the window meanwhile; with 0 ms it leaves
        // the window as it was.
        app->alertCenter()->applicationAboutToQuit(1000);
        QCOMPARE(m_player->played, expected);
        if (playingMs > 0) {
            QVERIFY(clock.elapsed() >= playingMs);
            QVERIFY(!window.isVisible());
        } else {
            QVERIFY(window.isVisible());
        }
        // A sound that never ends (a sound card that does not answer) is cut at the bound.
        if (exitTouched) {
            // A sound of 60 seconds against a bound of 200 ms. The limit of 5 seconds is far above
            // the bound so that a slow machine passes, yet far below the length of the sound.
            m_player->playingMs = 60000;
            clock.restart();
            app->alertCenter()->applicationAboutToQuit(200);
            QVERIFY(clock.elapsed() < 5000);
        }
    }

    void counts_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("waiting");
        QTest::addColumn<int>("transferred");
        QTest::addColumn<int>("unseen");
        QTest::addColumn<QString>("title");

        QTest::newRow("signed out") << QStringLiteral("<Pending><User ID=\"1\">A</User></Pending>")
                                    << false << 1 << 0 << 0 << QStringLiteral("Convolo Mobile");
        QTest::newRow("nothing waiting")
            << QString() << true << 0 << 0 << 0 << QStringLiteral("Online – Convolo Mobile");
        QTest::newRow("two waiting, one transferred")
            << QStringLiteral("<Pending><User ID=\"1\">A</User><User ID=\"2\">B</User></Pending>"
                              "<Transferred><User ID=\"3\">C</User></Transferred>")
            << true << 2 << 1 << 0 << QStringLiteral("(3) Online – Convolo Mobile");
        // Only the value "true" counts as unseen. D has it, E has "false" and F has no flag, which
        // applyUsersReply() turns into "false", so the count is 1.
        QTest::newRow("unseen messages")
            << QStringLiteral("<Online><User ID=\"4\">D<newMsgArrived>true</newMsgArrived></User>"
                              "<User ID=\"5\">E<newMsgArrived>false</newMsgArrived></User>"
                              "<User ID=\"6\">F</User></Online>")
            << true << 0 << 0 << 1 << QStringLiteral("(1) Online – Convolo Mobile");
    }
    void counts() {
        QFETCH(QString, reply);
        QFETCH(bool, signedIn);
        QFETCH(int, waiting);
        QFETCH(int, transferred);
        QFETCH(int, unseen);
        QFETCH(QString, title);

        ConvoloMobile *app = startedApp();
        // The status text comes from the icon that is set, not from the operator ID. The
        // signed-out row sets the online icon as well, and its title must still carry neither
        // status nor count.
        app->setAgentStatusABIcon(app->onlinePicture());
        signIn(signedIn);
        applyUsersReply(reply);
        SessionCounts *counts = app->sessionCounts();
        QCOMPARE(counts->waitingCount(), waiting);
        QCOMPARE(counts->transferredCount(), transferred);
        QCOMPARE(counts->unseenCount(), unseen);
        // The number in the title is this sum: two waiting, one transferred and no unseen chats
        // give 3 and "(3)".
        QCOMPARE(counts->attentionCount(), waiting + transferred + unseen);
        QCOMPARE(counts->windowTitle(), title);
    }

    // The counts and the title follow every change, also in place, and the status.
    void countsFollowTheLists() {
        ConvoloMobile *app = startedApp();
        SessionCounts *counts = app->sessionCounts();
        QSignalSpy countsSpy(counts, &SessionCounts::countsChanged);
        QSignalSpy titleSpy(counts, &SessionCounts::windowTitleChanged);
        app->setAgentStatusABIcon(app->onlinePicture());
        signIn(true);
        QCOMPARE(counts->windowTitle(), QStringLiteral("Online – Convolo Mobile"));

        applyUsersReply(QStringLiteral("<Online><User ID=\"4\">D</User></Online>"));
        QCOMPARE(counts->onlineCount(), 1);
        XmlEntry entry = app->onlineVisitorsXMLList()->at(0);
        entry.setChildText(u"newMsgArrived", QStringLiteral("true"));
        // Forgets the signals of the start and of the first reply, so that the one change made
        // next can be required to give exactly one signal.
        countsSpy.clear();
        app->onlineVisitorsXMLList()->entryChanged(entry);
        QCOMPARE(countsSpy.size(), 1);
        QCOMPARE(counts->unseenCount(), 1);
        QCOMPARE(counts->windowTitle(), QStringLiteral("(1) Online – Convolo Mobile"));

        // A reply that changes nothing that is counted tells nobody.
        countsSpy.clear();
        titleSpy.clear();
        // The lists are set anew, but chat 4 comes back with the flag it already has. Signals
        // depend on the numbers and the title changing, not on a reply having arrived.
        applyUsersReply(QStringLiteral(
            "<Online><User ID=\"4\">D<newMsgArrived>true</newMsgArrived></User></Online>"));
        QCOMPARE(countsSpy.size(), 0);
        QCOMPARE(titleSpy.size(), 0);

        app->setAgentStatusABIcon(app->awayPicture());
        QCOMPARE(counts->statusText(), QStringLiteral("Away"));
        QCOMPARE(counts->windowTitle(), QStringLiteral("(1) Away – Convolo Mobile"));
        app->setAgentStatusABIcon(app->brbPicture());
        QCOMPARE(counts->statusText(), QStringLiteral("Come back soon"));
        app->setAgentStatusABIcon(app->invisiblePicture());
        QCOMPARE(counts->statusText(), QStringLiteral("Invisible"));
        // The invisible icon is still set and chat 4 is still flagged. Being signed out overrides
        // both: the text becomes "Offline" and the title loses its count.
        signIn(false);
        QCOMPARE(counts->statusText(), QStringLiteral("Offline"));
        QCOMPARE(counts->windowTitle(), QStringLiteral("Convolo Mobile"));
    }

    // Back in front after being behind or suspended: the users and visitor tracking timers poll
    // at once, while signed in. Driven through the centre's handler of the application's state
    // (a platform's notice cannot be made from a test).
    void refreshOnReturn_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("explicitRefresh");
        QTest::addColumn<bool>("trackingRunning");
        QTest::addColumn<int>("usersPolls");
        QTest::addColumn<int>("visitorPolls");
        // The states are kept as plain integers because the columns are of type int; the test
        // casts them back to Qt::ApplicationState.
        const int inactive = Qt::ApplicationInactive;
        const int active = Qt::ApplicationActive;
        const int suspended = Qt::ApplicationSuspended;
        const int hidden = Qt::ApplicationHidden;
        QTest::newRow("back from behind") << inactive << active << true << false << true << 1 << 1;
        QTest::newRow("back from suspended")
            << suspended << active << true << false << true << 1 << 1;
        QTest::newRow("back from hidden") << hidden << active << true << false << true << 1 << 1;
        QTest::newRow("going behind") << active << inactive << true << false << true << 0 << 0;
        QTest::newRow("still in front") << active << active << true << false << true << 0 << 0;
        QTest::newRow("suspended after behind")
            << inactive << suspended << true << false << true << 0 << 0;
        QTest::newRow("signed out, timers still running")
            << inactive << active << false << false << true << 0 << 0;
        // The two polls are independent: an explicit users refresh holds back the users poll but
        // not the visitor tracking one.
        QTest::newRow("explicit users refresh under way")
            << inactive << active << true << true << true << 0 << 1;
        QTest::newRow("visitor tracking stopped")
            << inactive << active << true << false << false << 1 << 0;
    }
    void refreshOnReturn() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, signedIn);
        QFETCH(bool, explicitRefresh);
        QFETCH(bool, trackingRunning);
        QFETCH(int, usersPolls);
        QFETCH(int, visitorPolls);

        RecordingServer server;
        QNetworkAccessManager manager;
        HttpReqHandler::setNetworkAccessManager(&manager);
        const auto restore = qScopeGuard([] { HttpReqHandler::setNetworkAccessManager(nullptr); });
        // Polls stay unanswered: no reply restarts a timer behind the test's back (and held
        // connections are never dropped, which would make the client send them again).
        server.setDefaultReply("users.php", RecordingServer::Reply::neverAnswer());
        server.setDefaultReply("visitors.php", RecordingServer::Reply::neverAnswer());
        ConvoloMobile *app = startedApp();
        UserSettings *settings = ConvoloManager::userSettings();
        settings->setServerURL(server.url());
        settings->setServerPath(QStringLiteral("chat/"));
        // Long periods: every poll seen here is an immediate one.
        UserTimer *users = UsersManager::getInstance()->userTimer();
        VisitorTrackingTimer *tracking =
            VisitorTrackingManager::getInstance()->visitorTrackingTimer();
        // 600000 ms is ten minutes, far longer than the test runs. A regular tick therefore cannot
        // be mistaken for a poll caused by the return.
        users->setTickInterval(600000);
        tracking->setTickInterval(600000);
        signIn(true);
        UsersManager::getInstance()->startUserTimer();
        VisitorTrackingManager::getInstance()->startVisitorTracking();
        // Starting the timers sends a request each. Both must have arrived before the counting
        // starts, or they would be taken for polls caused by the state change.
        QVERIFY(server.waitForRequest("users.php"));
        QVERIFY(server.waitForRequest("visitors.php"));
        if (explicitRefresh) {
            // Sets up a refresh under way: the users timer is stopped and the explicit flag is
            // raised. No reply comes to undo this, so the timer must still be stopped at the end.
            UsersManager::getInstance()->stopUserTimer();
            app->setIsUsersAPICalledExplicitly(true);
        }
        if (!trackingRunning)
            VisitorTrackingManager::getInstance()->stopVisitorTracking();
        // Comes after the timers were started, so the signed-out row has running timers and an
        // operator who is gone. The sign-in check alone must then hold the polls back.
        signIn(signedIn);

        AlertCenter *alerts = app->alertCenter();
        // Brings the centre into the starting state first. The pause lets a request caused by this
        // step arrive before the counts are taken, so that only the second change is measured.
        alerts->applicationStateChanged(Qt::ApplicationState(from));
        QTest::qWait(50);
        const int usersBefore = server.requestCount("users.php");
        const int visitorsBefore = server.requestCount("visitors.php");
        alerts->applicationStateChanged(Qt::ApplicationState(to));
        // Waits for the expected polls first and then a little longer for surplus ones; the
        // comparisons that follow are exact. When no poll is expected the wait is skipped, as it
        // could only time out.
        if (usersPolls)
            QVERIFY(server.waitForRequest("users.php", usersBefore + usersPolls));
        if (visitorPolls)
            QVERIFY(server.waitForRequest("visitors.php", visitorsBefore + visitorPolls));
        QTest::qWait(150);
        QCOMPARE(server.requestCount("users.php") - usersBefore, usersPolls);
        QCOMPARE(server.requestCount("visitors.php") - visitorsBefore, visitorPolls);
        // The poll of the users timer is a plain poll, with no status action.
        if (usersPolls)
            QVERIFY(!server.lastRequest("users.php").has(QStringLiteral("ACTION")) ||
                    server.lastRequest("users.php").field(QStringLiteral("ACTION")).isEmpty());
        // A stopped timer stays stopped.
        QCOMPARE(users->isRunning(), !explicitRefresh);
        QCOMPARE(tracking->isRunning(), trackingRunning);
    }

    // The four sounds the build draws are in the resources, as plain PCM a player starts at once.
    void soundFiles_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("beep") << Constants::SOUND_BEEP_PATH;
        QTest::newRow("critical") << Constants::SOUND_CRITICAL_PATH;
        QTest::newRow("ringing") << Constants::SOUND_RINGING_PATH;
        QTest::newRow("exit") << Constants::SOUND_EXIT_PATH;
    }
    // Checks the header field by field at fixed offsets. This demands the plainest WAV layout: a
    // 12-byte RIFF start, a format chunk of 8 + 16 bytes, and the data chunk directly after it.
    void soundFiles() {
        QFETCH(QString, path);
        QCOMPARE(AlertPlayer::soundUrl(Sound::Beep).toString(), Constants::SOUND_BEEP_PATH);
        const QUrl url(path);
        QCOMPARE(url.scheme(), QStringLiteral("qrc"));
        // QFile does not open qrc URLs. The path with a colon in front names the same resource, so
        // qrc:/a.wav becomes :/a.wav.
        QFile file(QLatin1Char(':') + url.path());
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QByteArray wav = file.readAll();
        // The header takes 44 bytes, so a file of that size or less holds no samples. The check
        // also guards the fixed offsets read below.
        QVERIFY(wav.size() > 44);
        QCOMPARE(wav.left(4), QByteArray("RIFF"));
        QCOMPARE(wav.mid(8, 8), QByteArray("WAVEfmt "));
        // WAV fields are little-endian and need not be aligned in the byte array; this reads them
        // correctly on a machine of either byte order.
        const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(wav.constData() + at); };
        const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(wav.constData() + at); };
        // The size field leaves out the "RIFF" tag and itself, 8 bytes together: a file of 1044
        // bytes must say 1036 here and 1000 in the data chunk.
        QCOMPARE(u32(4), quint32(wav.size() - 8));
        QCOMPARE(u16(20), quint16(1)); // PCM
        // Bits per sample. The peak search below reads 16-bit values and would make no sense for
        // another width.
        QCOMPARE(u16(34), quint16(16));
        QCOMPARE(wav.mid(36, 4), QByteArray("data"));
        const quint32 bytes = u32(40);
        QCOMPARE(bytes, quint32(wav.size() - 44));
        // Offset 28 holds the bytes per second. At 44100 bytes per second, for example, 22050
        // bytes of samples last 0.5 seconds, which lies within the allowed range.
        const double seconds = double(bytes) / u32(28);
        QVERIFY2(seconds > 0.1 && seconds < 3.0, qPrintable(QString::number(seconds)));
        // Loud enough to be heard, never clipped.
        int peak = 0;
        // Steps over one 16-bit sample at a time; the test on at + 1 stops before a lone last
        // byte. The value is widened to int before qAbs, since -32768 has no positive counterpart
        // in 16 bits. As -32768 then counts as 32768, the upper limit excludes both ends of the
        // range.
        for (qsizetype at = 44; at + 1 < wav.size(); at += 2)
            peak = qMax(peak, qAbs(int(qFromLittleEndian<qint16>(wav.constData() + at))));
        QVERIFY2(peak > 8000 && peak < 32767, qPrintable(QString::number(peak)));
    }

    // This machine has no sound server: the desktop player stays silent and says nothing.
    void desktopPlayerWithoutSound() {
        // The test is about the silent case only, so it is skipped where a sound server can be
        // reached instead of playing four sounds there.
        if (DesktopAlertPlayer::soundServerReachable())
            QSKIP("a sound server is running here");
        // The pattern matches any text, so a single warning printed by the player fails the test.
        // It is set before the player is built, to cover its constructor too.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        DesktopAlertPlayer player;
        for (Sound s : {Sound::Beep, Sound::Critical, Sound::Ringing, Sound::Exit})
            player.play(s);
        QVERIFY(!player.hasSoundServer());
        QVERIFY(!player.isPlaying());
    }

    // Last, as it runs the event loop to its end: Exit on the dashboard, the Offline reply ends
    // the application, and the exit sound is what it plays on its way out.
    void exitEndsWithItsSound() {
        RecordingServer server;
        QNetworkAccessManager manager;
        HttpReqHandler::setNetworkAccessManager(&manager);
        const auto restore = qScopeGuard([] { HttpReqHandler::setNetworkAccessManager(nullptr); });
        ConvoloMobile *app = startedApp();
        ConvoloManager::userSettings()->setServerURL(server.url());
        signIn(true);
        app->screenStack()->replace(new DashboardView);
        auto *dashboard = qobject_cast<DashboardView *>(app->activeView());
        QVERIFY(dashboard);
        // A zero timer fires only once exec() runs, so the click happens inside the loop. Clicked
        // before it, a quick end of the application would have no loop to stop.
        QTimer::singleShot(0, dashboard, &DashboardView::exitBtnClickHandler);
        // Should the reply never come, the loop still ends, without the sound.
        QTimer::singleShot(10000, QCoreApplication::instance(), [] { QCoreApplication::exit(1); });
        QCOMPARE(QCoreApplication::exec(), 0);
        QCOMPARE(server.lastRequest("users.php").field(QStringLiteral("ACTION")),
                 QStringLiteral("Offline"));
        // The list was never emptied since the start, so this also shows that signing out through
        // Exit played no other sound, such as the critical one.
        QCOMPARE(m_player->played, QList<Sound>{Sound::Exit});
    }
};

QTEST_MAIN(TestAlerts)
#include "tst_alerts.moc"
