// Handling a users poll reply of a busy account, from the bytes to the next frame of the
// sessions screen, set against a bare reader pass over the same bytes.
#include "BenchServer.h"
#include "Harness.h"
#include "ReplyFactory.h"

#include "HttpReqHandler.h"
#include "HttpRespHandlers.h"
#include "SessionsView.h"
#include "XMLList.h"

#include <QDomDocument>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <benchmark/benchmark.h>

namespace {

constexpr int kAgents = 500;
constexpr int kChats = 200;

void handleUsersReply(const QByteArray &body) {
    Harness::deliverAs(body, &HttpRespHandlers::usersResultHandler,
                       &HttpRespHandlers::usersPreparer);
}

void UsersReplyBarePass(benchmark::State &state) {
    const QByteArray body = ReplyFactory::usersReply(kAgents, kChats, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(Harness::barePass(body));
    state.counters["reply_bytes"] = double(body.size());
}

void UsersReplyHandled(benchmark::State &state) {
    Harness::Console &console = Harness::console();
    int generation = 0;
    Harness::server().setReply(QStringLiteral("users.php"),
                               ReplyFactory::usersReply(kAgents, kChats, generation));
    // The sessions screen asks for the users at once; its answer starts polling again.
    Harness::showScreen(new SessionsView);
    handleUsersReply(ReplyFactory::usersReply(kAgents, kChats, generation));
    Harness::quietPolls();
    Harness::waitForFrame(console.window);
    for (auto _ : state) {
        const QByteArray body = ReplyFactory::usersReply(kAgents, kChats, ++generation);
        Harness::spinUntil([] { return XMLList::pendingReleases() == 0; });
        Harness::timeHandling(state, console.window, body, [&body] { handleUsersReply(body); });
    }
}

} // namespace

BENCHMARK(UsersReplyBarePass)->Unit(benchmark::kMillisecond);
BENCHMARK(UsersReplyHandled)->UseManualTime()->Unit(benchmark::kMillisecond);
