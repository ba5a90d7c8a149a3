// A chat's next line: one message arriving from the screen's poll, read and shown on the chat
// screen of the console's window, when the history holds 99 lines and when it holds 9,999.
#include "Harness.h"
#include "ReplyFactory.h"

#include "ChatView.h"
#include "ChatViewHistory.h"
#include "HttpReqHandler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <benchmark/benchmark.h>

namespace {

constexpr int kChatId = 4711;

// The poll's reply handed to the screen as the exchange hands it over.
void answerPoll(ChatView *view, const QByteArray &body) {
    bool handled = false;
    HttpReqHandler::deliverReply(
        body,
        [view, &handled](const XmlEntry &reply) {
            view->chatReceivedResultHandler(reply);
            handled = true;
        },
        [&handled](const QString &) { handled = true; });
    Harness::spinUntil([&handled] { return handled; });
}

void ChatLineAppended(benchmark::State &state) {
    const int line = int(state.range(0));
    Harness::Console &console = Harness::console();
    XmlEntry session;
    QString error;
    HttpReqHandler::parseReply("<Online><User ID=\"" + QByteArray::number(kChatId) +
                                   "\" id_service=\"1\"><language>sp</language>Ana García"
                                   "<newMsgArrived>false</newMsgArrived></User></Online>",
                               &session, &error);
    auto *view = new ChatView;
    Harness::showScreen(view, QVariantMap{{QStringLiteral("selectedUser"),
                                           QVariant::fromValue(session.children().value(0))}});
    // The history so far, in one reply.
    answerPoll(view, ReplyFactory::chatReply(kChatId, 1, line - 1));
    Harness::waitForFrame(console.window);
    int next = line;
    for (auto _ : state) {
        const QByteArray body = ReplyFactory::chatReply(kChatId, next++, 1);
        const qint64 start = Harness::now();
        answerPoll(view, body);
        // The list follows the conversation to its end on the next turn of the loop.
        QCoreApplication::processEvents();
        const Harness::Frame frame = Harness::waitForFrame(console.window);
        state.SetIterationTime(double(frame.synced - start) / 1e9);
    }
    state.counters["history_lines"] = view->chatHistory()->count();
}

} // namespace

BENCHMARK(ChatLineAppended)
    ->Arg(100)
    ->Arg(10000)
    ->Iterations(30)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
