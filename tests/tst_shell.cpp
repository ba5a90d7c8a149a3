/*
 * Checks how the application starts and what it derives from the device it runs on. The fake push
 * service, the fake screen switch and a wrapper around the monitor factory write into one shared
 * log, so a single comparison shows which calls start-up made and in what order. The platform has
 * to be set before the application is started, and the settings that start-up reads must be in
 * place by then. Further tests cover the new message icon, the choice of pictures by density, the
 * platform id with its back button, and the desktop's own device and screen saver classes.
 */
#include "Constants.h"
#include "ConvoloManager.h"
#include "ConvoloMobile.h"
#include "DBManager.h"
#include "DBusScreenIdle.h"
#include "DesktopDeviceInfo.h"
#include "DeviceInfo.h"
#include "HttpNetworkMonitor.h"
#include "LocalStore.h"
#include "Platform.h"
#include "PushService.h"
#include "ScreenIdle.h"
#include "SignInView.h"
#include "TestEnv.h"
#include "UserSettings.h"
#include "Utility.h"

#include "support/ReplyEntries.h"
#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

namespace {
// The tests both write this key into the store and search the store's file for it, so it must
// match the key start-up uses.
const QString kAskedKey = QStringLiteral("_hasRequestedPermissionsOnce");
// Differs from the token that init leaves behind, so finding it proves that the answer of this run
// was taken over.
const QString kIssuedToken = QStringLiteral("token-from-this-run");

// Read from the file itself, without a store object that might flush on its way.
QString storeFileText() {
    // The path is asked for once and kept, so later calls open no store object at all.
    static const QString path = LocalStore::open()->fileName();
    QFile file(path);
    // A file that cannot be opened reads as empty text, which the callers treat like a flag that
    // was never written.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// A phone's push service, scripted by the test. Answers to a registration come later from the
// event loop, as a platform's would.
class FakePushService : public PushService {
    Q_OBJECT
public:
    // What the fake does after a registration. Fails reports a failed registration, while
    // ErrorNotice sends the general error signal; both must leave the application without a token.
    enum Answer { NoAnswer, Succeeds, Fails, ErrorNotice };

    // Keeps a reference to the log, not a copy, so the log must outlive the fake.
    FakePushService(QStringList &log)
        : m_log(log) {}

    // A token here means that the device is already registered, which sends start-up down the
    // unregister branch. Left null, it lets the support and enabled flags decide.
    QString heldToken;
    bool supported = true;
    bool enabled = true;
    Answer answer = Succeeds;
    bool throwOnInitialise = false;

    // These are noted inside the calls themselves, because the state at that moment can no longer
    // be seen once start-up has finished.
    bool signInShownAtInitialise = false;
    bool flagOnDiskAtRegister = false;
    QString senderId;

    // Logs before it may throw, so the call shows in the log even in the row where the service
    // breaks.
    void initialise() override {
        m_log << QStringLiteral("initialise");
        // The cast gives null when there is no active view or when it is another screen, so the
        // flag is set just when the sign-in screen is already showing.
        signInShownAtInitialise =
            qobject_cast<SignInView *>(ConvoloMobile::instance()->activeView()) != nullptr;
        if (throwOnInitialise)
            throw std::runtime_error("push service broken");
    }
    QString deviceToken() const override { return heldToken; }
    void unregisterApplication() override { m_log << QStringLiteral("unregister"); }
    bool isSupported() const override { return supported; }
    bool isEnabled() const override { return enabled; }
    // Called during start-up. It records the sender id and the state of the store's file, and then
    // queues the answer, so start-up runs to its end before any signal arrives.
    void registerWithSenderId(const QString &id) override {
        m_log << QStringLiteral("register");
        senderId = id;
        // Read at the moment of asking: the flag has to be on disk already, so that it survives
        // even if the application ends before the answer comes.
        flagOnDiskAtRegister = storeFileText().contains(kAskedKey + QStringLiteral("=true"));
        // The fake is the context object of the queued call, so Qt drops the call if the fake is
        // deleted before the event loop gets to it.
        QMetaObject::invokeMethod(
            this,
            [this] {
                switch (answer) {
                case NoAnswer:
                    break;
                case Succeeds:
                    emit registrationSucceeded(kIssuedToken);
                    // Sent right after the success to show that a notification in the foreground
                    // does not disturb the token just received.
                    emit foregroundNotification({{QStringLiteral("message"), "ignored"}});
                    break;
                case Fails:
                    emit registrationFailed(QStringLiteral("user said no"));
                    break;
                case ErrorNotice:
                    emit error(QStringLiteral("service error"));
                    break;
                }
            },
            Qt::QueuedConnection);
    }

private:
    QStringList &m_log;
};

// A phone's keep-awake switch.
class FakeScreenIdle : public ScreenIdle {
    Q_OBJECT
public:
    FakeScreenIdle(QStringList &log)
        : m_log(log) {}
    // Logs each call, also one that repeats the present value, so the log shows when start-up set
    // the switch and to which state.
    void setKeepAwake(bool keep) override {
        m_keep = keep;
        m_log << (keep ? QStringLiteral("idle:keep-awake") : QStringLiteral("idle:normal"));
    }
    bool keepAwake() const override { return m_keep; }

private:
    QStringList &m_log;
    bool m_keep = false;
};

// A device whose density class and platform id the test chooses. The other facts are constant and
// agree with each other: 480 by 800 is portrait.
class FixedDevice : public DeviceInfo {
public:
    FixedDevice(int density, const QString &id)
        : m_density(density)
        , m_id(id) {}
    int densityClass() const override { return m_density; }
    QString platformId() const override { return m_id; }
    QString manufacturer() const override { return QStringLiteral("Test device"); }
    bool isPortrait() const override { return true; }
    QSize screenResolution() const override { return {480, 800}; }

private:
    int m_density;
    QString m_id;
};
} // namespace

// QtTest runs the private slots as tests and takes their rows from the slots ending in _data. The
// helpers stand above them in the ordinary private section, so they are not run as tests
// themselves.
class TestShell : public QObject {
    Q_OBJECT

    QTemporaryDir m_dataDir;
    // One log for both fakes and the monitor factory, which is what makes the order between them
    // visible. As a member it outlives the platform of a single test.
    QStringList m_log;

    // The desktop platform with the phone-only parts replaced by fakes; the monitor and (unless
    // given) the device facts are the real ones.
    Platform platformWith(FakePushService *push, std::shared_ptr<DeviceInfo> device = {}) {
        Platform p = desktopPlatform();
        // The desktop's own parts are deleted before their pointers are overwritten; nobody else
        // holds them yet, so they would leak otherwise.
        delete p.push;
        delete p.screenIdle;
        p.push = push;
        p.screenIdle = new FakeScreenIdle(m_log);
        // Without a device the desktop's own one stays in place.
        if (device)
            p.device = std::move(device);
        // The original factory is copied before the field is overwritten. The wrapper calls this
        // copy; calling through the field would make it call itself.
        auto makeMonitor = p.makeNetworkMonitor;
        p.makeNetworkMonitor = [this, makeMonitor](const QString &address) {
            // The address goes into the log too, so a test can tell which server URL start-up
            // passed on, not just that a monitor was made.
            m_log << QStringLiteral("monitor:") + address;
            return makeMonitor(address);
        };
        return p;
    }

    // The platform must be set before start, which uses its push service, screen switch and
    // monitor factory. The returned pointer is the shared instance: callers do not own it, and it
    // must not be used after the next reset.
    ConvoloMobile *startedApp(FakePushService *push, std::shared_ptr<DeviceInfo> device = {}) {
        ConvoloMobile *app = ConvoloMobile::instance();
        app->setPlatform(platformWith(push, std::move(device)));
        app->start();
        return app;
    }

    // Clears the whole store first, so false means that the key is missing and not that it is
    // stored as false.
    static void setAskedBefore(bool asked) {
        const auto store = LocalStore::open();
        store->clear();
        if (asked)
            store->setValue(kAskedKey, true);
        // Forces the change into the file, because the tests read the file directly.
        store->sync();
    }

    // Builds one user per flag, with ids counting up from 100. A null string leaves the child out,
    // while an empty one would give a child without text. For a list of true and null, user 100
    // gets a child holding true and user 101 gets none.
    static QList<XmlEntry> onlineEntries(const QStringList &flags) {
        QByteArray xml;
        int id = 100;
        for (const QString &flag : flags) {
            xml += "<User ID=\"" + QByteArray::number(id++) + "\">";
            // The text is escaped so that a flag with special characters cannot break the XML
            // around it.
            if (!flag.isNull())
                xml += "<newMsgArrived>" + flag.toHtmlEscaped().toUtf8() + "</newMsgArrived>";
            xml += "</User>";
        }
        return ReplyEntries::of(xml);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dataDir.isValid());
        // No session bus in this process: the desktop screen saver control must cope.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/convolo-test-bus");
    }

    // Prepares each row: singletons first, then the database directory and a store without the
    // asked flag.
    void init() {
        TestEnv::resetSingletons();
        DBManager::getInstance()->setDatabaseDirectory(m_dataDir.path());
        setAskedBefore(false);
        // A token that is not empty, so the rows that expect an empty one prove that start-up
        // clears it instead of finding it empty by chance.
        Constants::DEVICE_TOKEN_ID = QStringLiteral("left-from-an-earlier-run");
        // Cleared last, after the reset, so that nothing from an earlier application stays in the
        // log.
        m_log.clear();
    }

    // Also resets after each test, while the log that the fakes refer to still exists.
    void cleanup() { TestEnv::resetSingletons(); }

    // The rows follow the decision start-up takes. A held token leads to unregistering, and no
    // support leads to nothing more. Otherwise it registers if notifications are enabled or the
    // user was never asked, and stays quiet if they are off and the user was asked before.
    void pushRegistration_data() {
        QTest::addColumn<QString>("heldToken");
        QTest::addColumn<bool>("supported");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("askedBefore");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("throws");
        QTest::addColumn<QStringList>("expectedCalls");
        QTest::addColumn<bool>("askedAfter");
        QTest::addColumn<QString>("expectedToken");

        // The three possible call lists. Each begins with initialise because the service is set up
        // before anything about it is decided.
        const QStringList reg{QStringLiteral("initialise"), QStringLiteral("register")};
        const QStringList none{QStringLiteral("initialise")};
        const QStringList unreg{QStringLiteral("initialise"), QStringLiteral("unregister")};
        using F = FakePushService;

        // The held token wins although the service is supported and enabled. Nobody is asked, so
        // the flag stays unset, and the recorded token ends up empty.
        QTest::newRow("token held: unregister, record none")
            << "held-token" << true << true << false << int(F::Succeeds) << false << unreg << false
            << QString();
        QTest::newRow("token held, asked before")
            << "held-token" << true << false << true << int(F::Succeeds) << false << unreg << true
            << QString();
        // Being enabled does not help when the service is unsupported: no registration, and the
        // asked flag stays as it was.
        QTest::newRow("unsupported") << QString() << false << true << false << int(F::Succeeds)
                                     << false << none << false << QString();
        QTest::newRow("enabled, first run")
            << QString() << true << true << false << int(F::Succeeds) << false << reg << true
            << kIssuedToken;
        QTest::newRow("enabled, asked before")
            << QString() << true << true << true << int(F::Succeeds) << false << reg << true
            << kIssuedToken;
        // Together with the next row this pins the rule of asking once: with notifications off,
        // the flag alone decides between registering and doing nothing.
        QTest::newRow("not enabled, never asked: ask once")
            << QString() << true << false << false << int(F::Succeeds) << false << reg << true
            << kIssuedToken;
        QTest::newRow("not enabled, already asked: not again")
            << QString() << true << false << true << int(F::Succeeds) << false << none << true
            << QString();
        // The flag is written before the answer is known, so it stays set after a failure, while
        // the token stays empty.
        QTest::newRow("registration fails") << QString() << true << true << false << int(F::Fails)
                                            << false << reg << true << QString();
        QTest::newRow("error notice") << QString() << true << true << true << int(F::ErrorNotice)
                                      << false << reg << true << QString();
        QTest::newRow("no answer") << QString() << true << true << true << int(F::NoAnswer) << false
                                   << reg << true << QString();
        // The exception ends the push part right after initialise. The flag is not set, but the
        // screen switch and the monitor must still follow.
        QTest::newRow("service throws: start-up goes on")
            << QString() << true << true << false << int(F::Succeeds) << true << none << false
            << QString();
    }
    // Runs start-up once per row and checks in two steps: the direct calls right after start, and
    // the token after the event loop has delivered the service's answer.
    void pushRegistration() {
        QFETCH(QString, heldToken);
        QFETCH(bool, supported);
        QFETCH(bool, enabled);
        QFETCH(bool, askedBefore);
        QFETCH(int, answer);
        QFETCH(bool, throws);
        QFETCH(QStringList, expectedCalls);
        QFETCH(bool, askedAfter);
        QFETCH(QString, expectedToken);

        // Replaces the cleared store from init with the state of this row; it has to happen before
        // the application starts.
        setAskedBefore(askedBefore);
        const QString serverURL = QStringLiteral("http://127.0.0.1:9/");
        ConvoloManager::userSettings()->setServerURL(serverURL);

        auto *push = new FakePushService(m_log);
        push->heldToken = heldToken;
        push->supported = supported;
        push->enabled = enabled;
        push->answer = FakePushService::Answer(answer);
        push->throwOnInitialise = throws;
        ConvoloMobile *app = startedApp(push);

        // Whatever the push branch, the rest of start-up follows it.
        const QStringList startUp{QStringLiteral("idle:keep-awake"),
                                  QStringLiteral("monitor:") + serverURL};
        // Compares the whole log, so a missing, extra or misplaced call fails. With notifications
        // off and the user already asked, it must read initialise, idle:keep-awake and then the
        // monitor with its address.
        QCOMPARE(m_log, expectedCalls + startUp);
        QVERIFY(app->networkMonitor());
        // The sender id and the flag on disk are recorded during a registration, so they mean
        // something just in the rows that expect one. The id must equal the constant and also be
        // exactly twelve digits, which an empty constant would not satisfy.
        if (expectedCalls.contains(QStringLiteral("register"))) {
            QCOMPARE(push->senderId, Constants::GCM_SENDER_ID);
            QVERIFY(
                QRegularExpression(QStringLiteral("^[0-9]{12}$")).match(push->senderId).hasMatch());
            QVERIFY2(push->flagOnDiskAtRegister, "the asked-once flag is flushed before asking");
        }

        // Runs the event loop, without which the queued signals would never be delivered.
        QTest::qWait(20); // let the service's answer arrive
        QCOMPARE(Constants::DEVICE_TOKEN_ID, expectedToken);
        // Read back from the file itself: the flag must have reached storage.
        QCOMPARE(storeFileText().contains(kAskedKey + QStringLiteral("=true")), askedAfter);
        // Asks the store as well as the file; a missing key gives the default false, which matches
        // the rows where nobody was asked.
        QCOMPARE(LocalStore::open()->value(kAskedKey, false).toBool(), askedAfter);
    }

    void startUpOrderAndScreenIdle_data() {
        QTest::addColumn<bool>("screenLightFlag");
        QTest::addColumn<QString>("idle");
        QTest::newRow("screen light on") << true << "idle:keep-awake";
        QTest::newRow("screen light off") << false << "idle:normal";
    }
    // Sets the flag before the start and expects it to come out twice: as an entry between push
    // and monitor in the log, and as the state of the switch.
    void startUpOrderAndScreenIdle() {
        QFETCH(bool, screenLightFlag);
        QFETCH(QString, idle);
        UserSettings *settings = ConvoloManager::userSettings();
        settings->setScreenLightFlag(screenLightFlag);
        settings->setServerURL(QStringLiteral("http://127.0.0.1:9/"));

        auto *push = new FakePushService(m_log);
        // With an unsupported service the push part is a single initialise, which leaves a short
        // log for checking the order.
        push->supported = false;
        ConvoloMobile *app = startedApp(push);

        QVERIFY2(push->signInShownAtInitialise, "the sign-in screen is built first");
        QCOMPARE(m_log, (QStringList{QStringLiteral("initialise"), idle,
                                     QStringLiteral("monitor:http://127.0.0.1:9/")}));
        QCOMPARE(app->platform().screenIdle->keepAwake(), screenLightFlag);
    }

    // Describes the application before anybody signs in: one screen on the stack, no status icon,
    // no agent name, and an operator counted as offline.
    void startUpState() {
        ConvoloMobile *app = startedApp(new FakePushService(m_log));

        QCOMPARE(app->screenStack()->depth(), 1);
        QVERIFY(qobject_cast<SignInView *>(app->activeView()));
        QVERIFY(app->agentStatusABIcon().isEmpty());
        QVERIFY(!app->agentStatusBtnVisibilityFlag());
        QVERIFY(!app->newMsgArrivedIconVisibilityFlag());
        QVERIFY(!app->isClickedOnExitBtn());
        QVERIFY(!app->isUsersAPICalledExplicitly());
        // Goes through the lists by pointer: the list objects must already exist at this point,
        // though none has entries yet.
        for (XMLList *list :
             {app->visitorsXMLList(), app->agentsXMLList(), app->onlineVisitorsXMLList(),
              app->waitingVisitorsXMLList(), app->transferredVisitorsXMLList()})
            QVERIFY(list->isEmpty());
        QVERIFY(app->chatTimersDictionary().isEmpty());
        QVERIFY(!app->customCallOut());
        QCOMPARE(ConvoloManager::getInstance()->operatorId(), Constants::OPERATOR_OFFLINE_ID);
        QVERIFY(ConvoloManager::getInstance()->operatorName().isEmpty());

        // The monitor exists but waits for a login.
        auto *monitor = qobject_cast<HttpNetworkMonitor *>(app->networkMonitor());
        QVERIFY(monitor);
        QVERIFY(!monitor->isRunning());
    }

    // The monitor keeps the address of the moment it was made, and checks that one only.
    void monitorKeepsItsAddress() {
        // Each server takes a free port when it starts to listen, so the ports can be read and put
        // into the URLs just after that.
        QTcpServer first, second;
        QVERIFY(first.listen(QHostAddress::LocalHost));
        QVERIFY(second.listen(QHostAddress::LocalHost));
        const QString firstUrl = QStringLiteral("http://127.0.0.1:%1/").arg(first.serverPort());
        const QString secondUrl = QStringLiteral("http://127.0.0.1:%1/").arg(second.serverPort());
        ConvoloManager::userSettings()->setServerURL(firstUrl);

        ConvoloMobile *app = startedApp(new FakePushService(m_log));
        // Changed after start-up, when the monitor already exists; from here on the settings and
        // the monitor hold different addresses.
        ConvoloManager::userSettings()->setServerURL(secondUrl);
        NetworkMonitor *monitor = app->networkMonitor();
        QCOMPARE(monitor->address(), firstUrl);

        // Started by hand, because start-up leaves the monitor stopped.
        monitor->start();
        QTRY_VERIFY(first.hasPendingConnections());
        // That no connection comes can just be shown by waiting, so a check sent to the wrong
        // server gets 50 ms to turn up.
        QTest::qWait(50);
        QVERIFY(!second.hasPendingConnections());
        monitor->stop();
        // Stopping the monitor must not make it take the new address from the settings either.
        QCOMPARE(monitor->address(), firstUrl);
    }

    // The icon is to show while at least one entry has a child with the text true. Each row starts
    // from a list of flags, makes one change and gives the icon's state before and after.
    void newMessageIcon_data() {
        QTest::addColumn<QStringList>("flags"); // a null string: the entry has no such child
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("change"); // new text, or <remove> / <clear> / <replace>
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("after");

        // A default QString is null, which makes the entry builder leave the child out.
        const QString noChild;
        QTest::newRow("flag one of two")
            << QStringList{"false", "false"} << 1 << "true" << false << true;
        QTest::newRow("clear the only flag")
            << QStringList{"false", "true"} << 1 << "false" << true << false;
        // The first flag goes, but the second entry is still flagged, so the icon has to stay.
        QTest::newRow("clear one of two flags")
            << QStringList{"true", "true"} << 0 << "false" << true << true;
        QTest::newRow("entries without the child")
            << QStringList{noChild, noChild} << 0 << "true" << false << true;
        QTest::newRow("child removed")
            << QStringList{"true", noChild} << 0 << "<remove>" << true << false;
        QTest::newRow("padded text counts") << QStringList{"false"} << 0 << " true\n"
                                            << false << true;
        // The text must be true in lower case: TRUE, 1 and yes do not count. The change sets the
        // first entry to an empty text, which does not count either.
        QTest::newRow("other texts do not")
            << QStringList{"false", "TRUE", "1", "yes"} << 0 << "" << false << false;
        QTest::newRow("list emptied")
            << QStringList{"false", "true"} << 0 << "<clear>" << true << false;
        QTest::newRow("list replaced by unflagged entries")
            << QStringList{"true"} << 0 << "<replace>" << true << false;
    }
    // Fills the list, applies the row's change in one of four ways and compares the icon both
    // times.
    void newMessageIcon() {
        QFETCH(QStringList, flags);
        QFETCH(int, row);
        QFETCH(QString, change);
        QFETCH(bool, before);
        QFETCH(bool, after);

        ConvoloMobile *app = startedApp(new FakePushService(m_log));
        XMLList *online = app->onlineVisitorsXMLList();
        online->setEntries(onlineEntries(flags));
        // Read directly after the list is filled, with no turn of the event loop in between, so
        // the icon must already be up to date when the call returns.
        QCOMPARE(app->newMsgArrivedIconVisibilityFlag(), before);

        XmlEntry entry = online->at(row);
        if (change == QLatin1String("<clear>")) {
            // Emptying or replacing the list is done on the list itself, so no single entry has to
            // be reported afterwards.
            online->clear();
        } else if (change == QLatin1String("<replace>")) {
            online->setEntries(onlineEntries({QStringLiteral("false"), QString()}));
        } else {
            // Removes the child altogether, which is a different case from giving it another text.
            if (change == QLatin1String("<remove>"))
                entry.set({{false, u"newMsgArrived", {}, XmlEntry::Match::AnyNamespace, true}});
            else
                entry.setChildText(u"newMsgArrived", change, XmlEntry::Match::AnyNamespace);
            // Reports the edited entry to the list; the icon is read right after this, again
            // without waiting for the event loop.
            online->entryChanged(entry);
        }
        QCOMPARE(app->newMsgArrivedIconVisibilityFlag(), after);
    }

    // The limits lie halfway between neighbouring classes, at 200, 280, 400 and 560, and a value
    // on the limit belongs to the lower class: 280 gives 240 and 281 gives 320. Zero, negative
    // values and not-a-number give 160.
    void densityClassFromScreen_data() {
        QTest::addColumn<qreal>("dpi");
        QTest::addColumn<int>("densityClass");
        QTest::newRow("unknown") << qreal(0) << 160;
        QTest::newRow("negative") << qreal(-5) << 160;
        QTest::newRow("not a number") << qreal(qQNaN()) << 160;
        QTest::newRow("desktop monitor") << qreal(96) << 160;
        QTest::newRow("160") << qreal(160) << 160;
        QTest::newRow("200") << qreal(200) << 160;
        QTest::newRow("201") << qreal(201) << 240;
        QTest::newRow("240") << qreal(240) << 240;
        QTest::newRow("280") << qreal(280) << 240;
        QTest::newRow("281") << qreal(281) << 320;
        QTest::newRow("320") << qreal(320) << 320;
        QTest::newRow("400") << qreal(400) << 320;
        QTest::newRow("401") << qreal(401) << 480;
        QTest::newRow("480") << qreal(480) << 480;
        QTest::newRow("560") << qreal(560) << 480;
        QTest::newRow("561") << qreal(561) << 640;
        QTest::newRow("very dense") << qreal(1200) << 640;
    }
    void densityClassFromScreen() {
        QFETCH(qreal, dpi);
        QFETCH(int, densityClass);
        QCOMPARE(DesktopDeviceInfo::densityClassForDpi(dpi), densityClass);
    }

    // Maps a density class to a picture folder. The step from low to medium is between 199 and
    // 200, so 200 is medium here although a screen of 200 dpi falls into class 160. Zero and below
    // have no pictures.
    void densityPicture_data() {
        QTest::addColumn<int>("densityClass");
        QTest::addColumn<QString>("variant");
        const QString low = QStringLiteral("low_resolution");
        const QString medium = QStringLiteral("medium_resolution");
        const QString high = QStringLiteral("high_resolution");
        QTest::newRow("120") << 120 << low;
        QTest::newRow("160") << 160 << low;
        QTest::newRow("199") << 199 << low;
        QTest::newRow("200") << 200 << medium;
        QTest::newRow("240") << 240 << medium;
        QTest::newRow("280") << 280 << medium;
        QTest::newRow("320") << 320 << high;
        QTest::newRow("480 (above 320 takes high)") << 480 << high;
        QTest::newRow("640") << 640 << high;
        QTest::newRow("0") << 0 << QString();
        QTest::newRow("-1") << -1 << QString();
    }
    // Sends the density class through a fixed device into the application and then checks the
    // folder name, the application's pictures and the two choosing functions against each other.
    void densityPicture() {
        QFETCH(int, densityClass);
        QFETCH(QString, variant);
        ConvoloMobile *app = startedApp(new FakePushService(m_log),
                                        std::make_shared<FixedDevice>(densityClass, "LNX"));
        QCOMPARE(app->densityClass(), densityClass);
        QCOMPARE(Utility::densityVariant(densityClass), variant);

        // Without a variant the expected picture is an empty URL, not a path with a missing folder
        // name.
        const auto picture = [&](const QString &name) {
            return variant.isEmpty() ? QUrl() : Utility::imageUrl(variant, name);
        };
        QCOMPARE(app->onlinePicture(), picture(QStringLiteral("agent_status_online")));
        QCOMPARE(app->offlinePicture(), picture(QStringLiteral("agent_status_offline")));
        QCOMPARE(app->awayPicture(), picture(QStringLiteral("agent_status_away")));
        QCOMPARE(app->invisiblePicture(), picture(QStringLiteral("agent_status_invisible")));
        QCOMPARE(app->brbPicture(), picture(QStringLiteral("agent_status_brb")));
        QCOMPARE(app->newMsgArrivedIcon(), picture(QStringLiteral("new_msg_arrived")));

        // Three different URLs, so the result shows which argument was chosen.
        const QUrl l(QStringLiteral("qrc:/l.png")), m(QStringLiteral("qrc:/m.png")),
            h(QStringLiteral("qrc:/h.png"));
        // Picks the expected URL by the first letter of the variant: l for low, m for medium and
        // anything else for high. Both functions must make the same choice.
        const QUrl chosen = variant.isEmpty()         ? QUrl()
                            : variant.startsWith('l') ? l
                            : variant.startsWith('m') ? m
                                                      : h;
        QCOMPARE(Utility::getNewMsgArrivedImageAsPerDensity(l, m, h), chosen);
        QCOMPARE(Utility::getAgentStatusImageAsPerDensity(l, m, h), chosen);
    }

    // An id is a prefix, the product and the version joined by hyphens, so ios with 17.2 gives
    // IOS-ios-17.2. An unknown product with an unknown version gives a single unknown, and empty
    // facts leave just the prefix. The back button is hidden in the AND row and shown in the
    // others.
    void platformIdAndBackButton_data() {
        QTest::addColumn<QString>("productType");
        QTest::addColumn<QString>("kernelType");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("platformId");
        QTest::addColumn<bool>("backButton");
        QTest::newRow("android") << "android"
                                 << "linux"
                                 << "13"
                                 << "AND-android-13" << false;
        QTest::newRow("ios") << "ios"
                             << "darwin"
                             << "17.2"
                             << "IOS-ios-17.2" << true;
        QTest::newRow("qnx") << "qnx"
                             << "qnx"
                             << "7.1"
                             << "QNX-qnx-7.1" << true;
        QTest::newRow("macos") << "macos"
                               << "darwin"
                               << "14.1"
                               << "MAC-macos-14.1" << true;
        QTest::newRow("windows") << "windows"
                                 << "winnt"
                                 << "11"
                                 << "WIN-windows-11" << true;
        QTest::newRow("debian") << "debian"
                                << "linux"
                                << "12"
                                << "LNX-debian-12" << true;
        QTest::newRow("unknown linux") << "unknown"
                                       << "linux"
                                       << "unknown"
                                       << "LNX-unknown" << true;
        QTest::newRow("nothing known") << ""
                                       << ""
                                       << ""
                                       << "LNX-" << true;
    }
    void platformIdAndBackButton() {
        QFETCH(QString, productType);
        QFETCH(QString, kernelType);
        QFETCH(QString, version);
        QFETCH(QString, platformId);
        QFETCH(bool, backButton);
        // The facts are passed in as plain text, so ids of other systems can be checked on one
        // machine. The result then goes through a fixed device into the application, which decides
        // about the back button.
        const QString id = DesktopDeviceInfo::platformIdFor(productType, kernelType, version);
        QCOMPARE(id, platformId);
        ConvoloMobile *app =
            startedApp(new FakePushService(m_log), std::make_shared<FixedDevice>(160, id));
        QCOMPARE(app->backButtonShown(), backButton);
    }

    // The facts of this very machine under the offscreen platform.
    void desktopDeviceFacts() {
        // Uses the real device class, so these expectations depend on where the test runs: the LNX
        // prefix needs a Linux machine.
        const DesktopDeviceInfo device;
        QCOMPARE(device.densityClass(), 160);
        QVERIFY(device.platformId().startsWith(QLatin1String("LNX-")));
        QCOMPARE(device.manufacturer(), QSysInfo::prettyProductName());
        QVERIFY(!device.screenResolution().isEmpty());
        // A square screen counts as portrait, because the height just has to be at least the
        // width.
        QCOMPARE(device.isPortrait(),
                 device.screenResolution().height() >= device.screenResolution().width());

        // No device is passed here, so the application works with the desktop's own one and must
        // agree with the values above.
        ConvoloMobile *app = startedApp(new FakePushService(m_log));
        QVERIFY(app->backButtonShown());
        QCOMPARE(app->densityClass(), 160);
    }

    // No session bus at all: keeping awake does nothing and reports no error.
    void screenIdleWithoutBus() {
        // initTestCase points the session bus address at a socket path that does not exist, so no
        // screen saver can be reached from here.
        DBusScreenIdle idle;
        idle.setKeepAwake(true);
        // The two questions differ: keepAwake gives back what was asked for, while isInhibited
        // tells whether the screen saver is really being held off, which it cannot be without a
        // bus.
        QVERIFY(idle.keepAwake());
        QVERIFY(!idle.isInhibited());
        idle.setKeepAwake(false);
        QVERIFY(!idle.keepAwake());
    }
};

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
