// Handling a live site's visitor tracking reply (no two alike) with the visitors screen showing,
// set against a bare reader pass over the same bytes: processor time of every thread (see
// Harness::timeHandling). Also what the listed entries hold, and what a refresh that changes
// one visitor tells the screen.
#include "Harness.h"
#include "ReplyFactory.h"

#include "ConvoloMobile.h"
#include "HttpReqHandler.h"
#include "HttpRespHandlers.h"
#include "VisitorsView.h"
#include "XMLList.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QQuickWindow>
#include <benchmark/benchmark.h>

namespace {

void handleVisitorsReply(const QByteArray &body) {
    Harness::deliverAs(body, &HttpRespHandlers::visitorsTrackingResultHandler,
                       &HttpRespHandlers::visitorsTrackingPreparer);
}

XMLList *visitorsList() {
    return ConvoloMobile::instance()->visitorsXMLList();
}

// Whatever the last handling left to the event loop (deferred deletions) is done.
void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void VisitorsReplyHandled(benchmark::State &state) {
    const int visitors = int(state.range(0));
    Harness::Console &console = Harness::console();
    Harness::showScreen(new VisitorsView);
    int generation = 0;
    // Generation 0 is handled and drawn untimed, so the first timed iteration, generation 1,
    // refreshes a list already filled with the same number of visitors.
    handleVisitorsReply(ReplyFactory::visitorsReply(visitors, generation));
    Harness::waitForFrame(console.window);
    for (auto _ : state) {
        // Each iteration needs a generation of its own: the same body twice would time a refresh
        // that changes nothing. Building it and settling both happen before timeHandling, and with
        // manual time they stay out of the result.
        const QByteArray body = ReplyFactory::visitorsReply(visitors, ++generation);
        settle();
        Harness::timeHandling(state, console.window, body, [&body] { handleVisitorsReply(body); });
    }
}

// Memory the listed entries hold, per listed visitor, once the reply's bytes are gone.
void VisitorEntryMemory(benchmark::State &state) {
    const int visitors = 10000;
    double perEntry = 0;
    double replyPerEntry = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Starts from an empty list, so entries left by an earlier iteration or benchmark are not
        // part of the baseline.
        visitorsList()->clear();
        settle();
        QByteArray body = ReplyFactory::visitorsReply(visitors, 7);
        const qint64 bodyBytes = body.size();
        replyPerEntry = double(bodyBytes) / visitors;
        // The body is alive here and is counted in the heap figure, so its size is taken off; by
        // the second reading it has been dropped. If the heap reads 50 MB with a 5 MB body, the
        // baseline is 45 MB, and a later 65 MB means 20 MB held, or 2000 bytes for each of the
        // 10000 entries.
        const qint64 before = Harness::heapInUse() - bodyBytes;
        state.ResumeTiming();
        handleVisitorsReply(body);
        // Drops this function's reference to the bytes. Whatever still shares them keeps them
        // allocated, and they then count towards the entries.
        body = QByteArray();
        state.PauseTiming();
        settle();
        perEntry = double(Harness::heapInUse() - before) / visitors;
        state.ResumeTiming();
    }
    state.counters["bytes_per_entry"] = perEntry;
    state.counters["reply_bytes_per_entry"] = replyPerEntry;
}

// A refresh where one visitor of many changed: the rows the list reports as changed.
void OneVisitorChanged(benchmark::State &state) {
    const int visitors = int(state.range(0));
    XMLList *list = visitorsList();
    double rows = 0;
    double resets = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Puts the list back to plain generation 3, since the previous iteration left one visitor
        // altered. It comes before the connections below, so its own signals are not counted.
        handleVisitorsReply(ReplyFactory::visitorsReply(visitors, 3));
        const QByteArray body = ReplyFactory::visitorsReplyOneChanged(visitors, 3, visitors / 2);
        int changed = 0;
        int reset = 0;
        // Both ends are inclusive: rows 10 to 12 add 3, and a single row 5 to 5 adds 1. A row
        // removed and inserted again counts twice.
        const auto count = [&changed](int first, int last) { changed += last - first + 1; };
        const QList<QMetaObject::Connection> heard = {
            QObject::connect(
                list, &QAbstractItemModel::dataChanged,
                [count](const QModelIndex &a, const QModelIndex &b) { count(a.row(), b.row()); }),
            QObject::connect(list, &QAbstractItemModel::rowsInserted,
                             [count](const QModelIndex &, int a, int b) { count(a, b); }),
            QObject::connect(list, &QAbstractItemModel::rowsRemoved,
                             [count](const QModelIndex &, int a, int b) { count(a, b); }),
            QObject::connect(list, &QAbstractItemModel::rowsMoved,
                             [count](const QModelIndex &, int a, int b) { count(a, b); }),
            QObject::connect(list, &QAbstractItemModel::modelReset, [&reset] { ++reset; }),
        };
        state.ResumeTiming();
        handleVisitorsReply(body);
        state.PauseTiming();
        // The lambdas refer to changed and reset, which end with this iteration. A connection left
        // in place would write through dead references at the next refresh.
        for (const auto &c : heard)
            QObject::disconnect(c);
        // Overwritten rather than summed, so the counters report the last iteration and not a
        // total.
        rows = changed;
        resets = reset;
        state.ResumeTiming();
    }
    state.counters["rows_changed"] = rows;
    state.counters["resets"] = resets;
}

} // namespace

// A fixed number of polls: each waits for its frame and idles before and after.
BENCHMARK(VisitorsReplyHandled)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(12)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(VisitorEntryMemory)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(OneVisitorChanged)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);
