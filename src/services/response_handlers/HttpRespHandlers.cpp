/*
 * Turns the outcome of a status request into a call on the ConvoloMobile singleton, passing the
 * action constant that tells which status was accepted or refused. Both handlers of a pair must
 * name the same action, since nothing else here identifies the request. The remaining handlers do
 * nothing with their reply or fault.
 */
#include "HttpRespHandlers.h"

#include "Constants.h"
#include "ConvoloMobile.h"

// A status reply is not read: that it came is what counts.
void HttpRespHandlers::usersOnlineResultHandler(const XmlEntry &) {
    ConvoloMobile::instance()->statusAccepted(Constants::SERVER_SERVICE_USERS_ACTION_ONLINE);
}
void HttpRespHandlers::usersOnlineFaultHandler(const QString &) {
    ConvoloMobile::instance()->statusFailed(Constants::SERVER_SERVICE_USERS_ACTION_ONLINE);
}
// Takes no action constant, unlike the other status faults. Polling and the operator id stay
// untouched here, because usersOfflineResultHandler is what stops the one and resets the other.
void HttpRespHandlers::usersOfflineFaultHandler(const QString &) {
    ConvoloMobile::instance()->offlineFailed();
}
void HttpRespHandlers::usersInvisibleResultHandler(const XmlEntry &) {
    ConvoloMobile::instance()->statusAccepted(Constants::SERVER_SERVICE_USERS_ACTION_INVISIBLE);
}
void HttpRespHandlers::usersInvisibleFaultHandler(const QString &) {
    ConvoloMobile::instance()->statusFailed(Constants::SERVER_SERVICE_USERS_ACTION_INVISIBLE);
}
void HttpRespHandlers::usersComeBackSoonResultHandler(const XmlEntry &) {
    ConvoloMobile::instance()->statusAccepted(
        Constants::SERVER_SERVICE_USERS_ACTION_COME_BACK_SOON);
}
void HttpRespHandlers::usersComeBackSoonFaultHandler(const QString &) {
    ConvoloMobile::instance()->statusFailed(Constants::SERVER_SERVICE_USERS_ACTION_COME_BACK_SOON);
}
void HttpRespHandlers::usersAwayResultHandler(const XmlEntry &) {
    ConvoloMobile::instance()->statusAccepted(Constants::SERVER_SERVICE_USERS_ACTION_AWAY);
}
void HttpRespHandlers::usersAwayFaultHandler(const QString &) {
    ConvoloMobile::instance()->statusFailed(Constants::SERVER_SERVICE_USERS_ACTION_AWAY);
}

// Replies whose content the console does not read, and failures it does not report.
void HttpRespHandlers::visitorsTrackingFaultHandler(const QString &) {}
void HttpRespHandlers::invitationToAllResultHandler(const XmlEntry &) {}
void HttpRespHandlers::invitationToAllFaultHandler(const QString &) {}
void HttpRespHandlers::sendMessageToThisUserFaultHandler(const QString &) {}
// The chat keeps its place in the waiting or transferred list, as the move to the online list
// happens in userAcceptResultHandler.
void HttpRespHandlers::userAcceptFaultHandler(const QString &) {}
void HttpRespHandlers::sendUserTransferFaultHandler(const QString &) {}
void HttpRespHandlers::sendChatResultHandler(const XmlEntry &) {}
// Unsent lines get their next push from chatReceivedResultHandler, which tells the chat's outbox
// that the server answered.
void HttpRespHandlers::sendChatFaultHandler(const QString &) {}
void HttpRespHandlers::terminateChatSessionResultHandler(const XmlEntry &) {}
void HttpRespHandlers::terminateChatSessionFaultHandler(const QString &) {}
