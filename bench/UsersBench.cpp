// Handling a users poll reply of a busy account, from the bytes to the next frame of a window
// showing the chats in progress, set against a bare reader pass over the same bytes.
#include "Harness.h"
#include "ReplyFactory.h"

#include "ConvoloMobile.h"
#include "HttpReqHandler.h"
#include "HttpRespHandlers.h"
#include "XMLList.h"
#include "XmlLookup.h"

#include <QDomDocument>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <benchmark/benchmark.h>

namespace {

constexpr int kAgents = 500;
constexpr int kChats = 200;

QDomDocument g_listed; // stand-in for the handler: the listed entries' document

QList<QDomElement> group(const QDomElement &root, const QString &name) {
    QList<QDomElement> out;
    for (const QDomElement &g : XmlLookup::children(root, name))
        out += XmlLookup::children(g, QStringLiteral("User"));
    return out;
}

void handleUsersReply(const QByteArray &body) {
    QDomDocument document;
    QString error;
    if (!HttpReqHandler::parseReply(body, &document, &error))
        qFatal("bench reply refused: %s", qPrintable(error));
    HttpRespHandlers().usersResultHandler(document);
    ConvoloMobile *app = ConvoloMobile::instance();
    const QDomElement root = document.documentElement();
    const QList<QDomElement> agents = group(root, QStringLiteral("Staff"));
    if (!agents.isEmpty() && app->agentsXMLList()->entries().value(0) != agents.first()) {
        QList<QDomElement> online = group(root, QStringLiteral("Online"));
        for (QDomElement &e : online) {
            QDomElement flag = document.createElement(QStringLiteral("newMsgArrived"));
            flag.appendChild(document.createTextNode(QStringLiteral("false")));
            e.appendChild(flag);
        }
        app->agentsXMLList()->setEntries(agents);
        app->waitingVisitorsXMLList()->setEntries(group(root, QStringLiteral("Pending")));
        app->onlineVisitorsXMLList()->setEntries(online);
        app->transferredVisitorsXMLList()->setEntries(group(root, QStringLiteral("Transferred")));
        g_listed = document;
    }
}

void UsersReplyBarePass(benchmark::State &state) {
    const QByteArray body = ReplyFactory::usersReply(kAgents, kChats, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(Harness::barePass(body));
    state.counters["reply_bytes"] = double(body.size());
}

void UsersReplyHandled(benchmark::State &state) {
    Harness::Screen &screen = Harness::sessionsScreen();
    int generation = 0;
    handleUsersReply(ReplyFactory::usersReply(kAgents, kChats, generation));
    Harness::waitForFrame(screen.window);
    for (auto _ : state) {
        const QByteArray body = ReplyFactory::usersReply(kAgents, kChats, ++generation);
        QElapsedTimer clock;
        clock.start();
        handleUsersReply(body);
        const double handled = double(clock.nsecsElapsed()) / 1e6;
        Harness::waitForFrame(screen.window);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        state.counters["handled_ms"] = handled;
    }
}

} // namespace

BENCHMARK(UsersReplyBarePass)->Unit(benchmark::kMillisecond);
BENCHMARK(UsersReplyHandled)->UseManualTime()->Unit(benchmark::kMillisecond);
