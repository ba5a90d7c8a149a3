// The longest time the event thread is held by one event while a 10,000-visitor tracking reply
// comes in over the loopback network, is read (on a worker), handled and shown on the visitors
// screen, and its predecessor's entries are let go. Drawing a frame is left out of each event's
// time: a phone draws on a render thread of its own (it is given beside, as the longest frame drawn
// here).
#include "BenchServer.h"
#include "Harness.h"
#include "ReplyFactory.h"

#include "ConvoloMobile.h"
#include "Utility.h"
#include "VisitorsView.h"
#include "XMLList.h"

#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

void EventLoopBlock(benchmark::State &state) {
    const int visitors = int(state.range(0));
    Harness::Console &console = Harness::console();
    Harness::showScreen(new VisitorsView);
    Harness::quietPolls();
    XMLList *list = ConvoloMobile::instance()->visitorsXMLList();
    int generation = 0;
    double longest = 0;
    double longestDrawing = 0;
    double longestWhole = 0;
    for (auto _ : state) {
        const QByteArray body = ReplyFactory::visitorsReply(visitors, ++generation);
        const QString firstId = QStringLiteral("%1").arg(480000 + generation * (visitors / 100));
        Harness::server().setReply(QStringLiteral("visitors.php"), body);
        Harness::recordDispatches();
        const qint64 start = Harness::now();
        Utility::sendVisitorsTrackingRequest();
        Harness::spinUntil([&] { return list->idAt(0) == firstId; });
        Harness::waitForFrame(console.window);
        // What the last reply's entries leave to the loop, until it is idle again.
        Harness::spinUntil([&] { return Harness::now() - start > 200000000; });
        const QList<Harness::Dispatch> dispatches = Harness::stopRecording();
        Harness::trace(dispatches, start);
        for (const Harness::Dispatch &d : dispatches) {
            longest = std::max(longest, double(d.ns - d.drawnNs) / 1e6);
            longestDrawing = std::max(longestDrawing, double(d.drawnNs) / 1e6);
            longestWhole = std::max(longestWhole, double(d.ns) / 1e6);
        }
        state.SetIterationTime(double(Harness::now() - start) / 1e9);
    }
    state.counters["longest_block_ms"] = longest;
    state.counters["longest_drawing_ms"] = longestDrawing;
    state.counters["longest_with_drawing_ms"] = longestWhole;
}

} // namespace

BENCHMARK(EventLoopBlock)
    ->Arg(10000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
