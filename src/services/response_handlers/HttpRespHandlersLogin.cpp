#include "HttpRespHandlers.h"

// Login and sign-out replies.
void HttpRespHandlers::loginResultHandler(const QDomDocument &) {}
void HttpRespHandlers::loginFaultHandler(const QString &) {}
void HttpRespHandlers::usersOfflineResultHandler(const QDomDocument &) {}
