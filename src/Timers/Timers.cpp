#include "ChatTimer.h"
#include "ChatView.h"
#include "ConvoloManager.h"
#include "UserTimer.h"
#include "Utility.h"
#include "VisitorTrackingTimer.h"

void UserTimer::onTick() {
    Utility::sendUsersRequest();
}

void VisitorTrackingTimer::onTick() {
    Utility::sendVisitorsTrackingRequest();
}

ChatView *ChatTimer::chatView() const {
    return qobject_cast<ChatView *>(m_chatView.data());
}

void ChatTimer::setChatView(ChatView *view) {
    m_chatView = view;
}

void ChatTimer::onTick() {
    // One poll of this chat at a time; the reply or fault handler frees the guard again.
    if (!m_isRequestCompleted)
        return;
    m_isRequestCompleted = false;
    if (ChatView *view = chatView()) {
        view->sendChatRequest();
        return;
    }
    // The chat poll carries the language code in OPERATORID, not the operator id.
    Utility::sendChatRequest2({
        {QStringLiteral("TYPING"), 0},
        {QStringLiteral("MESSAGE"), m_messageId},
        {QStringLiteral("STAFF"), 0},
        {QStringLiteral("ID"), m_chatSessionId},
        {QStringLiteral("OPERATORID"), ConvoloManager::userSettings()->selectedLanguageCode()},
        {QStringLiteral("DATA"), QStringLiteral("full")},
    });
}
