#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include <QVariant>
#include <benchmark/benchmark.h>

#include "HttpReqHandler.h"

class BenchServer;
class HttpRespHandlers;
class QQmlApplicationEngine;
class QQmlEngine;
class QQuickWindow;
class View;

// What the benchmarks share: an offscreen window showing a list, waiting for its next frame,
// heap figures and the bare reader pass every handling figure is set against.
namespace Harness {

// Hands a reply body to the exchange as a request of that kind would have it handed over (its
// own handler object, its preparer) and runs the event loop until its handler has run.
using ResultMember = void (HttpRespHandlers::*)(const XmlEntry &);
using PreparerMember = ReplyPreparer (HttpRespHandlers::*)();
void deliverAs(const QByteArray &body, ResultMember result, PreparerMember preparer = nullptr);

// The console's own window, started as the executable starts it, with the dashboard over the
// sign-in screen. Made at first use and kept for the whole run.
struct Console {
    QQmlApplicationEngine *engine = nullptr;
    QQuickWindow *window = nullptr;
};
Console &console();
// The loopback chat server the console's settings point at.
BenchServer &server();
// Stops the console's own polls of users and visitors, so only what a benchmark sends is
// answered (chat timers keep polling, as they would on a busy console).
void quietPolls();
// Makes `view` the screen on top of the dashboard (the stack owns it), once the stack's mirror
// has settled and no panel is open.
void showScreen(View *view, const QVariant &data = {});

// Nanoseconds on one clock for the whole run.
qint64 now();
// The calling thread's processor time, in nanoseconds.
qint64 threadCpu();
// The processor time of every thread of the process (user and system), in nanoseconds.
qint64 processCpu();
// The same less the loopback server's thread, which stands for the chat server.
qint64 consoleCpu();
// What the idle console costs per nanosecond of wall time, waiting in its event loop as
// spinUntil() waits (its ticks included): measured over `ms` of idling now.
double idleCpuRate(int ms = 60);

// When the window's next frame had taken in the scene (its synchronisation ended: from then on
// the event thread is free while the frame is drawn) and when it was shown.
struct Frame {
    qint64 synced = 0;
    qint64 swapped = 0;
};
// Runs the event loop until the window has shown a new frame (one is asked for).
Frame waitForFrame(QQuickWindow *window);
// One iteration of a handling figure: `handle` hands the reply `body` over and returns once it
// was handled (lists swapped, rows told). The iteration's time is the processor time of every
// thread of the console meanwhile (the loopback server's left out), less what the idle
// console would have spent in that wall time. Counters: wall_ms from the bytes to the window's next
// frame, bare_cpu_ms a bare reader pass over `body` on this thread, timed in the same iteration
// once the frame is out (the fastest of three). With BENCH_TRACE, the dispatches on the way are
// printed.
void timeHandling(benchmark::State &state, QQuickWindow *window, const QByteArray &body,
                  const std::function<void()> &handle);
// Runs the event loop until `done` holds (or a generous safety limit passes).
bool spinUntil(const std::function<bool()> &done, int limitMs = 60000);

// The events the event thread dispatches, timed (see BenchMain's application).
struct Dispatch {
    qint64 start = 0;
    qint64 ns = 0;      // the whole dispatch
    qint64 drawnNs = 0; // of which drawing a frame (a phone's render thread does that part)
    qint64 cpuNs = 0;   // the event thread's own processor time in it
    int type = 0;
    QByteArray receiver; // class name
};
// Starts recording dispatches (clearing earlier ones); stop gives them.
void recordDispatches();
QList<Dispatch> stopRecording();
// With BENCH_TRACE set, prints the dispatches longer than half a millisecond (or than the
// milliseconds it gives, e.g. BENCH_TRACE=0.1).
void trace(const QList<Dispatch> &dispatches, qint64 since);
void watchDrawing(QQuickWindow *window);

// Bytes the heap holds now (in use, both arenas and mapped blocks).
qint64 heapInUse();

// A bare reader pass: every token read, nothing kept.
qint64 barePass(const QByteArray &body);

} // namespace Harness
