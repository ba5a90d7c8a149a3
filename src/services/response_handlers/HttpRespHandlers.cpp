#include "HttpRespHandlers.h"

// Replies whose content the console does not read, and failures it does not report.
void HttpRespHandlers::usersOnlineResultHandler(const QDomDocument &) {}
void HttpRespHandlers::usersOnlineFaultHandler(const QString &) {}
void HttpRespHandlers::usersOfflineFaultHandler(const QString &) {}
void HttpRespHandlers::usersInvisibleResultHandler(const QDomDocument &) {}
void HttpRespHandlers::usersInvisibleFaultHandler(const QString &) {}
void HttpRespHandlers::usersComeBackSoonResultHandler(const QDomDocument &) {}
void HttpRespHandlers::usersComeBackSoonFaultHandler(const QString &) {}
void HttpRespHandlers::usersAwayResultHandler(const QDomDocument &) {}
void HttpRespHandlers::usersAwayFaultHandler(const QString &) {}
void HttpRespHandlers::visitorsTrackingFaultHandler(const QString &) {}
void HttpRespHandlers::invitationToAllResultHandler(const QDomDocument &) {}
void HttpRespHandlers::invitationToAllFaultHandler(const QString &) {}
void HttpRespHandlers::sendMessageToThisUserFaultHandler(const QString &) {}
void HttpRespHandlers::userAcceptFaultHandler(const QString &) {}
void HttpRespHandlers::sendUserTransferFaultHandler(const QString &) {}
void HttpRespHandlers::sendChatResultHandler(const QDomDocument &) {}
void HttpRespHandlers::sendChatFaultHandler(const QString &) {}
void HttpRespHandlers::terminateChatSessionResultHandler(const QDomDocument &) {}
void HttpRespHandlers::terminateChatSessionFaultHandler(const QString &) {}
