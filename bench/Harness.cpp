#include "Harness.h"

#include "BenchServer.h"
#include "ConsoleWindow.h"
#include "ConvoloManager.h"
#include "ConvoloMobile.h"
#include "DashboardView.h"
#include "ScreenStack.h"
#include "UserSettings.h"
#include "UserTimer.h"
#include "UsersManager.h"
#include "View.h"
#include "VisitorTrackingManager.h"
#include "VisitorTrackingTimer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QXmlStreamReader>
#include <atomic>
#include <malloc.h>

namespace Harness {

namespace {
// A list laid out as the visitors screen lays it out: page title, state and the two clocks.
const char *kVisitorsQml = R"(
import QtQuick
import QtQuick.Controls
import Convolo

Window {
    width: 400
    height: 720
    visible: true
    ListView {
        objectName: "visitorsList"
        anchors.fill: parent
        model: ConvoloMobile.visitorsXMLList
        delegate: ItemDelegate {
            id: row
            required property var entry
            width: ListView.view.width
            height: 56
            contentItem: Column {
                Label {
                    text: row.entry.CurrentPageTitle ?? ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    width: row.width - 24
                }
                Label {
                    text: (row.entry.state ?? "") + "  " + (row.entry.FormattedTimeOnPage ?? "")
                          + " / " + (row.entry.FormattedTimeOnSite ?? "")
                    textFormat: Text.PlainText
                }
            }
        }
    }
}
)";

const char *kSessionsQml = R"(
import QtQuick
import QtQuick.Controls
import Convolo

Window {
    width: 400
    height: 720
    visible: true
    ListView {
        anchors.fill: parent
        model: ConvoloMobile.onlineVisitorsXMLList
        delegate: ItemDelegate {
            id: row
            required property var entry
            width: ListView.view.width
            height: 56
            text: row.entry.text ?? ""
            font.bold: row.entry.newMsgArrived === "true"
        }
    }
}
)";

Screen makeScreen(const char *qml) {
    Screen screen;
    screen.engine = new QQmlEngine;
    screen.engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(screen.engine);
    component.setData(qml, QUrl());
    spinUntil([&component] { return !component.isLoading(); });
    QObject *root = component.create();
    if (!root)
        qFatal("bench window: %s", qPrintable(component.errorString()));
    screen.window = qobject_cast<QQuickWindow *>(root);
    watchDrawing(screen.window);
    waitForFrame(screen.window);
    return screen;
}
} // namespace

Screen &visitorsScreen() {
    static Screen screen = makeScreen(kVisitorsQml);
    return screen;
}

Screen &sessionsScreen() {
    static Screen screen = makeScreen(kSessionsQml);
    return screen;
}

Console &console() {
    static Console c = [] {
        Console made;
        made.engine = new QQmlApplicationEngine;
        if (!ConsoleWindow::load(*made.engine))
            qFatal("bench: the console's window did not load");
        made.window = qobject_cast<QQuickWindow *>(made.engine->rootObjects().constFirst());
        watchDrawing(made.window);
        auto *splash = made.window->findChild<QQuickItem *>(QStringLiteral("splash"));
        spinUntil([splash] { return !splash || !splash->isVisible(); });
        UserSettings *settings = ConvoloManager::userSettings();
        settings->setServerURL(server().url());
        settings->setServerPath(QString());
        ConvoloMobile::instance()->screenStack()->push(new DashboardView);
        return made;
    }();
    return c;
}

BenchServer &server() {
    static BenchServer s;
    return s;
}

void quietPolls() {
    UsersManager::getInstance()->userTimer()->stopTimer();
    VisitorTrackingManager::getInstance()->visitorTrackingTimer()->stopTimer();
}

void showScreen(View *view, const QVariant &data) {
    Console &c = console();
    ScreenStack *stack = ConvoloMobile::instance()->screenStack();
    while (stack->depth() > 2)
        stack->pop();
    stack->push(view, data);
    auto *mirror = c.window->findChild<QQuickItem *>(QStringLiteral("screenStackView"));
    spinUntil([mirror] { return !mirror || !mirror->property("busy").toBool(); });
    spinUntil([] { return ConvoloMobile::instance()->openCallouts().isEmpty(); });
    waitForFrame(c.window);
}

qint64 now() {
    static QElapsedTimer clock = [] {
        QElapsedTimer c;
        c.start();
        return c;
    }();
    return clock.nsecsElapsed();
}

Frame waitForFrame(QQuickWindow *window) {
    // The render loop may sync and draw on a thread of its own.
    std::atomic<qint64> synced{0};
    std::atomic<qint64> swapped{0};
    const auto c1 = QObject::connect(
        window, &QQuickWindow::afterSynchronizing, window,
        [&synced] {
            qint64 none = 0;
            synced.compare_exchange_strong(none, now());
        },
        Qt::DirectConnection);
    const auto c2 = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&swapped, &synced] {
            if (synced.load() != 0) {
                qint64 none = 0;
                swapped.compare_exchange_strong(none, now());
            }
        },
        Qt::DirectConnection);
    window->update();
    spinUntil([&swapped] { return swapped.load() != 0; }, 10000);
    QObject::disconnect(c1);
    QObject::disconnect(c2);
    return {synced.load(), swapped.load()};
}

bool spinUntil(const std::function<bool()> &done, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

qint64 heapInUse() {
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks) + qint64(info.hblkhd);
}

qint64 barePass(const QByteArray &body) {
    QXmlStreamReader reader(body);
    qint64 tokens = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        ++tokens;
    }
    return tokens;
}

} // namespace Harness
