// Login replies through the parse step and the login handlers. A reply with a code is a
// refusal and never signs in; whatever the reply, the lists and timers stay sound.
#include "FuzzHarness.h"

#include "ConvoloManager.h"
#include "HttpRespHandlers.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    Fuzz::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const Fuzz::Input input;
    for (const QByteArray &body : Fuzz::replies(data, size, 2)) {
        const bool wasSignedIn = ConvoloManager::getInstance()->isSignedIn();
        bool refused = false;
        Fuzz::deliver(
            body, {},
            [&](const XmlEntry &reply) {
                refused = reply.hasChild(u"code", XmlEntry::Match::NoNamespace);
                HttpRespHandlers().loginResultHandler(reply);
            },
            [&](const QString &fault) {
                refused = true;
                HttpRespHandlers().loginFaultHandler(fault);
            });
        Fuzz::settle();
        if (refused && !wasSignedIn && ConvoloManager::getInstance()->isSignedIn())
            Fuzz::fail(QStringLiteral("a refused or failed login signed in"));
        Fuzz::checkOnlineEntries();
        Fuzz::checkChatTimers();
    }
    return 0;
}
