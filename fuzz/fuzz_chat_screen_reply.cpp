// Chat poll replies to an open chat screen. The operator holds chats 1, 2 and 3 and has the
// screen of chat 1 open; every input holds the replies to its polls, one after another. After
// each: the timer is free again at once, the cursor stays a number other than 0, every line of
// the history is one message ending in a line feed, the online entries keep their flag.
#include "FuzzHarness.h"

#include "ChatTimer.h"
#include "ChatView.h"
#include "ChatViewHistory.h"
#include "ConvoloMobile.h"
#include "ScreenStack.h"
#include "XMLList.h"

#include <QVariantMap>
#include <cmath>

namespace {
ChatView *openChatScreen() {
    const QList<XmlEntry> entries = Fuzz::onlineEntries({
        {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("Ann"), QStringLiteral("en"),
         QStringLiteral("false")},
        {QStringLiteral("2"),
         QStringLiteral("1"),
         QStringLiteral("Bo"),
         {},
         QStringLiteral("true")},
        {QStringLiteral("3"),
         QStringLiteral("2"),
         QStringLiteral("Cy"),
         {},
         QStringLiteral("false")},
    });
    ConvoloMobile *app = ConvoloMobile::instance();
    app->onlineVisitorsXMLList()->setEntries(entries);
    auto *view = new ChatView;
    app->screenStack()->push(
        view, QVariantMap{{QStringLiteral("selectedUser"), QVariant::fromValue(entries.first())}});
    Fuzz::settle();
    if (app->activeView() != view || !view->chatTimer())
        Fuzz::fail(QStringLiteral("the chat screen did not open on its timer"));
    return view;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    Fuzz::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const Fuzz::Input input;
    ChatView *view = openChatScreen();
    for (const QByteArray &body : Fuzz::replies(data, size)) {
        ChatTimer *timer = view->chatTimer();
        timer->setIsRequestCompleted(false); // the poll is outstanding
        const int linesBefore = view->chatHistory()->count();
        Fuzz::deliver(
            body, {}, [&](const XmlEntry &reply) { view->chatReceivedResultHandler(reply); },
            [&](const QString &fault) { view->chatReceivedFaultHandler(fault); });
        if (!timer->isRequestCompleted())
            Fuzz::fail(QStringLiteral("the chat screen's poll was answered and its timer still "
                                      "waits"));
        const double cursor = view->messageId();
        if (!std::isfinite(cursor) || cursor == 0)
            Fuzz::fail(QStringLiteral("the chat screen's cursor is %1").arg(cursor));
        const QStringList lines = view->chatHistory()->lines();
        for (int i = linesBefore; i < lines.size(); ++i) {
            const QString &line = lines.at(i);
            if (!line.endsWith(QLatin1Char('\n')) || !line.contains(QLatin1String(" : ")))
                Fuzz::fail(QStringLiteral("history line \"%1\"").arg(line.left(80)));
        }
        Fuzz::settle();
        Fuzz::checkOnlineEntries();
        Fuzz::checkChatTimers();
    }
    return 0;
}
