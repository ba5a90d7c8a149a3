#include "ChatTimer.h"
#include "ChatView.h"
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
    // Placeholder until the exchange lands.
}
