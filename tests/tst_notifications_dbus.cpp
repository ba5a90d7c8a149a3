#include "AlertCenter.h"
#include "ChatView.h"
#include "Constants.h"
#include "ConvoloManager.h"
#include "ConvoloMobile.h"
#include "CustomCallout.h"
#include "DBManager.h"
#include "DBusStandInHost.h"
#include "DashboardView.h"
#include "DesktopNotifier.h"
#include "MessageViews.h"
#include "Platform.h"
#include "RecordingAlertPlayer.h"
#include "SessionsView.h"
#include "TestEnv.h"
#include "XMLList.h"

#include "support/ReplyEntries.h"
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QMutex>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

// Runs on a private session bus (dbus-run-session), where this test plays the desktop's
// notification service itself.

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
// The same text as kService, but another thing on the bus: the service is a name a connection
// owns, the interface is what its members belong to. The Q_CLASSINFO of NotificationStandIn takes
// only a literal, so its text must be kept equal to this.
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

// One Notify call as it arrived. `replaces` is the ID the caller asked to replace, 0 for a new
// notice; the timeout argument is not kept.
struct Notice {
    uint id;
    QString appName, icon, summary, body;
    QStringList actions;
    QVariantMap hints;
    uint replaces;
};

// Answers like a desktop's notification service: an id per notice, a closed signal when a
// notice is taken away. Lives in a thread of its own with a bus connection of its own.
class NotificationStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    explicit NotificationStandIn(QStringList capabilities)
        : m_capabilities(std::move(capabilities)) {}

    // Returns a copy made under the lock, so the test can go on reading it while the service
    // thread appends.
    QList<Notice> notices() const {
        QMutexLocker lock(&m_mutex);
        return m_notices;
    }
    QList<uint> closed() const {
        QMutexLocker lock(&m_mutex);
        return m_closed;
    }
    // Must be set before the object is served: emitSignal() reads it without the mutex.
    QString connectionName;

public slots:
    QStringList GetCapabilities() {
        QMutexLocker lock(&m_mutex);
        return m_capabilities;
    }
    // The method name and the argument types are what callers on the bus see, so they have to
    // match the notification standard.
    uint Notify(const QString &appName, uint replacesId, const QString &icon,
                const QString &summary, const QString &body, const QStringList &actions,
                const QVariantMap &hints, int) {
        QMutexLocker lock(&m_mutex);
        // With replacesId 0 the first two calls return 7001 and 7002; a call with replacesId 7001
        // returns 7001 and leaves the counter alone. Either way an entry is appended, so the size
        // of m_notices counts calls, not the notices on display.
        const uint id = replacesId ? replacesId : m_next++;
        m_notices.append({id, appName, icon, summary, body, actions, hints, replacesId});
        return id;
    }
    void CloseNotification(uint id) {
        {
            // The inner block ends the lock before the signal goes out, so the mutex is not held
            // during the send.
            QMutexLocker lock(&m_mutex);
            m_closed.append(id);
        }
        // Reason 3 means closed by a call to CloseNotification. The `u` suffix matters: the signal
        // carries two unsigned values, and a plain 3 would be sent as a signed integer.
        emitSignal(QStringLiteral("NotificationClosed"), {id, 3u});
    }
    // QtDBus sends the return value first and then the reference parameters in order, which gives
    // the standard's name, vendor, version and specification version.
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion) {
        vendor = QStringLiteral("test");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("stand-in");
    }

public:
    // What a desktop does when the person clicks a notice: the action, then the notice closes.
    void click(uint id, const QString &action = QStringLiteral("default")) {
        emitSignal(QStringLiteral("ActionInvoked"), {id, action});
        // Reason 2 means dismissed by the person. The ID is not added to m_closed, so closed()
        // lists only what the application asked to close.
        emitSignal(QStringLiteral("NotificationClosed"), {id, 2u});
    }

private:
    void emitSignal(const QString &name, const QVariantList &args) {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, name);
        signal.setArguments(args);
        // Looks the connection up by name, so the signal leaves from the connection the host named
        // and not from the application's session bus connection.
        QDBusConnection(connectionName).send(signal);
    }

    // Guards the capabilities, both lists and the ID counter; mutable so that the const getters
    // can lock it.
    mutable QMutex m_mutex;
    QStringList m_capabilities;
    QList<Notice> m_notices;
    QList<uint> m_closed;
    uint m_next = 7001;
};

class StandInHost : public DBusStandInHost<NotificationStandIn> {
public:
    StandInHost()
        : DBusStandInHost(QStringLiteral("notification-stand-in"), kService, kPath) {}
    // The default set has no "body-markup", so a test that passes nothing gets bodies as plain
    // text.
    bool start(const QStringList &capabilities = {QStringLiteral("actions"),
                                                  QStringLiteral("body")}) {
        auto *notices = new NotificationStandIn(capabilities);
        notices->connectionName = connectionName();
        return serve(notices);
    }
};
} // namespace

class TestNotificationsDBus : public QObject {
    Q_OBJECT

    QTemporaryDir m_dataDir;

    ConvoloMobile *startedApp() {
        Platform p;
        p.alertPlayer = new RecordingAlertPlayer;
        // Tests cast the alert centre's notifier back to DesktopNotifier with static_cast, which
        // holds only while this type is the one installed here.
        p.notifier = new DesktopNotifier(QStringLiteral(CONVOLO_APP_ID));
        ConvoloMobile *app = ConvoloMobile::instance();
        app->setPlatform(std::move(p));
        app->start();
        // Signed in: the dashboard is the home screen.
        ConvoloManager::getInstance()->setOperatorId(5);
        app->screenStack()->replace(new DashboardView);
        return app;
    }

    static QList<XmlEntry> entries(const QString &xml) { return ReplyEntries::of(xml.toUtf8()); }

    // Any kind not named here, "message" included, falls through to the Online list, because a
    // message belongs to a chat already in progress.
    XMLList *listFor(const QString &kind) {
        ConvoloMobile *app = ConvoloMobile::instance();
        if (kind == QLatin1String("waiting"))
            return app->waitingVisitorsXMLList();
        if (kind == QLatin1String("transferred"))
            return app->transferredVisitorsXMLList();
        return app->onlineVisitorsXMLList();
    }

    // The event of each kind for the chat with ID 42, named Ann.
    void bringEvent(const QString &kind) {
        if (kind == QLatin1String("message")) {
            // A message is a change, not an arrival: the chat is first listed with its flag false,
            // then the flag turns true through entryChanged(). The other kinds need only the entry
            // to appear in its list.
            listFor(kind)->setEntries(
                entries("<User ID=\"42\">Ann<newMsgArrived>false</newMsgArrived></User>"));
            XmlEntry entry = listFor(kind)->at(0);
            entry.setChildText(u"newMsgArrived", QStringLiteral("true"));
            listFor(kind)->entryChanged(entry);
        } else {
            listFor(kind)->setEntries(entries("<User ID=\"42\">Ann</User>"));
        }
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dataDir.isValid());
        // A failure here makes Qt Test skip the test functions, so without a bus they do not each
        // fail in turn.
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "runs inside dbus-run-session");
    }
    void init() {
        TestEnv::resetSingletons();
        // Comes after the reset so that it applies to the instance the test goes on to use. The
        // directory itself is shared by the tests of the run.
        DBManager::getInstance()->setDatabaseDirectory(m_dataDir.path());
    }
    void cleanup() { TestEnv::resetSingletons(); }

    void noticeOfEachEvent_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("inBackground");
        QTest::addColumn<QString>("summary");
        QTest::newRow("waiting, console behind") << "waiting" << true << "New chat request";
        QTest::newRow("transferred, console behind")
            << "transferred" << true << "Chat transferred to you";
        QTest::newRow("message, console behind") << "message" << true << "New message";
        // The summary stays empty in the foreground rows because the test returns before comparing
        // it.
        QTest::newRow("waiting, console in front") << "waiting" << false << QString();
        QTest::newRow("message, console in front") << "message" << false << QString();
    }
    void noticeOfEachEvent() {
        QFETCH(QString, kind);
        QFETCH(bool, inBackground);
        QFETCH(QString, summary);
        StandInHost host;
        QVERIFY(host.start());
        ConvoloMobile *app = startedApp();
        // Calls the handler directly, so the outcome does not depend on the real window focus. It
        // has to come before the event, which is judged by the state at that moment.
        app->alertCenter()->applicationStateChanged(inBackground ? Qt::ApplicationInactive
                                                                 : Qt::ApplicationActive);

        bringEvent(kind);
        if (!inBackground) {
            // Give a notice time to arrive, were one sent.
            QTest::qWait(200);
            QVERIFY(host.standIn->notices().isEmpty());
            return;
        }
        QTRY_COMPARE(host.standIn->notices().size(), 1);
        const Notice n = host.standIn->notices().constFirst();
        QCOMPARE(n.summary, summary);
        QCOMPARE(n.body, QStringLiteral("Ann"));
        QCOMPARE(n.icon, QStringLiteral(CONVOLO_APP_ID));
        QCOMPARE(n.hints.value("desktop-entry").toString(), QStringLiteral(CONVOLO_APP_ID));
        // The list is flat, in pairs of key and label: "default" is the key a click on the notice
        // sends back, "Open" its text.
        QCOMPARE(n.actions, (QStringList{"default", "Open"}));
        QCOMPARE(n.replaces, 0u);
    }

    // Once per event: a chat still waiting in the next reply is not announced again; one that
    // went away takes its notice along; one that comes back is new again.
    void eachEventOnce() {
        StandInHost host;
        QVERIFY(host.start());
        ConvoloMobile *app = startedApp();
        app->alertCenter()->applicationStateChanged(Qt::ApplicationInactive);
        auto *notifier = static_cast<DesktopNotifier *>(app->alertCenter()->notifier());
        XMLList *waiting = app->waitingVisitorsXMLList();

        waiting->setEntries(entries("<User ID=\"42\">Ann</User>"));
        // A key is the kind and the chat ID joined by a colon, the same form openNotice() takes.
        QTRY_COMPARE(notifier->shownKeys(), QStringList{"waiting:42"});
        waiting->setEntries(entries("<User ID=\"42\">Ann</User><User ID=\"43\">Bo</User>"));
        // Chat 42 is in both replies and 43 only in the second, so two notices in all means 42 was
        // not announced again.
        QTRY_COMPARE(host.standIn->notices().size(), 2);
        QCOMPARE(host.standIn->notices().at(1).body, QStringLiteral("Bo"));
        const uint annId = host.standIn->notices().at(0).id;

        waiting->setEntries(entries("<User ID=\"43\">Bo</User>"));
        // The whole list is compared, so closing Bo's notice as well would fail here.
        QTRY_COMPARE(host.standIn->closed(), QList<uint>{annId});
        waiting->setEntries(entries("<User ID=\"43\">Bo</User><User ID=\"42\">Ann</User>"));
        QTRY_COMPARE(host.standIn->notices().size(), 3);
        QCOMPARE(host.standIn->notices().at(2).body, QStringLiteral("Ann"));
        // Time for a wrong fourth notice, such as a repeat for Bo, to arrive before the count is
        // checked again.
        QTest::qWait(100);
        QCOMPARE(host.standIn->notices().size(), 3);

        // A message notice goes when the chat is read (its flag cleared).
        bringEvent("message");
        QTRY_COMPARE(host.standIn->notices().size(), 4);
        const uint messageId = host.standIn->notices().at(3).id;
        // This is a local copy; the list learns of the cleared flag only through entryChanged()
        // below.
        XmlEntry entry = app->onlineVisitorsXMLList()->at(0);
        entry.setChildText(u"newMsgArrived", QStringLiteral("false"));
        app->onlineVisitorsXMLList()->entryChanged(entry);
        QTRY_VERIFY(host.standIn->closed().contains(messageId));

        // Signing out takes every notice away: none of them can be acted on any more.
        ConvoloManager::getInstance()->setOperatorId(Constants::OPERATOR_OFFLINE_ID);
        // Of the four notices, Ann's first closed when she left the list and the message when it
        // was read. Signing out closes the remaining two, Bo's and Ann's second, which makes four.
        QTRY_COMPARE(host.standIn->closed().size(), 4);
        QTRY_VERIFY(notifier->shownKeys().isEmpty());
    }

    // The visitor's name comes from outside: a service that reads markup gets it escaped.
    void nameShownAsText_data() {
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("actions");
        const QString name = QStringLiteral("<b>Ann</b> & <img src=\"http://x/\">");
        QTest::newRow("plain-text service")
            << QStringList{"actions", "body"} << name << QStringList{"default", "Open"};
        QTest::newRow("markup service")
            << QStringList{"actions", "body", "body-markup"}
            << QStringLiteral("&lt;b&gt;Ann&lt;/b&gt; &amp; &lt;img src=&quot;http://x/&quot;&gt;")
            << QStringList{"default", "Open"};
        // A service that does not list "actions" must be sent an empty action list.
        QTest::newRow("service without actions") << QStringList{"body"} << name << QStringList{};
    }
    void nameShownAsText() {
        QFETCH(QStringList, capabilities);
        QFETCH(QString, body);
        QFETCH(QStringList, actions);
        StandInHost host;
        QVERIFY(host.start(capabilities));
        ConvoloMobile *app = startedApp();
        app->alertCenter()->applicationStateChanged(Qt::ApplicationInactive);
        // The escapes here belong to the XML reply and are gone once it is parsed, leaving the raw
        // name with its tags. The &lt; expected by the markup row is therefore a second escaping,
        // done for the notice.
        app->waitingVisitorsXMLList()->setEntries(
            entries("<User ID=\"42\">&lt;b&gt;Ann&lt;/b&gt; &amp; &lt;img "
                    "src=\"http://x/\"&gt;</User>"));
        QTRY_COMPARE(host.standIn->notices().size(), 1);
        QCOMPARE(host.standIn->notices().constFirst().body, body);
        QCOMPARE(host.standIn->notices().constFirst().actions, actions);
    }

    // Opening a notice raises the window on what it is about.
    void activation_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("screen");
        QTest::newRow("waiting chat: the Waiting tab") << "waiting" << 1 << "SessionsView";
        QTest::newRow("transferred chat: the Transferred tab")
            << "transferred" << 2 << "SessionsView";
        // Tab 0 is the Online list. It is selected on the sessions screen that lies beneath the
        // chat.
        QTest::newRow("message: that chat") << "message" << 0 << "ChatView";
    }
    void activation() {
        QFETCH(QString, kind);
        QFETCH(int, tab);
        QFETCH(QString, screen);
        StandInHost host;
        QVERIFY(host.start());
        ConvoloMobile *app = startedApp();
        AlertCenter *alerts = app->alertCenter();

        QQuickWindow window;
        window.resize(200, 300);
        window.show();
        // Shown once before being hidden, so the later visibility check starts from a window that
        // has really been on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Behind other windows, and minimised.
        window.hide();
        alerts->applicationStateChanged(Qt::ApplicationInactive);
        // An unrelated screen on top, with a panel open over it.
        app->screenStack()->push(new SessionsView);
        // Chat 7, not 42: in the message row a ChatView is on top both before and after the click,
        // so only the entry it shows tells the two apart.
        app->screenStack()->push(
            new ChatView,
            QVariantMap{{"selectedUser",
                         QVariant::fromValue(entries("<User ID=\"7\">Cy</User>").constFirst())}});
        // Guarded by a QPointer because closing the panel may delete it; the check at the end
        // accepts either outcome.
        QPointer<CustomCallout> panel =
            CustomCallout::show<InformationView>(QStringLiteral("Saved."), false);
        QVERIFY(panel->isOpen());

        QSignalSpy tabs(alerts, &AlertCenter::sessionsTabRequested);
        bringEvent(kind);
        QTRY_COMPARE(host.standIn->notices().size(), 1);
        const uint id = host.standIn->notices().constFirst().id;
        auto *notifier = static_cast<DesktopNotifier *>(alerts->notifier());
        QTRY_COMPARE(notifier->shownKeys().size(), 1);

        // Another application's notice is not ours.
        host.standIn->click(id + 100);
        QTest::qWait(100);
        QVERIFY(!window.isVisible());

        host.standIn->click(id);
        QTRY_VERIFY(window.isVisible());
        QTRY_COMPARE(QGuiApplication::focusWindow(), &window);
        View *top = app->activeView();
        QCOMPARE(QString::fromLatin1(top->metaObject()->className()), screen);
        QCOMPARE(tabs.size(), 1);
        QCOMPARE(tabs.constFirst().constFirst().toInt(), tab);
        // Before the click the stack held dashboard, sessions and chat 7. Afterwards it is
        // dashboard and sessions, plus chat 42 for a message, so opening a notice does not pile
        // screens on the old ones.
        const QList<View *> views = app->screenStack()->views();
        QVERIFY(qobject_cast<DashboardView *>(views.at(0)));
        auto *sessions = qobject_cast<SessionsView *>(views.at(1));
        QVERIFY(sessions);
        QCOMPARE(sessions->selectedIndex(), tab);
        if (screen == QLatin1String("ChatView")) {
            QCOMPARE(views.size(), 3);
            // The view keeps the data it was pushed with, so the entry under "selectedUser" tells
            // which chat is open.
            const XmlEntry shown = top->viewData().toMap().value("selectedUser").value<XmlEntry>();
            QCOMPARE(shown, app->onlineVisitorsXMLList()->at(0));
        } else {
            QCOMPARE(views.size(), 2);
        }
        QVERIFY(!panel || !panel->isOpen());
        // The service closed the notice it showed.
        QTRY_VERIFY(notifier->shownKeys().isEmpty());
    }

    // A notice opened after signing out only brings the window forward.
    void activationAfterSignOut() {
        StandInHost host;
        QVERIFY(host.start());
        ConvoloMobile *app = startedApp();
        app->alertCenter()->applicationStateChanged(Qt::ApplicationInactive);
        bringEvent("waiting");
        QTRY_COMPARE(host.standIn->notices().size(), 1);
        ConvoloManager::getInstance()->setOperatorId(Constants::OPERATOR_OFFLINE_ID);
        // Called directly with the key, because signing out takes the notices away and leaves none
        // to click. There is no window in this test, so only the screen stack is checked: the
        // sessions screen must not be pushed.
        app->alertCenter()->openNotice("waiting:42");
        QCOMPARE(app->screenStack()->depth(), 1);
        QVERIFY(qobject_cast<DashboardView *>(app->activeView()));
    }

    // No notification service on the bus: nothing is shown and nothing is said; a service that
    // turns up later gets the next notice.
    void serviceAbsent() {
        // The rest proves nothing if a service is already there, such as a host left over from an
        // earlier test.
        QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(kService));
        // From here to the end of this test, any warning logged makes it fail, which is how
        // "nothing is said" is checked.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        ConvoloMobile *app = startedApp();
        app->alertCenter()->applicationStateChanged(Qt::ApplicationInactive);
        auto *notifier = static_cast<DesktopNotifier *>(app->alertCenter()->notifier());
        bringEvent("waiting");
        QTest::qWait(300);
        QVERIFY(notifier->shownKeys().isEmpty());

        StandInHost host;
        QVERIFY(host.start());
        // Another kind on purpose: chat 42 is already in the Waiting list, so the same reply again
        // would not be a new event. The count of 1 also shows that the earlier notice was not kept
        // back and sent late.
        bringEvent("transferred");
        QTRY_COMPARE(host.standIn->notices().size(), 1);
        QCOMPARE(host.standIn->notices().constFirst().summary,
                 QStringLiteral("Chat transferred to you"));
    }
};

// The include below is needed because classes with Q_OBJECT are declared in this source file and
// not in a header.
QTEST_MAIN(TestNotificationsDBus)
#include "tst_notifications_dbus.moc"
