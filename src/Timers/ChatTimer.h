#pragma once

#include "Constants.h"
#include "PollTimer.h"

#include "XmlEntry.h"
#include <QPointer>

class ChatView;

// The one poll timer of a chat in progress: polls in the background, or asks the attached chat
// screen to poll. One poll at a time (isRequestCompleted is the guard).
class ChatTimer : public PollTimer {
    Q_OBJECT
public:
    explicit ChatTimer(quint32 interval = Constants::CHAT_TIMER_DEFAULT_INTERVAL,
                       QObject *parent = nullptr)
        : PollTimer(interval, parent) {}

    double chatSessionId() const { return m_chatSessionId; }
    void setChatSessionId(double id) { m_chatSessionId = id; }
    XmlEntry userNode() const { return m_userNode; }
    void setUserNode(const XmlEntry &node) { m_userNode = node; }
    double messageId() const { return m_messageId; }
    void setMessageId(double id) { m_messageId = id; }
    ChatView *chatView() const;
    void setChatView(ChatView *view);
    bool isRequestCompleted() const { return m_isRequestCompleted; }
    void setIsRequestCompleted(bool v) { m_isRequestCompleted = v; }

    void onTick() override;

protected:
    void aboutToStart() override { m_isRequestCompleted = true; }

private:
    double m_chatSessionId = 0;
    XmlEntry m_userNode;
    double m_messageId = 1;
    QPointer<QObject> m_chatView;
    bool m_isRequestCompleted = true;
};
