#include "ConvoloManager.h"
#include "ConvoloMobile.h"
#include "DBManager.h"
#include "DBusScreenIdle.h"
#include "DBusStandInHost.h"
#include "Platform.h"
#include "TestEnv.h"
#include "UserSettings.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QMap>
#include <QMutex>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

// Runs on a private session bus (dbus-run-session), where this test plays the desktop's screen
// saver itself.

namespace {
const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");

// Answers like a desktop's screen saver: a cookie per inhibition, an error for a cookie it does
// not know. Lives in a thread of its own, so the console's blocking calls get their answers.
class ScreenSaverStandIn : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    // Active inhibitions: cookie -> application name.
    QMap<uint, QString> active() const {
        QMutexLocker lock(&m_mutex);
        return m_active;
    }
    QStringList calls() const {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }

public slots:
    uint Inhibit(const QString &application, const QString &reason) {
        QMutexLocker lock(&m_mutex);
        const uint cookie = m_next++;
        m_active.insert(cookie, application);
        m_calls << QStringLiteral("Inhibit:%1").arg(cookie);
        Q_UNUSED(reason)
        return cookie;
    }
    void UnInhibit(uint cookie) {
        QMutexLocker lock(&m_mutex);
        m_calls << QStringLiteral("UnInhibit:%1").arg(cookie);
        if (!m_active.remove(cookie))
            sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("unknown cookie"));
    }

private:
    mutable QMutex m_mutex;
    QMap<uint, QString> m_active;
    QStringList m_calls;
    uint m_next = 41;
};

class StandInHost : public DBusStandInHost<ScreenSaverStandIn> {
public:
    StandInHost()
        : DBusStandInHost(QStringLiteral("screen-saver-stand-in"), kService, kPath) {}
    bool start() { return serve(new ScreenSaverStandIn); }
};
} // namespace

class TestScreenIdleDBus : public QObject {
    Q_OBJECT

    QTemporaryDir m_dataDir;

    ConvoloMobile *startedApp(bool screenLightFlag) {
        ConvoloManager::userSettings()->setScreenLightFlag(screenLightFlag);
        ConvoloMobile *app = ConvoloMobile::instance();
        app->setPlatform(desktopPlatform());
        app->start();
        return app;
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dataDir.isValid());
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "runs inside dbus-run-session");
    }

    void init() {
        TestEnv::resetSingletons();
        DBManager::getInstance()->setDatabaseDirectory(m_dataDir.path());
    }
    void cleanup() { TestEnv::resetSingletons(); }

    void screenLightAtStart_data() {
        QTest::addColumn<bool>("screenLightFlag");
        QTest::newRow("screen light on: kept awake") << true;
        QTest::newRow("screen light off: normal idle") << false;
    }
    void screenLightAtStart() {
        QFETCH(bool, screenLightFlag);
        StandInHost host;
        QVERIFY(host.start());

        startedApp(screenLightFlag);
        // Already held when start-up returns, before the window shows anything.
        const QMap<uint, QString> active = host.standIn->active();
        if (screenLightFlag) {
            QCOMPARE(active.size(), 1);
            QCOMPARE(active.first(), QCoreApplication::applicationName());
        } else {
            QVERIFY(active.isEmpty());
            QVERIFY(host.standIn->calls().isEmpty());
        }

        // The application object going away lets the desktop idle again.
        TestEnv::resetSingletons();
        QVERIFY(host.standIn->active().isEmpty());
    }

    // Inhibits once however often it is asked, and releases with the cookie it was given.
    void followsTheSetting() {
        StandInHost host;
        QVERIFY(host.start());
        DBusScreenIdle idle;

        idle.setKeepAwake(true);
        idle.setKeepAwake(true);
        QVERIFY(idle.keepAwake());
        QVERIFY(idle.isInhibited());
        QCOMPARE(host.standIn->calls(), QStringList{"Inhibit:41"});

        idle.setKeepAwake(false);
        idle.setKeepAwake(false);
        QVERIFY(!idle.keepAwake());
        QVERIFY(!idle.isInhibited());
        QCOMPARE(host.standIn->calls(), (QStringList{"Inhibit:41", "UnInhibit:41"}));

        idle.setKeepAwake(true);
        QCOMPARE(host.standIn->calls(), (QStringList{"Inhibit:41", "UnInhibit:41", "Inhibit:42"}));
        QCOMPARE(host.standIn->active().keys(), QList<uint>{42});
    }

    // No screen saver on the bus: keeping awake quietly does nothing, start-up goes on, and a
    // screen saver that turns up later is used at the next change.
    void serviceAbsent() {
        QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(kService));
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));

        ConvoloMobile *app = startedApp(true);
        ScreenIdle *idle = app->platform().screenIdle;
        QVERIFY(idle->keepAwake());
        QVERIFY(!static_cast<DBusScreenIdle *>(idle)->isInhibited());
        QVERIFY(app->networkMonitor());
        idle->setKeepAwake(false);

        StandInHost host;
        QVERIFY(host.start());
        idle->setKeepAwake(true);
        QCOMPARE(host.standIn->active().size(), 1);
    }

    // Last: the application quitting releases the inhibition.
    void releasedWhenTheApplicationQuits() {
        StandInHost host;
        QVERIFY(host.start());
        DBusScreenIdle idle;
        idle.setKeepAwake(true);
        QCOMPARE(host.standIn->active().size(), 1);

        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        QCoreApplication::exec();
        QVERIFY(host.standIn->active().isEmpty());
        QVERIFY(!idle.isInhibited());
    }
};

QTEST_MAIN(TestScreenIdleDBus)
#include "tst_screenidle_dbus.moc"
