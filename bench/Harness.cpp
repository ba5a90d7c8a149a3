/*
 * Drives the real console from the event thread and measures what it costs. Nothing here blocks
 * outright: each wait goes through spinUntil, which keeps events flowing until a condition holds.
 * The console and its server are made at first use and shared by all benchmarks. A handling figure
 * is built from differences of processor time, with the server's share and the idle console's own
 * cost taken off.
 */
#include "Harness.h"

#include "BenchServer.h"
#include "ConsoleWindow.h"
#include "ConvoloManager.h"
#include "ConvoloMobile.h"
#include "DashboardView.h"
#include "HttpRespHandlers.h"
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
#include <QTimer>
#include <QXmlStreamReader>
#include <algorithm>
#include <atomic>
#include <malloc.h>
#include <sys/resource.h>
#include <time.h>

namespace Harness {

void deliverAs(const QByteArray &body, ResultMember result, PreparerMember preparer) {
    // The result callback holds a share of the handler object, so it stays alive for as long as
    // the exchange keeps that callback.
    auto handlers = std::make_shared<HttpRespHandlers>();
    ReplyPreparer prepare;
    if (preparer)
        prepare = ((*handlers).*preparer)();
    bool handled = false;
    HttpReqHandler::deliverReply(
        body,
        [handlers, result, &handled](const XmlEntry &reply) {
            ((*handlers).*result)(reply);
            handled = true;
        },
        [&handled](const QString &fault) {
            qWarning("bench reply refused: %s", qPrintable(fault));
            // A refused reply ends the wait too; otherwise the loop would run on to its time
            // limit.
            handled = true;
        },
        std::move(prepare));
    spinUntil([&handled] { return handled; });
}

Console &console() {
    // The initialiser works on `made` throughout: calling console() from inside it would re-enter
    // the static's own initialisation.
    static Console c = [] {
        Console made;
        made.engine = new QQmlApplicationEngine;
        if (!ConsoleWindow::load(*made.engine))
            qFatal("bench: the console's window did not load");
        made.window = qobject_cast<QQuickWindow *>(made.engine->rootObjects().constFirst());
        watchDrawing(made.window);
        auto *splash = made.window->findChild<QQuickItem *>(QStringLiteral("splash"));
        // A window without a splash item counts as ready.
        spinUntil([splash] { return !splash || !splash->isVisible(); });
        UserSettings *settings = ConvoloManager::userSettings();
        // The settings point at the loopback server before the dashboard is pushed, so what it may
        // request from then on goes there.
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
    // The bottom two screens are sign-in and dashboard and stay; a stack of four is popped twice.
    while (stack->depth() > 2)
        stack->pop();
    stack->push(view, data);
    auto *mirror = c.window->findChild<QQuickItem *>(QStringLiteral("screenStackView"));
    spinUntil([mirror] { return !mirror || !mirror->property("busy").toBool(); });
    spinUntil([] { return ConvoloMobile::instance()->openCallouts().isEmpty(); });
    // The new screen is drawn once here, so its first frame does not fall into the caller's
    // timing.
    waitForFrame(c.window);
}

// Starts at the first call, so only differences mean anything. It may be called from a render
// thread, as the frame handlers do.
qint64 now() {
    static QElapsedTimer clock = [] {
        QElapsedTimer c;
        c.start();
        return c;
    }();
    return clock.nsecsElapsed();
}

// Subtract only readings taken on the same thread: each thread has its own clock.
qint64 threadCpu() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

qint64 processCpu() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // timeval counts microseconds: 1 s and 250,000 µs make 1,250,000,000 ns.
    const auto ns = [](const timeval &t) {
        return qint64(t.tv_sec) * 1000000000 + t.tv_usec * 1000;
    };
    return ns(usage.ru_utime) + ns(usage.ru_stime);
}

qint64 consoleCpu() {
    return processCpu() - server().cpu();
}

double idleCpuRate(int ms) {
    const qint64 cpu = consoleCpu();
    const qint64 start = now();
    spinUntil([&] { return now() - start >= qint64(ms) * 1000000; });
    // Divides by the time that really passed, since the wait can overrun `ms`. For example, 0.6 ms
    // of processor time in 60 ms gives 0.01.
    return double(consoleCpu() - cpu) / double(now() - start);
}

Frame waitForFrame(QQuickWindow *window) {
    // The render loop may sync and draw on a thread of its own.
    std::atomic<qint64> synced{0};
    std::atomic<qint64> swapped{0};
    const auto c1 = QObject::connect(
        window, &QQuickWindow::afterSynchronizing, window,
        [&synced] {
            // The exchange succeeds only while the value is still 0, so the first synchronisation
            // is kept and later ones are ignored.
            qint64 none = 0;
            synced.compare_exchange_strong(none, now());
        },
        Qt::DirectConnection);
    const auto c2 = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&swapped, &synced] {
            // A frame already under way when the wait began may be shown first; it is skipped
            // because no synchronisation has been seen yet.
            if (synced.load() != 0) {
                qint64 none = 0;
                swapped.compare_exchange_strong(none, now());
            }
        },
        Qt::DirectConnection);
    window->update();
    // After ten seconds without a frame the wait ends, and a moment that was not seen is returned
    // as 0.
    spinUntil([&swapped] { return swapped.load() != 0; }, 10000);
    // The handlers refer to local variables, so they must be cut off before the function returns.
    QObject::disconnect(c1);
    QObject::disconnect(c2);
    return {synced.load(), swapped.load()};
}

void timeHandling(benchmark::State &state, QQuickWindow *window, const QByteArray &body,
                  const std::function<void()> &handle) {
    // The events are timed only for a trace: the probe's clock reads per event would be
    // counted in the handling.
    static const bool tracing = qEnvironmentVariableIsSet("BENCH_TRACE");
    const double idle = idleCpuRate();
    if (tracing)
        recordDispatches();
    const qint64 start = now();
    const qint64 cpu = consoleCpu();
    handle();
    // Read before waiting for the frame, so the drawing that follows is not charged to the
    // handling.
    const qint64 handledCpu = consoleCpu() - cpu;
    const qint64 handled = now();
    const Frame frame = waitForFrame(window);
    // With 12 ms used over 50 ms of wall time and an idle rate of 0.01, 11.5 ms is left. The floor
    // of 0 covers an idle estimate larger than the time used.
    const double spent = std::max(0.0, double(handledCpu) - idle * double(handled - start));
    state.SetIterationTime(spent / 1e9);
    const auto average = [&state](const char *name, double ms) {
        benchmark::Counter &c = state.counters[name];
        // The counter holds a running sum, and kAvgIterations divides it by the iterations at the
        // end: 40, 50 and 60 ms report as 50.
        c = benchmark::Counter(c.value + ms, benchmark::Counter::kAvgIterations);
    };
    average("wall_ms", double(frame.synced - start) / 1e6);
    if (tracing)
        trace(stopRecording(), start);

    // The pass the handling is set against, in the same iteration (the machine's speed drifts
    // from minute to minute), on this thread alone. It starts, as the handling did, from an
    // idle console: the first work after a pause runs slower than the same work repeated.
    idleCpuRate();
    const qint64 begin = threadCpu();
    // DoNotOptimize keeps the compiler from dropping a pass whose result is not used.
    benchmark::DoNotOptimize(barePass(body));
    average("bare_cpu_ms", double(threadCpu() - begin) / 1e6);
}

bool spinUntil(const std::function<bool()> &done, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    // The thread sleeps until an event comes, as the console's own loop does; processEvents()
    // with a time limit never waits, and a spinning event thread slows the reply's worker. The
    // ticks bound each wait, for conditions another thread makes true.
    QTimer tick;
    tick.start(5);
    // Tested before any event is processed, so a condition that already holds returns true at
    // once. The limit is checked between events and cannot interrupt a long handler.
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void trace(const QList<Dispatch> &dispatches, qint64 since) {
    if (!qEnvironmentVariableIsSet("BENCH_TRACE"))
        return;
    // BENCH_TRACE=0.1 lowers the threshold to a tenth of a millisecond.
    bool given = false;
    const double thresholdMs = qEnvironmentVariable("BENCH_TRACE").toDouble(&given);
    // "2" gives 2,000,000 ns; text that is not a number, or one not above zero, falls back to half
    // a millisecond.
    const qint64 threshold = given && thresholdMs > 0 ? qint64(thresholdMs * 1e6) : 500000;
    for (const Dispatch &d : dispatches) {
        if (d.ns > threshold)
            qWarning("%8.2f %7.2f ms (cpu %6.2f, drawing %6.2f) event %d to %s",
                     double(d.start - since) / 1e6, double(d.ns) / 1e6, double(d.cpuNs) / 1e6,
                     double(d.drawnNs) / 1e6, d.type, d.receiver.constData());
    }
    qWarning("----");
}

qint64 heapInUse() {
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    // Large blocks that malloc maps separately are missing from uordblks, so hblkhd is added.
    return qint64(info.uordblks) + qint64(info.hblkhd);
}

qint64 barePass(const QByteArray &body) {
    QXmlStreamReader reader(body);
    qint64 tokens = 0;
    // atEnd() also turns true at a parse error, so a malformed body ends the pass early.
    while (!reader.atEnd()) {
        reader.readNext();
        ++tokens;
    }
    return tokens;
}

} // namespace Harness
