#include "HttpRespHandlers.h"

// The users poll, accept and transfer replies, and the background chat poll.
void HttpRespHandlers::usersResultHandler(const QDomDocument &) {}
void HttpRespHandlers::userAcceptResultHandler(const QDomDocument &) {}
void HttpRespHandlers::sendUserTransferResultHandler(const QDomDocument &) {}
void HttpRespHandlers::chatReceivedResultHandler(const QDomDocument &) {}
void HttpRespHandlers::chatReceivedFaultHandler(const QString &) {}
