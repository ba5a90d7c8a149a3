#pragma once

#include "HttpReqHandler.h"
#include "XMLList.h"

#include <QHash>
#include <QString>
#include <memory>

// The reply handlers, one pair per request kind; a new instance per request.
class HttpRespHandlers {
public:
    explicit HttpRespHandlers(double uniqueId = 0)
        : uniqueId(uniqueId) {}

    // For a background chat poll, the chat session id of the request; 0 otherwise.
    double uniqueId;

    void loginResultHandler(const XmlEntry &reply);
    void loginFaultHandler(const QString &fault);

    void usersOnlineResultHandler(const XmlEntry &reply);
    void usersOnlineFaultHandler(const QString &fault);
    void usersOfflineResultHandler(const XmlEntry &reply);
    void usersOfflineFaultHandler(const QString &fault);
    void usersInvisibleResultHandler(const XmlEntry &reply);
    void usersInvisibleFaultHandler(const QString &fault);
    void usersComeBackSoonResultHandler(const XmlEntry &reply);
    void usersComeBackSoonFaultHandler(const QString &fault);
    void usersAwayResultHandler(const XmlEntry &reply);
    void usersAwayFaultHandler(const QString &fault);

    // How the reply of a kind is read. Made on the event thread when the request is sent; the
    // result handler does what the preparer did not.
    ReplyPreparer usersPreparer() { return {2, {}}; }
    ReplyPreparer visitorsTrackingPreparer();

    void usersResultHandler(const XmlEntry &reply);
    void usersFaultHandler(const QString &fault);

    void visitorsTrackingResultHandler(const XmlEntry &reply);
    void visitorsTrackingFaultHandler(const QString &fault);
    void invitationToAllResultHandler(const XmlEntry &reply);
    void invitationToAllFaultHandler(const QString &fault);
    void sendMessageToThisUserResultHandler(const XmlEntry &reply);
    void sendMessageToThisUserFaultHandler(const QString &fault);

    void userAcceptResultHandler(const XmlEntry &reply);
    void userAcceptFaultHandler(const QString &fault);
    void sendUserTransferResultHandler(const XmlEntry &reply);
    void sendUserTransferFaultHandler(const QString &fault);

    void sendChatResultHandler(const XmlEntry &reply);
    void sendChatFaultHandler(const QString &fault);
    void chatReceivedResultHandler(const XmlEntry &reply);
    void chatReceivedFaultHandler(const QString &fault);
    void terminateChatSessionResultHandler(const XmlEntry &reply);
    void terminateChatSessionFaultHandler(const QString &fault);

private:
    // The state texts a visitors reply was completed in, once it was.
    struct StateTexts {
        QHash<QString, QString> asked;
        bool done = false;
    };
    std::shared_ptr<StateTexts> m_stateTexts;
};
