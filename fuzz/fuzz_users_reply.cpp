// Users poll replies, one or several in a row, through the parse step and the users handler
// into the shared lists: the online entries keep their flag, the icon follows it, and every
// chat timer the replies start is free again once the events have run.
#include "FuzzHarness.h"

#include "HttpRespHandlers.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    Fuzz::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const Fuzz::Input input;
    for (const QByteArray &body : Fuzz::replies(data, size)) {
        auto handlers = std::make_shared<HttpRespHandlers>();
        Fuzz::deliver(
            body, handlers->usersPreparer(),
            [handlers](const XmlEntry &reply) { handlers->usersResultHandler(reply); },
            [handlers](const QString &fault) { handlers->usersFaultHandler(fault); });
        Fuzz::settle();
        Fuzz::checkOnlineEntries();
        Fuzz::checkChatTimers();
    }
    return 0;
}
