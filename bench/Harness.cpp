#include "Harness.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QXmlStreamReader>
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

void waitForFrame(QQuickWindow *window) {
    bool swapped = false;
    const auto connection =
        QObject::connect(window, &QQuickWindow::frameSwapped, [&swapped] { swapped = true; });
    window->update();
    spinUntil([&swapped] { return swapped; }, 10000);
    QObject::disconnect(connection);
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
