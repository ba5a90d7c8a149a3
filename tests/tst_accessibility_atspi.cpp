// The console as an assistive program finds it: the real window under Xvfb with Qt's
// accessibility bridge on the AT-SPI bus of a private session bus, walked by a Python program
// (pyatspi) that presses every control it goes through by its accessible action and reads what
// each screen and panel offers.

#include "ConsoleTour.h"
#include "ResourceManager.h"

#include <QAccessible>
#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdlib>

Q_IMPORT_QML_PLUGIN(ConvoloPlugin)

namespace {

QString res(const char *key) {
    return ConvoloMobile::instance()->resManager()->getString(QStringLiteral("resources"),
                                                              QString::fromLatin1(key));
}
QString trId(const char *id) {
    return qtTrId(id);
}

QJsonObject step(const char *kind, const QString &value) {
    return {{QString::fromLatin1(kind), value}};
}
QJsonObject pressFor(const QString &name, const QString &whose) {
    return {{QStringLiteral("press"), name}, {QStringLiteral("description"), whose}};
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

    ConsoleTour m_tour;

private slots:
    void init() { QVERIFY(m_tour.start(420, 760)); }
    void cleanup() { m_tour.stop(); }

    void everyScreenAndPanelThroughTheBus() {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display (the test runs under xvfb-run)");
        const QString secret = QStringLiteral("s3cret-Pa55");
        ConvoloManager::userSettings()->setPassword(secret);
        // The first Sign In is refused: the panel that says so is walked too.
        m_tour.server()->queueReply(
            QStringLiteral("login.php"),
            RecordingServer::Reply::xml(
                "<r><code>1</code><description>No such user</description></r>"));

        const QString back = trId("BTN_TITLE_BACK");
        const QString cancel = trId("BTN_TITLE_CANCEL");
        const QString close = trId("BTN_TITLE_CLOSE");
        const QString sessionsTitle = res("ACTION_BAR_TITLE_ONLINE");
        QJsonArray plan{
            step("pane", trId("SIGN_IN_TITLE")),
            step("press", trId("SIGN_IN_BTN")),
            step("dialog", QStringLiteral("No such user")),
            step("press", close),
            step("dialog_gone", QStringLiteral("No such user")),
            step("press", trId("SIGN_IN_BTN")),
            step("pane", trId("DASHBOARD_TITLE")),
            // Visitors: rows named, their buttons say whose they are.
            step("press", trId("DASHBOARD_VISITORS")),
            step("pane", trId("VISITORS_TITLE")),
            step("named_rows", QStringLiteral("list item")),
            step("readable", QStringLiteral("#1003: Helmets")),
            pressFor(res("BTN_TITLE_INVITE"), QStringLiteral("#1003")),
            step("dialog", res("LABEL_TITLE_INVITATION_SENT")),
            step("press", close),
            step("dialog_gone", res("LABEL_TITLE_INVITATION_SENT")),
            pressFor(res("BTN_TITLE_MESSAGE"), QStringLiteral("#1003")),
            step("dialog", trId("SEND_MESSAGE_CAPTION")),
            step("press", cancel),
            step("dialog_gone", trId("SEND_MESSAGE_CAPTION")),
            step("press", back),
            // Agents.
            step("press", trId("DASHBOARD_AGENTS")),
            step("pane", trId("AGENTS_TITLE")),
            step("readable", QStringLiteral("Carla Reyes")),
            step("press", back),
            // Sessions, a chat and its panels.
            step("press", trId("DASHBOARD_SESSIONS")),
            step("pane", sessionsTitle),
            step("named_rows", QStringLiteral("list item")),
            pressFor(res("BTN_TITLE_TRANSFER"), QStringLiteral("Carla")),
            step("dialog", trId("TRANSFER_TITLE")),
            step("readable", trId("TRANSFER_OWN_ENTRY").arg(QStringLiteral("Ann Operator"))),
            step("press", cancel),
            step("dialog_gone", trId("TRANSFER_TITLE")),
            pressFor(res("BTN_TITLE_CHAT"), QStringLiteral("Carla")),
            step("dialog", res("TEXT_AREA_TITLE_PLEASE_WAIT_WE_ARE_PULLING_INFO_FOR_YOU")),
            step("pane", QStringLiteral("Carla")),
            step("readable", QStringLiteral("Hello, is the blue bike in stock?")),
            step("readable", QStringLiteral("Bruno Silva")),
            step("dialog_gone", res("TEXT_AREA_TITLE_PLEASE_WAIT_WE_ARE_PULLING_INFO_FOR_YOU")),
            step("press", trId("CHAT_PUSH")),
            step("dialog", trId("PUSH_PAGE_TITLE")),
            step("press", cancel),
            step("dialog_gone", trId("PUSH_PAGE_TITLE")),
            step("press", trId("CHAT_SEND_LINK")),
            step("dialog", trId("SEND_LINK_TITLE")),
            step("press", cancel),
            step("dialog_gone", trId("SEND_LINK_TITLE")),
            step("press", trId("CHAT_TERMINATE")),
            step("dialog", res("ARE_YOU_SURE_YOU_WANT_TO_TERMINATE_CHAT")),
            step("press", trId("BTN_TITLE_NO")),
            step("dialog_gone", res("ARE_YOU_SURE_YOU_WANT_TO_TERMINATE_CHAT")),
            step("press", trId("QUICK_REPLIES_TITLE")),
            step("dialog", trId("QUICK_REPLIES_TITLE")),
            step("press", close),
            step("dialog_gone", trId("QUICK_REPLIES_TITLE")),
            step("press", back),
            step("pane", sessionsTitle),
            step("press", trId("SESSIONS_TAB_WAITING")),
            step("pane", res("ACTION_BAR_TITLE_WAITING")),
            step("readable", QStringLiteral("Dana")),
            step("press", back),
            // Settings, both tabs and the saved replies.
            step("press", trId("DASHBOARD_SETTINGS")),
            step("pane", res("TAB_TITLE_REFRESH")),
            step("press", trId("SETTINGS_TAB_ALERT")),
            step("pane", res("TAB_TITLE_ALERT")),
            step("press", trId("SETTINGS_QUICK_REPLIES")),
            step("pane", trId("QUICK_REPLIES_TITLE")),
            step("press", back),
            step("press", back),
            // About, and the status menu.
            step("press", trId("DASHBOARD_ABOUT_US")),
            step("pane", trId("ABOUT_TITLE")),
            step("press", back),
            step("pane", trId("DASHBOARD_TITLE")),
            step("press", trId("STATUS_MENU_TITLE")),
            step("press", trId("STATUS_ONLINE")),
        };

        // A plan of one's own, to look at one place closely.
        if (qEnvironmentVariableIsSet("WALK_PLAN"))
            plan = QJsonDocument::fromJson(qgetenv("WALK_PLAN")).array();
        QProcess walker;
        walker.setProcessChannelMode(QProcess::MergedChannels);
        const QString script =
            qEnvironmentVariable("CONVOLO_SOURCE_DIR") + QStringLiteral("/tests/a11y/walk.py");
        // Debian's own interpreter: pyatspi is installed for it alone.
        walker.start(QStringLiteral("/usr/bin/python3"),
                     {script, QCoreApplication::applicationName(), secret,
                      QString::fromUtf8(QJsonDocument(plan).toJson(QJsonDocument::Compact))});
        QVERIFY2(walker.waitForStarted(), qPrintable(walker.errorString()));
        QString output;
        connect(&walker, &QProcess::readyRead, this, [&walker, &output] {
            const QString more = QString::fromUtf8(walker.readAll());
            output += more;
            qInfo("%s", qPrintable(more.trimmed()));
        });
        // The window answers the walker from this event loop.
        // (A plain event loop: every call of the walker is answered at once, where a polling
        // wait would hold each one for its sleep.)
        QEventLoop loop;
        connect(&walker, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(280000, &loop, &QEventLoop::quit);
        if (walker.state() != QProcess::NotRunning)
            loop.exec();
        const bool ended = walker.state() == QProcess::NotRunning;
        if (!ended) {
            walker.kill();
            walker.waitForFinished();
        }
        QVERIFY2(ended, "the walk did not end");
        QVERIFY2(walker.exitStatus() == QProcess::NormalExit && walker.exitCode() == 0,
                 "the walk found problems (above)");
        // The walk did what it pressed: signed in, invited, looked at the chat.
        QVERIFY(m_tour.server()->requestCount(QStringLiteral("visitors.php")) > 0);
        const auto invites = m_tour.server()->requests(QStringLiteral("visitors.php"));
        QVERIFY(std::any_of(invites.cbegin(), invites.cend(), [](const auto &request) {
            return request.field("ACTION") == QLatin1String("Initiate") &&
                   request.field("REQUEST") == QLatin1String("1003");
        }));
    }
};

int main(int argc, char **argv) {
    // The real window on the X display xvfb-run gives, with the bridge on whatever the desktop
    // says; the accessibility bus is woken on the private session bus before the window starts.
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    qputenv("QT_ACCESSIBILITY", "1");
    for (int i = 0; i < 50; ++i) {
        if (std::system("dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus "
                        "org.a11y.Bus.GetAddress >/dev/null 2>&1") == 0)
            break;
        QThread::msleep(100);
    }
    QGuiApplication app(argc, argv);
    TestAccessibility test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_accessibility_atspi.moc"
