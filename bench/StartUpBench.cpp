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

void StartUpConsole(benchmark::State &state) {
    startUp(state, QStringLiteral("console"));
}
void StartUpBareWindow(benchmark::State &state) {
    startUp(state, QStringLiteral("bare"));
}

} // namespace

BENCHMARK(StartUpConsole)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StartUpBareWindow)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
