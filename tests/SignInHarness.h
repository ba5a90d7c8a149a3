#pragma once

// A fresh run of the console for the sign-in, status and panel tests: the real store in a
// temporary folder, the recording server on loopback as the chat server, and the two things a
// desktop cannot give a test at will: a reachability monitor the test can switch, and a device of
// a chosen density.

#include "Constants.h"
#include "ConvoloManager.h"
#include "ConvoloMobile.h"
#include "CustomCallout.h"
#include "DBManager.h"
#include "DashboardView.h"
#include "DeviceInfo.h"
#include "HttpReqHandler.h"
#include "NetworkMonitor.h"
#include "Platform.h"
#include "PushService.h"
#include "RecordingServer.h"
#include "ScreenIdle.h"
#include "TestEnv.h"
#include "UserSettings.h"
#include "View.h"

#include <QCoreApplication>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QtTest/qtestkeyboard.h>
#include <functional>
#include <memory>

namespace harness {

// The monitor whose reports the test makes.
class SwitchableMonitor : public NetworkMonitor {
public:
    explicit SwitchableMonitor(const QString &address)
        : m_address(address) {}
    QString address() const override { return m_address; }
    void start() override { m_running = true; }
    void stop() override { m_running = false; }
    bool isRunning() const override { return m_running; }
    bool isReachable() const override { return m_reachable; }
    // One check's outcome, reported as a change too.
    void report(bool reachable) {
        m_reachable = reachable;
        emit checked(reachable);
        emit statusChanged(reachable);
    }

private:
    QString m_address;
    bool m_running = false;
    bool m_reachable = true;
};

class Device : public DeviceInfo {
public:
    explicit Device(int density)
        : m_density(density) {}
    int densityClass() const override { return m_density; }
    QString platformId() const override { return QStringLiteral("LNX"); }
    QString manufacturer() const override { return QStringLiteral("Linux"); }
    bool isPortrait() const override { return true; }
    QSize screenResolution() const override { return {480, 800}; }

private:
    int m_density;
};

class KeepAwake : public ScreenIdle {
public:
    void setKeepAwake(bool v) override { m_keep = v; }
    bool keepAwake() const override { return m_keep; }

private:
    bool m_keep = false;
};

// What an operator types: every required value filled in, pointing at the server.
inline void fillIn(UserSettings *s, const RecordingServer &server) {
    s->setServerURL(server.url());
    s->setServerPath(QStringLiteral("chat/"));
    s->setAccountName(QStringLiteral("acme"));
    s->setUsername(QStringLiteral("ann"));
    s->setPassword(QStringLiteral("s3cret"));
}

struct Run {
    QTemporaryDir dir;
    RecordingServer server;
    SwitchableMonitor *monitor = nullptr; // owned by the application object
    // The run's own HTTP client: what is still under way when the test ends ends with it,
    // instead of landing in the next test's run.
    std::unique_ptr<QNetworkAccessManager> http;

    ~Run() {
        if (!http)
            return;
        for (QNetworkReply *reply : http->findChildren<QNetworkReply *>())
            reply->abort();
        HttpReqHandler::setNetworkAccessManager(nullptr);
    }

    // A run up to just before start(): fresh singletons, the store in `dir`, the settings
    // read from it (or made), then `prepare` edits them in memory.
    UserSettings *prepare(const std::function<void(UserSettings *)> &edit = {}) {
        TestEnv::resetSingletons();
        Constants::DEVICE_TOKEN_ID.clear();
        if (!http) {
            http = std::make_unique<QNetworkAccessManager>();
            http->setCookieJar(new QNetworkCookieJar(http.get()));
            HttpReqHandler::setNetworkAccessManager(http.get());
        }
        DBManager::getInstance()->setDatabaseDirectory(dir.path());
        UserSettings *s = ConvoloManager::getInstance()->userSettings();
        if (edit)
            edit(s);
        return s;
    }

    // Starts the application object with the test's platform.
    ConvoloMobile *start(int density = 160) {
        ConvoloMobile *app = ConvoloMobile::instance();
        Platform p;
        p.push = new DesktopPushService;
        p.screenIdle = new KeepAwake;
        p.device = std::make_shared<Device>(density);
        p.makeNetworkMonitor = [this](const QString &address) {
            monitor = new SwitchableMonitor(address);
            return monitor;
        };
        app->setPlatform(std::move(p));
        app->start();
        return app;
    }

    // A started run with every value filled in, signed out on the sign-in screen.
    ConvoloMobile *startFilledIn(const std::function<void(UserSettings *)> &edit = {}) {
        prepare([&](UserSettings *s) {
            fillIn(s, server);
            if (edit)
                edit(s);
        });
        return start();
    }

    // Signs in through the sign-in screen with an accepted reply; true once on the dashboard.
    bool signIn(const QByteArray &reply = "<login ID=\"42\" Name=\"Ann Smith\"/>") {
        server.queueReply(QStringLiteral("login.php"), RecordingServer::Reply::xml(reply));
        const int before = server.requestCount(QStringLiteral("login.php"));
        const int users = server.requestCount(QStringLiteral("users.php"));
        const int visitors = server.requestCount(QStringLiteral("visitors.php"));
        QMetaObject::invokeMethod(ConvoloMobile::instance()->activeView(), "signInBtnClickHandler");
        if (!server.waitForRequest(QStringLiteral("login.php"), before + 1))
            return false;
        if (!QTest::qWaitFor([] {
                return ConvoloManager::getInstance()->operatorId() !=
                       Constants::OPERATOR_OFFLINE_ID;
            }))
            return false;
        // Online and the first poll of each timer have arrived: nothing of the login is left
        // on the way.
        return server.waitForRequest(QStringLiteral("users.php"), users + 2) &&
               server.waitForRequest(QStringLiteral("visitors.php"), visitors + 1);
    }
};

// The open panel hosts showing a content screen of that class.
inline QList<CustomCallout *> openPanels(const char *className = nullptr) {
    QList<CustomCallout *> found;
    for (QObject *o : ConvoloMobile::instance()->openCallouts()) {
        auto *host = qobject_cast<CustomCallout *>(o);
        if (host && host->isOpen() &&
            (!className || host->firstViewClass() == QLatin1String(className)))
            found.append(host);
    }
    return found;
}

inline QString panelText(CustomCallout *host) {
    return host && host->contentView() ? host->contentView()->property("text").toString()
                                       : QString();
}

// Types ASCII text into whatever has the focus in the window.
inline void typeText(QWindow *window, const QString &text) {
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

// A resource text as the console shows it.
inline QString resource(const char *key) {
    return ConvoloMobile::instance()->resManager()->getString(QStringLiteral("resources"),
                                                              QString::fromLatin1(key));
}

// The users requests that carried an action (status changes), in order.
inline QStringList statusActions(const RecordingServer &server) {
    QStringList actions;
    for (const auto &r : server.requests(QStringLiteral("users.php"))) {
        if (!r.field(QStringLiteral("ACTION")).isEmpty())
            actions << r.field(QStringLiteral("ACTION"));
    }
    return actions;
}

} // namespace harness

// The real window, offscreen.
namespace harness {

struct Window {
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;

    // Loads the console's window over the running application object.
    bool load() {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        ConvoloMobile::instance()->resManager()->setEngine(&engine);
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Convolo/MainWindow.qml")));
        if (engine.rootObjects().isEmpty())
            return false;
        window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        if (!window || !QTest::qWaitForWindowExposed(window))
            return false;
        // The splash screen is not what these tests look at.
        if (auto *splash = findItem("splash"))
            splash->setVisible(false);
        return true;
    }
    ~Window() {
        if (ConvoloMobile::instance())
            ConvoloMobile::instance()->resManager()->setEngine(nullptr);
    }

    static QQuickItem *search(QQuickItem *item, const QString &name, bool visibleOnly) {
        if (!item)
            return nullptr;
        if (item->objectName() == name && (!visibleOnly || item->isVisible()))
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = search(child, name, visibleOnly))
                return found;
        }
        return nullptr;
    }
    // The first item of that name (visible ones first), anywhere in the window, panels included.
    QQuickItem *findItem(const QString &name) const {
        if (QQuickItem *visible = search(window->contentItem(), name, true))
            return visible;
        return search(window->contentItem(), name, false);
    }
    // Every visible item of that name.
    QList<QQuickItem *> findVisible(const QString &name) const {
        QList<QQuickItem *> found;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (!item->isVisible())
                return;
            if (item->objectName() == name)
                found.append(item);
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(window->contentItem());
        return found;
    }
    // The item of that name inside the page of `view`.
    QQuickItem *findIn(QQuickItem *root, const QString &name) const {
        return search(root, name, false);
    }

    // The screen stack's transitions have ended (a StackView takes no touch while busy).
    bool settled() const {
        QQuickItem *stack = findItem(QStringLiteral("screenStackView"));
        return QTest::qWaitFor([stack] { return stack && !stack->property("busy").toBool(); });
    }

    // Waits until the panel or menu that holds `item` has finished opening.
    static bool opened(QQuickItem *item) {
        QQuickItem *popup = item;
        while (popup && !popup->inherits("QQuickPopupItem"))
            popup = popup->parentItem();
        return popup && QTest::qWaitFor([popup] {
                   return qFuzzyCompare(popup->opacity(), 1.0) &&
                          qFuzzyCompare(popup->scale(), 1.0);
               });
    }

    // Scrolls the page that holds `item` until the item is in the middle of its view.
    static void bringIntoView(QQuickItem *item) {
        QQuickItem *flick = item->parentItem();
        while (flick && !flick->inherits("QQuickFlickable"))
            flick = flick->parentItem();
        if (!flick)
            return;
        auto *content = flick->property("contentItem").value<QQuickItem *>();
        const qreal y = item->mapToItem(content, QPointF(0, 0)).y();
        const qreal most =
            qMax<qreal>(0, flick->property("contentHeight").toReal() - flick->height());
        flick->setProperty("contentY",
                           qBound<qreal>(0, y + item->height() / 2 - flick->height() / 2, most));
    }

    void click(QQuickItem *item) const {
        bringIntoView(item);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    }

    // Saves what the window shows as a test artefact under the build tree.
    QString save(const QString &name) const {
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/artefacts");
        QDir().mkpath(dir);
        const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
        window->grabWindow().save(path);
        return path;
    }
};

// A signed-in run on the dashboard, in the real window.
struct SignedInWindow {
    Run run;
    Window w;
    ConvoloMobile *app = nullptr;
    bool start() {
        app = run.startFilledIn();
        if (!w.load() || !run.signIn())
            return false;
        return QTest::qWaitFor([this] {
                   return qobject_cast<DashboardView *>(app->activeView()) != nullptr;
               }) &&
               w.settled();
    }
};

} // namespace harness
