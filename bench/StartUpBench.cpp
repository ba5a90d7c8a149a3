// Start-up to the first frame, each run a process of its own: the console's sign-in screen set
// against a bare window with one label.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <benchmark/benchmark.h>

namespace {

double startOnce(const QString &what) {
    QProcess probe;
    probe.setStandardErrorFile(QProcess::nullDevice()); // its warnings are not the figure
    QElapsedTimer clock;
    clock.start();
    probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/convolo_startup_probe"),
                {what});
    QByteArray seen;
    while (!seen.contains("first-frame")) {
        if (!probe.waitForReadyRead(30000))
            qFatal("start-up probe (%s) showed no frame", qPrintable(what));
        seen += probe.readAllStandardOutput();
    }
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    probe.waitForFinished(30000);
    return seconds;
}

void startUp(benchmark::State &state, const QString &what) {
    startOnce(what); // the first start of a kind fills the file caches
    for (auto _ : state)
        state.SetIterationTime(startOnce(what));
}

// The console's starts, each beside a start of the bare window in the same iteration (counter
// bare_ms), the two taken in turns: the machine's speed drifts from minute to minute here, and
// a bare window timed in its own benchmark could meet a faster or slower minute.
void StartUpConsole(benchmark::State &state) {
    const QString console = QStringLiteral("console");
    const QString bare = QStringLiteral("bare");
    startOnce(console);
    startOnce(bare);
    double bareSeconds = 0;
    int turn = 0;
    for (auto _ : state) {
        const bool bareFirst = turn++ % 2 == 1;
        if (bareFirst)
            bareSeconds += startOnce(bare);
        state.SetIterationTime(startOnce(console));
        if (!bareFirst)
            bareSeconds += startOnce(bare);
    }
    state.counters["bare_ms"] =
        benchmark::Counter(bareSeconds * 1000, benchmark::Counter::kAvgIterations);
}
void StartUpBareWindow(benchmark::State &state) {
    startUp(state, QStringLiteral("bare"));
}

} // namespace

BENCHMARK(StartUpConsole)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StartUpBareWindow)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
