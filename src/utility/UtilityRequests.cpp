#include "Utility.h"

// Request builders and small formatting helpers (placeholders until the exchange lands).
QString Utility::serviceUrl(const QString &) {
    return {};
}
void Utility::sendLoginRequest() {}
void Utility::sendUsersRequest(const QString &) {}
void Utility::sendVisitorsTrackingRequest() {}
void Utility::sendInvitationToAllRequest(const FormFields &) {}
void Utility::sendMessageToThisUserRequest(const FormFields &) {}
void Utility::sendUserAcceptRequest(const QDomElement &) {}
void Utility::sendUserTransferRequest(const FormFields &) {}
void Utility::sendChatRequest(const FormFields &) {}
void Utility::sendChatRequest2(const FormFields &) {}
void Utility::sendTerminateChatSessionRequest(const FormFields &) {}
double Utility::getEpochNumber() {
    return 0;
}
QString Utility::strPad(const QString &text, int, const QString &, const QString &) {
    return text;
}
QString Utility::formatClockText(double) {
    return {};
}
