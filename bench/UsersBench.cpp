// Handling a users poll reply of a busy account (500 agents, 200 chats, a few of them changing
// every poll) with the sessions screen showing, set against a bare reader pass over the same
// bytes: processor time of every thread (see Harness::timeHandling).
#include "BenchServer.h"
#include "Harness.h"
#include "ReplyFactory.h"

#include "HttpReqHandler.h"
#include "HttpRespHandlers.h"
#include "SessionsView.h"
#include "XMLList.h"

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
        Harness::timeHandling(state, console.window, body, [&body] { handleUsersReply(body); });
    }
}

} // namespace

BENCHMARK(UsersReplyHandled)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);
