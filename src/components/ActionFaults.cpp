#include "ActionFaults.h"

#include "CustomCallout.h"
#include "MessageViews.h"

// A wrapped //% comment would lose its text, so the texts are kept as written.
// clang-format off
QString ActionFaults::acceptFailed(const QString &visitor) {
    //% "The chat with %1 could not be accepted: the server did not answer. The request is still waiting; please try again."
    return qtTrId("SESSIONS_ACCEPT_FAILED").arg(visitor);
}

QString ActionFaults::endChatFailed(const QString &visitor) {
    //% "The chat with %1 could not be ended: the server did not answer. The chat goes on; please try again."
    return qtTrId("CHAT_TERMINATE_FAILED").arg(visitor);
}

QString ActionFaults::transferFailed() {
    //% "The chat could not be transferred: the server did not answer. Please try again."
    return qtTrId("TRANSFER_FAILED");
}

QString ActionFaults::transferChooseAgent() {
    //% "Choose an agent in the list first."
    return qtTrId("TRANSFER_CHOOSE_AGENT");
}

QString ActionFaults::inviteFailed() {
    //% "The invitation could not be sent: the server did not answer. Please try again."
    return qtTrId("VISITORS_INVITE_FAILED");
}

QString ActionFaults::messageFailed() {
    //% "The message could not be sent: the server did not answer. Please try again."
    return qtTrId("SEND_MESSAGE_FAILED");
}

QString ActionFaults::pushFailed() {
    //% "The page could not be pushed: the server did not answer. Please try again."
    return qtTrId("PUSH_PAGE_FAILED");
}

QString ActionFaults::linkFailed() {
    //% "The link could not be sent: the server did not answer. Please try again."
    return qtTrId("SEND_LINK_FAILED");
}
// clang-format on

void ActionFaults::tell(const QString &text) {
    CustomCallout::show<InformationView>(text, true);
}
