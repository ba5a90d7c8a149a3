// Background chat poll replies. Three chats are held (ids 1, 2 and 3; 1 and 2 have timers);
// the first input byte picks the chat whose poll the replies answer (1, 2, 3 or 7, a chat that
// is gone), the rest are the replies. After each: the requesting timer is free again at once,
// cursors stay numbers other than 0, the online entries keep their flag.
#include "FuzzHarness.h"

#include "ChatTimer.h"
#include "ConvoloMobile.h"
#include "HttpRespHandlers.h"
#include "XMLList.h"

namespace {
const double kRequesters[] = {1, 2, 3, 7};

void holdThreeChats() {
    const QList<XmlEntry> entries = Fuzz::onlineEntries({
        {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("Ann"), QStringLiteral("en"),
         QStringLiteral("false")},
        {QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("Bo"), QStringLiteral("pt"),
         QStringLiteral("false")},
        {QStringLiteral("3"),
         QStringLiteral("2"),
         QStringLiteral("Cy"),
         {},
         QStringLiteral("false")},
    });
    ConvoloMobile *app = ConvoloMobile::instance();
    app->onlineVisitorsXMLList()->setEntries(entries);
    for (int i = 0; i < 2; ++i) {
        auto *timer = new ChatTimer;
        timer->setChatSessionId(i + 1);
        timer->setUserNode(entries.at(i));
        timer->setMessageId(1);
        app->chatTimersDictionary().insert(i + 1, timer);
        timer->startTimer();
    }
    Fuzz::settle();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    Fuzz::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    const double requester = kRequesters[data[0] % 4];
    const Fuzz::Input input;
    holdThreeChats();
    auto &timers = ConvoloMobile::instance()->chatTimersDictionary();
    for (const QByteArray &body : Fuzz::replies(data + 1, size - 1)) {
        // The poll is outstanding.
        ChatTimer *own = timers.value(qint64(requester));
        if (own)
            own->setIsRequestCompleted(false);
        HttpRespHandlers handlers(requester);
        Fuzz::deliver(
            body, {}, [&](const XmlEntry &reply) { handlers.chatReceivedResultHandler(reply); },
            [&](const QString &fault) { handlers.chatReceivedFaultHandler(fault); });
        own = timers.value(qint64(requester));
        if (own && !own->isRequestCompleted())
            Fuzz::fail(QStringLiteral("the poll of chat %1 was answered and its timer still "
                                      "waits")
                           .arg(requester));
        Fuzz::settle();
        Fuzz::checkOnlineEntries();
        Fuzz::checkChatTimers();
    }
    return 0;
}
