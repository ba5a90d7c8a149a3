#include "HttpRespHandlers.h"

// Visitor tracking and private message replies.
void HttpRespHandlers::visitorsTrackingResultHandler(const QDomDocument &) {}
void HttpRespHandlers::sendMessageToThisUserResultHandler(const QDomDocument &) {}
