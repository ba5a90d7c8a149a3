#pragma once

#include "HttpReqHandler.h"

#include <QDomDocument>
#include <QString>
#include <memory>

// The reply handlers, one pair per request kind; a new instance per request.
class HttpRespHandlers {
public:
    explicit HttpRespHandlers(double uniqueId = 0)
        : uniqueId(uniqueId) {}

    // For a background chat poll, the chat session id of the request; 0 otherwise.
    double uniqueId;

    void loginResultHandler(const QDomDocument &reply);
    void loginFaultHandler(const QString &fault);

    void usersOnlineResultHandler(const QDomDocument &reply);
    void usersOnlineFaultHandler(const QString &fault);
    void usersOfflineResultHandler(const QDomDocument &reply);
    void usersOfflineFaultHandler(const QString &fault);
    void usersInvisibleResultHandler(const QDomDocument &reply);
    void usersInvisibleFaultHandler(const QString &fault);
    void usersComeBackSoonResultHandler(const QDomDocument &reply);
    void usersComeBackSoonFaultHandler(const QString &fault);
    void usersAwayResultHandler(const QDomDocument &reply);
    void usersAwayFaultHandler(const QString &fault);

    // Made on the event thread when the request is sent: the part of its reply's handling that
    // needs nothing but the reply, done before the result handler runs (off the event thread
    // for a large reply). The result handler does it itself when it was not done.
    ReplyPreparer usersPreparer();
    ReplyPreparer visitorsTrackingPreparer();

    void usersResultHandler(const QDomDocument &reply);
    void usersFaultHandler(const QString &fault);

    void visitorsTrackingResultHandler(const QDomDocument &reply);
    void visitorsTrackingFaultHandler(const QString &fault);
    void invitationToAllResultHandler(const QDomDocument &reply);
    void invitationToAllFaultHandler(const QString &fault);
    void sendMessageToThisUserResultHandler(const QDomDocument &reply);
    void sendMessageToThisUserFaultHandler(const QString &fault);

    void userAcceptResultHandler(const QDomDocument &reply);
    void userAcceptFaultHandler(const QString &fault);
    void sendUserTransferResultHandler(const QDomDocument &reply);
    void sendUserTransferFaultHandler(const QString &fault);

    void sendChatResultHandler(const QDomDocument &reply);
    void sendChatFaultHandler(const QString &fault);
    void chatReceivedResultHandler(const QDomDocument &reply);
    void chatReceivedFaultHandler(const QString &fault);
    void terminateChatSessionResultHandler(const QDomDocument &reply);
    void terminateChatSessionFaultHandler(const QString &fault);

    // What a preparer did, for its result handler.
    struct Prepared;

private:
    std::shared_ptr<Prepared> m_prepared;
};
