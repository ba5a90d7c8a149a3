#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class QQmlEngine;
class QQuickWindow;

// What the benchmarks share: an offscreen window showing a list, waiting for its next frame,
// heap figures and the bare reader pass every handling figure is set against.
namespace Harness {

// One window (and engine) per kind, made at first use and kept for the whole run.
struct Screen {
    QQmlEngine *engine = nullptr;
    QQuickWindow *window = nullptr;
};
// The visitors list shown as the visitors screen shows it.
Screen &visitorsScreen();
// The chats in progress shown as the sessions screen's Online tab shows them.
Screen &sessionsScreen();

// Runs the event loop until the window has shown a new frame (one is asked for).
void waitForFrame(QQuickWindow *window);
// Runs the event loop until `done` holds (or a generous safety limit passes).
bool spinUntil(const std::function<bool()> &done, int limitMs = 60000);

// Bytes the heap holds now (in use, both arenas and mapped blocks).
qint64 heapInUse();

// A bare reader pass: every token read, nothing kept.
qint64 barePass(const QByteArray &body);

} // namespace Harness
