// Runs every benchmark, then prints one table: each figure beside its limit, their ratio and the
// goal it is held to.
#include "Harness.h"

#include "ConsoleWindow.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QThread>
#include <QtQml/qqmlextensionplugin.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Three parts meet here through shared state. The application object times event dispatches for
// the recording functions below; the reporter files each benchmark's time and counters in
// g_figures while the benchmarks run; and the table's rows look those figures up by name
// afterwards. main keeps the order this needs: environment first, then the application, then the
// benchmarks, then the table. A row whose benchmark did not run, say because of a filter, shows
// dashes instead of failing.
Q_IMPORT_QML_PLUGIN(ConvoloPlugin)

namespace {

// Times every event the event thread dispatches while a benchmark records, less the part spent
// drawing a frame. Events of other threads (the reply worker, the loopback server) pass untimed.
class ProbedApplication : public QGuiApplication {
public:
    using QGuiApplication::QGuiApplication;

    // An event sent while a timed one is being handled finds depth at 1 and goes straight through,
    // so its time counts in the outer dispatch and is not listed twice.
    bool notify(QObject *receiver, QEvent *event) override {
        if (!recording || depth > 0 || QThread::currentThread() != thread())
            return QGuiApplication::notify(receiver, event);
        ++depth;
        // The afterRendering handler adds to drawnNs while the event below is handled, so each
        // timed dispatch has to start it from zero.
        drawnNs = 0;
        const qint64 start = Harness::now();
        const qint64 cpu = Harness::threadCpu();
        const int type = event->type();
        const char *name = receiver->metaObject()->className(); // the receiver may go
        const bool result = QGuiApplication::notify(receiver, event);
        const qint64 ns = Harness::now() - start;
        --depth;
        dispatches.append({start, ns, drawnNs, Harness::threadCpu() - cpu, type, QByteArray(name)});
        return result;
    }

    bool recording = false;
    int depth = 0;
    qint64 drawnNs = 0;
    qint64 drawStart = 0;
    QList<Harness::Dispatch> dispatches;
};

// The cast holds because main makes a ProbedApplication the application object; call this only
// while that object exists.
ProbedApplication *probed() {
    return static_cast<ProbedApplication *>(QCoreApplication::instance());
}

struct Figure {
    double seconds = NAN; // median wall time of one iteration
    std::map<std::string, double> counters;
};
// Filled by TableReporter during the run and read by valueOf after it. The keys must match the
// names in the table's rows letter for letter, as in "ChatLineAppended/100".
std::map<std::string, Figure> g_figures;

// Keeps the median of every benchmark (or its only run) under its plain name ("Name/arg").
class TableReporter : public benchmark::ConsoleReporter {
public:
    TableReporter()
        : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs) {
            // With repetitions the single runs come first and the median after them under the same
            // name, so the median overwrites them; the mean and the deviations are passed over.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            // Built from function and argument alone: the full run name would also carry parts
            // such as the iteration count, and the rows would not find it.
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += "/" + run.run_name.args;
            Figure &figure = g_figures[name];
            // The adjusted time is per iteration in the benchmark's own unit, so 5 in milliseconds
            // becomes 5 / 1000 = 0.005 s.
            figure.seconds =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            for (const auto &[key, counter] : run.counters)
                figure.counters[key] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

// A figure: a benchmark's time, or one of its counters.
struct Source {
    std::string benchmark;
    std::string counter; // empty: the time
    double fixed = NAN;  // a fixed limit instead of a benchmark
    bool isFixed = false;
};

// Times come out in milliseconds and counters just as they were reported, so a row's unit has to
// suit its counter. A benchmark or counter that was not recorded gives NAN, which the table prints
// as a dash.
double valueOf(const Source &source) {
    if (source.isFixed)
        return source.fixed;
    const auto it = g_figures.find(source.benchmark);
    if (it == g_figures.end())
        return NAN;
    if (source.counter.empty())
        return it->second.seconds * 1000.0;
    const auto c = it->second.counters.find(source.counter);
    return c == it->second.counters.end() ? NAN : c->second;
}

// AtMost holds value / limit to goalRatio, Exactly compares the value with the limit itself and
// leaves goalRatio unused, and Report prints the figure without judging it.
enum class Goal { AtMost, Exactly, Report };

struct Row {
    const char *what;
    const char *unit;
    Source figure;
    Source limit;
    Goal goal;
    double goalRatio;
};

// Milliseconds keep three decimals below 10 and one from there on: 3.14159 gives "3.142 ms", 16
// gives "16.0 ms".
std::string number(double v, const char *unit) {
    if (std::isnan(v))
        return "-";
    char buffer[64];
    if (std::string(unit) == "ms")
        std::snprintf(buffer, sizeof buffer, v < 10 ? "%.3f ms" : "%.1f ms", v);
    else if (std::string(unit) == "B")
        std::snprintf(buffer, sizeof buffer, "%.0f B", v);
    else
        std::snprintf(buffer, sizeof buffer, "%.0f %s", v, unit);
    return buffer;
}

void printTable() {
    auto bench = [](const char *name, const char *counter = "") {
        return Source{name, counter, NAN, false};
    };
    auto fixed = [](double v) { return Source{"", "", v, true}; };
    // A limit of fixed(NAN) leaves the limit and ratio columns as dashes. The bare_cpu_ms limits
    // come from the same benchmark as the figure they are set against.
    const std::vector<Row> rows = {
        {"visitors reply, 100 visitors: CPU, all threads, vs bare pass", "ms",
         bench("VisitorsReplyHandled/100"), bench("VisitorsReplyHandled/100", "bare_cpu_ms"),
         Goal::Report, 0},
        {"visitors reply, 1,000 visitors: CPU, all threads, vs bare pass", "ms",
         bench("VisitorsReplyHandled/1000"), bench("VisitorsReplyHandled/1000", "bare_cpu_ms"),
         Goal::AtMost, 2.5},
        {"visitors reply, 10,000 visitors: CPU, all threads, vs bare pass", "ms",
         bench("VisitorsReplyHandled/10000"), bench("VisitorsReplyHandled/10000", "bare_cpu_ms"),
         Goal::AtMost, 2.5},
        {"users reply, 500 agents + 200 chats: CPU, all threads, vs bare pass", "ms",
         bench("UsersReplyHandled"), bench("UsersReplyHandled", "bare_cpu_ms"), Goal::AtMost, 2.5},
        {"  wall time to the next frame, 1,000 visitors", "ms",
         bench("VisitorsReplyHandled/1000", "wall_ms"), fixed(NAN), Goal::Report, 0},
        {"  wall time to the next frame, 10,000 visitors", "ms",
         bench("VisitorsReplyHandled/10000", "wall_ms"), fixed(NAN), Goal::Report, 0},
        {"  wall time to the next frame, users reply", "ms", bench("UsersReplyHandled", "wall_ms"),
         fixed(NAN), Goal::Report, 0},
        {"memory held per listed visitor (10,000 listed)", "B",
         bench("VisitorEntryMemory", "bytes_per_entry"), fixed(1536), Goal::AtMost, 1},
        {"  reply text per visitor", "B", bench("VisitorEntryMemory", "reply_bytes_per_entry"),
         fixed(NAN), Goal::Report, 0},
        {"longest event-loop block, 10,000-visitor reply, vs one frame", "ms",
         bench("EventLoopBlock/10000", "longest_block_ms"), fixed(16), Goal::AtMost, 1},
        {"rows reported changed, 1 visitor of 10,000 changed", "rows",
         bench("OneVisitorChanged/10000", "rows_changed"), fixed(1), Goal::Exactly, 1},
        {"list resets, 1 visitor of 10,000 changed", "resets",
         bench("OneVisitorChanged/10000", "resets"), fixed(0), Goal::Exactly, 0},
        {"chat history: 10,000th line vs 100th line (wall)", "ms", bench("ChatLineAppended/10000"),
         bench("ChatLineAppended/100"), Goal::AtMost, 1.5},
        {"start-up to first frame of sign-in vs bare window with a label", "ms",
         bench("StartUpConsole"), bench("StartUpConsole", "bare_ms"), Goal::AtMost, 1.5},
    };

    std::printf("\n%-68s %12s %12s %7s %7s %5s\n", "figure", "value", "limit", "ratio", "goal",
                "met?");
    // 116 is the six column widths, 68 + 12 + 12 + 7 + 7 + 5 = 111, plus the five spaces between
    // them.
    std::printf("%s\n", std::string(116, '-').c_str());
    for (const Row &row : rows) {
        const double v = valueOf(row.figure);
        const double l = valueOf(row.limit);
        // A limit of 0, as for list resets, has no ratio; such a row can still be judged by
        // Exactly. Otherwise 30 ms against 12 ms gives 2.50, which just meets a goal of 2.5.
        const double ratio = (std::isnan(v) || std::isnan(l) || l == 0) ? NAN : v / l;
        char ratioText[32] = "-";
        if (!std::isnan(ratio))
            std::snprintf(ratioText, sizeof ratioText, "%.2f", ratio);
        char goalText[32] = "-";
        const char *met = "-";
        switch (row.goal) {
        case Goal::AtMost:
            std::snprintf(goalText, sizeof goalText, "<=%.1f", row.goalRatio);
            if (!std::isnan(ratio))
                met = ratio <= row.goalRatio ? "yes" : "NO";
            break;
        case Goal::Exactly:
            std::snprintf(goalText, sizeof goalText, "=%.0f", l);
            // The full value is compared, not the rounded one on show: 1.4 rows prints as "1 rows"
            // and still misses a goal of exactly 1.
            if (!std::isnan(v) && !std::isnan(l))
                met = v == l ? "yes" : "NO";
            break;
        case Goal::Report:
            break;
        }
        std::printf("%-68s %12s %12s %7s %7s %5s\n", row.what, number(v, row.unit).c_str(),
                    number(l, row.unit).c_str(), ratioText, goalText, met);
    }
    std::fflush(stdout);
}

} // namespace

namespace Harness {
void recordDispatches() {
    probed()->dispatches.clear();
    probed()->recording = true;
}
// The exchange hands the list over and leaves an empty one behind.
QList<Dispatch> stopRecording() {
    probed()->recording = false;
    return std::exchange(probed()->dispatches, {});
}
// Drawing on the event thread, as the window reports it, is kept apart (drawing on a render
// thread of its own holds nothing up).
void watchDrawing(QQuickWindow *window) {
    // A direct connection runs the handler on the thread that draws, which is what the thread
    // check needs; queued, it would run later and on the window's thread.
    QObject::connect(
        window, &QQuickWindow::beforeRendering, window,
        [] {
            if (QThread::currentThread() == probed()->thread())
                probed()->drawStart = Harness::now();
        },
        Qt::DirectConnection);
    // Adds up, since one dispatch may draw more than once. With a separate render thread the check
    // fails and drawnNs stays 0.
    QObject::connect(
        window, &QQuickWindow::afterRendering, window,
        [] {
            if (QThread::currentThread() == probed()->thread())
                probed()->drawnNs += Harness::now() - probed()->drawStart;
        },
        Qt::DirectConnection);
}
} // namespace Harness

int main(int argc, char **argv) {
    // The platform is chosen when the application object is constructed, so these variables must
    // be set before it. A value given by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Frames follow an update at once, as a phone's display link would give them.
    if (qEnvironmentVariableIsEmpty("QT_QPA_UPDATE_IDLE_TIME"))
        qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    // Constructed before benchmark::Initialize so that Qt takes its own options out of argv first;
    // what neither knows ends the run with status 1.
    ProbedApplication app(argc, argv);
    // The style must be chosen before QML that uses Qt Quick Controls is loaded.
    QQuickStyle::setStyle(QStringLiteral("Material"));

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printTable();
    // The status does not depend on the goals: a row marked NO still ends with 0.
    return 0;
}
