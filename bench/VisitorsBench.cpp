// Handling a visitor tracking reply, from the bytes to the next frame of a window showing the
// list, set against a bare reader pass over the same bytes.
#include "Harness.h"
#include "ReplyFactory.h"

#include "ConvoloMobile.h"
#include "HttpReqHandler.h"
#include "HttpRespHandlers.h"
#include "XMLList.h"
#include "XmlLookup.h"

#include <QAbstractItemModel>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <benchmark/benchmark.h>

namespace {

QDomDocument g_listed; // stand-in for the handler: the listed entries' document

void dropVisitors() {
    ConvoloMobile::instance()->visitorsXMLList()->clear();
    g_listed = QDomDocument();
}

// The reply as the exchange hands it over: parsed, then given to its handler.
void handleVisitorsReply(const QByteArray &body) {
    QDomDocument document;
    QString error;
    if (!HttpReqHandler::parseReply(body, &document, &error))
        qFatal("bench reply refused: %s", qPrintable(error));
    HttpRespHandlers().visitorsTrackingResultHandler(document);
    XMLList *list = ConvoloMobile::instance()->visitorsXMLList();
    const QDomElement root = document.documentElement();
    const QList<QDomElement> entries = XmlLookup::childrenNoNs(root, QStringLiteral("Visitor"));
    if (!entries.isEmpty() && list->entries().value(0) != entries.first()) {
        list->setEntries(entries);
        g_listed = document;
    }
}

void VisitorsReplyBarePass(benchmark::State &state) {
    const QByteArray body = ReplyFactory::visitorsReply(int(state.range(0)), 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(Harness::barePass(body));
    state.counters["reply_bytes"] = double(body.size());
}

void VisitorsReplyHandled(benchmark::State &state) {
    const int visitors = int(state.range(0));
    Harness::Screen &screen = Harness::visitorsScreen();
    int generation = 0;
    handleVisitorsReply(ReplyFactory::visitorsReply(visitors, generation));
    Harness::waitForFrame(screen.window);
    for (auto _ : state) {
        const QByteArray body = ReplyFactory::visitorsReply(visitors, ++generation);
        const qint64 start = Harness::now();
        handleVisitorsReply(body);
        const qint64 handled = Harness::now();
        const Harness::Frame frame = Harness::waitForFrame(screen.window);
        state.SetIterationTime(double(frame.synced - start) / 1e9);
        state.counters["handled_ms"] = double(handled - start) / 1e6;
        state.counters["drawn_ms"] = double(frame.swapped - start) / 1e6;
    }
}

// Memory the listed entries hold, per entry, once the reply's bytes are gone.
void VisitorEntryMemory(benchmark::State &state) {
    const int visitors = 10000;
    double perEntry = 0;
    double replyPerEntry = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dropVisitors();
        QByteArray body = ReplyFactory::visitorsReply(visitors, 7);
        const qint64 bodyBytes = body.size();
        replyPerEntry = double(bodyBytes) / visitors;
        const qint64 before = Harness::heapInUse() - bodyBytes;
        state.ResumeTiming();
        handleVisitorsReply(body);
        body = QByteArray();
        state.PauseTiming();
        perEntry = double(Harness::heapInUse() - before) / visitors;
        state.ResumeTiming();
    }
    state.counters["bytes_per_entry"] = perEntry;
    state.counters["reply_bytes_per_entry"] = replyPerEntry;
}

// A refresh where one visitor of many changed: the rows the list reports as changed.
void OneVisitorChanged(benchmark::State &state) {
    const int visitors = int(state.range(0));
    XMLList *list = ConvoloMobile::instance()->visitorsXMLList();
    double rows = 0;
    double resets = 0;
    for (auto _ : state) {
        state.PauseTiming();
        handleVisitorsReply(ReplyFactory::visitorsReply(visitors, 3));
        const QByteArray body = ReplyFactory::visitorsReplyOneChanged(visitors, 3, visitors / 2);
        int changed = 0;
        int reset = 0;
        const auto c1 = QObject::connect(
            list, &QAbstractItemModel::dataChanged,
            [&](const QModelIndex &a, const QModelIndex &b) { changed += b.row() - a.row() + 1; });
        const auto c2 =
            QObject::connect(list, &QAbstractItemModel::rowsInserted,
                             [&](const QModelIndex &, int a, int b) { changed += b - a + 1; });
        const auto c3 =
            QObject::connect(list, &QAbstractItemModel::rowsRemoved,
                             [&](const QModelIndex &, int a, int b) { changed += b - a + 1; });
        const auto c4 = QObject::connect(list, &QAbstractItemModel::modelReset, [&] { ++reset; });
        state.ResumeTiming();
        handleVisitorsReply(body);
        state.PauseTiming();
        for (const auto &c : {c1, c2, c3, c4})
            QObject::disconnect(c);
        rows = changed;
        resets = reset;
        state.ResumeTiming();
    }
    state.counters["rows_changed"] = rows;
    state.counters["resets"] = resets;
}

// Parts of the handling, to see where the time goes.
void VisitorsReplyParsed(benchmark::State &state) {
    const QByteArray body = ReplyFactory::visitorsReply(int(state.range(0)), 1);
    for (auto _ : state) {
        QDomDocument document;
        QString error;
        benchmark::DoNotOptimize(HttpReqHandler::parseReply(body, &document, &error));
    }
}

void VisitorsListUpdated(benchmark::State &state) {
    const int visitors = int(state.range(0));
    Harness::Screen &screen = Harness::visitorsScreen();
    XMLList *list = ConvoloMobile::instance()->visitorsXMLList();
    int generation = 0;
    handleVisitorsReply(ReplyFactory::visitorsReply(visitors, generation));
    Harness::waitForFrame(screen.window);
    for (auto _ : state) {
        QDomDocument document;
        QString error;
        HttpReqHandler::parseReply(ReplyFactory::visitorsReply(visitors, ++generation), &document,
                                   &error);
        const QList<QDomElement> entries =
            XmlLookup::childrenNoNs(document.documentElement(), QStringLiteral("Visitor"));
        const qint64 start = Harness::now();
        list->setEntries(entries);
        const qint64 listed = Harness::now();
        const Harness::Frame frame = Harness::waitForFrame(screen.window);
        state.SetIterationTime(double(frame.synced - start) / 1e9);
        state.counters["set_entries_ms"] = double(listed - start) / 1e6;
        g_listed = document;
    }
}

} // namespace

BENCHMARK(VisitorsReplyParsed)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(VisitorsListUpdated)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(VisitorsReplyBarePass)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(VisitorsReplyHandled)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(VisitorEntryMemory)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(OneVisitorChanged)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);
