#include "ConvoloManager.h"
#include "ConvoloMobile.h"
#include "DBManager.h"
#include "DBusStandInHost.h"
#include "DashboardView.h"
#include "DesktopAppearance.h"
#include "HttpRespHandlers.h"
#include "Platform.h"
#include "ResourceManager.h"
#include "SessionsView.h"
#include "TestEnv.h"

#include "support/ReplyEntries.h"
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QMutex>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ConvoloPlugin)

// Runs on a private session bus (dbus-run-session), where this test plays the desktop portal.

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

// The portal's settings: the colour scheme it reports, or none (as a portal without an
// appearance backend answers).
class PortalStandIn : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    QVariant scheme; // invalid: the setting is not there
    QString connectionName;

    void change(const QString &group, const QString &key, const QVariant &value) {
        QDBusMessage signal =
            QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("SettingChanged"));
        signal.setArguments({group, key, QVariant::fromValue(QDBusVariant(value))});
        QDBusConnection(connectionName).send(signal);
    }

public slots:
    QDBusVariant Read(const QString &group, const QString &key) {
        QMutexLocker lock(&m_mutex);
        if (group != kGroup || key != kKey || !scheme.isValid()) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                           QStringLiteral("Requested setting not found"));
            return {};
        }
        // Read wraps the value in one variant more.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme)));
    }

private:
    QMutex m_mutex;
};

class StandInHost : public DBusStandInHost<PortalStandIn> {
public:
    StandInHost()
        : DBusStandInHost(QStringLiteral("portal-stand-in"), kService, kPath) {}
    bool start(const QVariant &scheme) {
        auto *portal = new PortalStandIn;
        portal->scheme = scheme;
        portal->connectionName = connectionName();
        return serve(portal);
    }
};

// Mean lightness (0..255) of a region of a picture.
int lightness(const QImage &image, const QRect &region) {
    qint64 sum = 0;
    qint64 n = 0;
    for (int y = region.top(); y <= region.bottom(); y += 4) {
        for (int x = region.left(); x <= region.right(); x += 4) {
            sum += image.pixelColor(x, y).lightness();
            ++n;
        }
    }
    return n ? int(sum / n) : -1;
}
} // namespace

class TestAppearanceDBus : public QObject {
    Q_OBJECT

    QTemporaryDir m_dataDir;

private slots:
    void initTestCase() {
        QVERIFY(m_dataDir.isValid());
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "runs inside dbus-run-session");
    }
    void init() {
        TestEnv::resetSingletons();
        DBManager::getInstance()->setDatabaseDirectory(m_dataDir.path());
        // The last test's portal has left the bus, and this connection has taken that in. The
        // owner change comes before the answer that finds the name free, but the connection's
        // own thread takes it in later still; taken in only after the next portal is watched, it
        // made that portal's signals look foreign (the dark scheme never arrived).
        QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
        QTRY_VERIFY(!bus->isServiceRegistered(kService).value());
        QTest::qWait(200);
    }
    void cleanup() { TestEnv::resetSingletons(); }

    void schemeAtStart_data() {
        QTest::addColumn<bool>("portal");
        QTest::addColumn<QVariant>("scheme");
        QTest::addColumn<bool>("dark");
        QTest::newRow("prefers dark") << true << QVariant(1u) << true;
        QTest::newRow("prefers light") << true << QVariant(2u) << false;
        QTest::newRow("no preference") << true << QVariant(0u) << false;
        QTest::newRow("a value of another kind")
            << true << QVariant(QStringLiteral("dark")) << false;
        QTest::newRow("a scheme this console does not know") << true << QVariant(7u) << false;
        QTest::newRow("portal without the setting") << true << QVariant() << false;
        QTest::newRow("no portal") << false << QVariant() << false;
    }
    void schemeAtStart() {
        QFETCH(bool, portal);
        QFETCH(QVariant, scheme);
        QFETCH(bool, dark);
        StandInHost host;
        if (portal)
            QVERIFY(host.start(scheme));
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));

        DesktopAppearance appearance;
        appearance.watch();
        // Known when watch() returns, before a window shows.
        QCOMPARE(appearance.dark(), dark);
    }

    // The desktop switches while the console runs; other settings pass by.
    void followsChanges() {
        StandInHost host;
        QVERIFY(host.start(QVariant(2u)));
        DesktopAppearance appearance;
        appearance.watch();
        QVERIFY(!appearance.dark());
        QSignalSpy changed(&appearance, &DesktopAppearance::darkChanged);

        host.standIn->change(kGroup, kKey, 1u);
        QTRY_VERIFY(appearance.dark());
        host.standIn->change(kGroup, QStringLiteral("accent-color"), 2u);
        host.standIn->change(QStringLiteral("org.gnome.desktop.interface"), kKey, 2u);
        QTest::qWait(100);
        QVERIFY(appearance.dark());
        QCOMPARE(changed.size(), 1);
        host.standIn->change(kGroup, kKey, 0u);
        QTRY_VERIFY(!appearance.dark());
        QCOMPARE(changed.size(), 2);
    }

    // The real window in both schemes; the dark one is kept as a picture under the build tree.
    void windowPicture_data() {
        QTest::addColumn<uint>("scheme");
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << 2u << false;
        QTest::newRow("dark") << 1u << true;
    }
    void windowPicture() {
        QFETCH(uint, scheme);
        QFETCH(bool, dark);
        StandInHost host;
        QVERIFY(host.start(QVariant(scheme)));

        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        ConvoloMobile *app = ConvoloMobile::instance();
        app->setPlatform(Platform{});
        app->resManager()->setEngine(&engine);
        app->start();
        QCOMPARE(app->appearance()->dark(), dark);
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Convolo/MainWindow.qml")));
        QVERIFY(!engine.rootObjects().isEmpty());
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Past the splash.
        auto *splash = window->findChild<QQuickItem *>(QStringLiteral("splash"));
        QVERIFY(splash);
        QTRY_VERIFY_WITH_TIMEOUT(!splash->isVisible(), 3000);
        QTest::qWait(300);

        const QImage shot = window->grabWindow();
        const QString name =
            dark ? QStringLiteral("dark-theme.png") : QStringLiteral("light-theme.png");
        const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(name);
        QVERIFY(shot.save(path));
        // The lower half of the window is the page's ground.
        const QRect ground(0, shot.height() / 2, shot.width(), shot.height() / 2 - 1);
        const int l = lightness(shot, ground);
        if (dark)
            QVERIFY2(l < 80, qPrintable(QString::number(l)));
        else
            QVERIFY2(l > 200, qPrintable(QString::number(l)));

        // Signed in, with chats waiting: the dashboard and the sessions screen in the same colours.
        if (dark) {
            ConvoloManager::getInstance()->setOperatorId(5);
            app->setAgentStatusABIcon(app->onlinePicture());
            const XmlEntry users = ReplyEntries::read(
                "<Users><Pending><User ID=\"7\">Ann</User><User ID=\"8\">Cy</User></Pending>"
                "<Online><User ID=\"9\">Bo</User></Online></Users>",
                2);
            QVERIFY(!users.isNull());
            HttpRespHandlers().usersResultHandler(users);
            app->screenStack()->replace(new DashboardView);
            QTest::qWait(600);
            const QImage dashboard = window->grabWindow();
            QVERIFY(dashboard.save(
                QDir(QCoreApplication::applicationDirPath()).filePath("dark-theme-dashboard.png")));
            QVERIFY2(lightness(dashboard, ground) < 80, "dashboard");
            app->screenStack()->push(new SessionsView);
            qobject_cast<SessionsView *>(app->activeView())->setSelectedIndex(1);
            QTest::qWait(600);
            const QImage sessions = window->grabWindow();
            QVERIFY(sessions.save(
                QDir(QCoreApplication::applicationDirPath()).filePath("dark-theme-sessions.png")));
            QVERIFY2(lightness(sessions, ground) < 80, "sessions");
        }

        // The same window turns when the desktop does.
        host.standIn->change(kGroup, kKey, dark ? 2u : 1u);
        QTRY_COMPARE(app->appearance()->dark(), !dark);
        QTRY_VERIFY(dark ? lightness(window->grabWindow(), ground) > 200
                         : lightness(window->grabWindow(), ground) < 80);
    }
};

QTEST_MAIN(TestAppearanceDBus)
#include "tst_appearance_dbus.moc"
