#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QRandomGenerator>
#include <QSet>
#include <QString>

#include <functional>
#include <map>

// The state of the simulated shop: agents, visitors browsing its pages, and chats. Time is
// counted in whole simulated seconds; everything random comes from one seeded generator and runs
// in a fixed order, so a seed repeats the same day at the shop.
class DemoWorld {
public:
    enum class ChatState { Pending, Transferred, Online, Ended };
    // Results of the operations the service asks for.
    enum class Outcome { Ok, NotFound, Forbidden, Invalid };

    struct Agent {
        int id = 0;
        QString username;
        QString name;
        int serviceId = 0;
        QString status;        // Online, Offline, HIDDEN, BRB or Away
        bool simulated = true; // false once a real console has signed in as this agent
    };

    struct Message {
        int id = 0;
        QString username;
        int type = 1;
        QString text;
        qint64 at = 0;
        bool fromVisitor = false;
    };

    struct Visitor {
        int id = 0;
        QString name;
        QString country;
        QString hostname;
        QString referrer;
        QString pageUrl;
        QString pageTitle;
        qint64 arrivedAt = 0;
        qint64 pageSince = 0;
        qint64 nextMoveAt = 0;
        qint64 leaveAt = 0;
        int pagesSeen = 1;
        int chatId = 0;           // the chat the visitor is in, or 0
        bool attended = false;    // has had a chat that ended
        int topic = -1;           // the conversation this visitor will have
        QString invitationStatus; // Sent, Accepted or Declined; empty when never invited
        QString invitedBy;
        QStringList privateMessages;
    };

    struct Chat {
        int id = 0;
        int visitorId = 0;
        QString visitorName;
        QString language;
        int serviceId = 0;
        ChatState state = ChatState::Pending;
        int agentId = 0;      // the agent holding the chat (Online)
        int transferTo = 0;   // the agent a transfer waits for (Transferred)
        int transferFrom = 0; // who transferred it
        qint64 startedAt = 0;
        qint64 stateSince = 0;
        qint64 lastOperatorAt = 0;
        qint64 lastVisitorAt = 0;
        qint64 visitorTypingFrom = -1;  // the visitor is typing from this second ...
        qint64 visitorTypingUntil = -1; // ... to this one
        qint64 operatorTypingUntil = -1;
        int holdSerial = 0; // counts every time an agent takes the chat
        int followUp = 0;   // next line of the topic the visitor will write
        bool replyScheduled = false;
        bool nudged = false;
        bool closing = false; // the visitor has said goodbye
        QString question;
        QList<Message> messages;
        QSet<int> participants; // agents who may read the chat
    };

    using Logger = std::function<void(const QString &)>;

    DemoWorld(quint32 seed, double speed, const QString &accountName, Logger logger = {});

    // Load for long runs of a console: keep `visitors` visitors on the site (at least the
    // usual handful), and `chats` chats in progress with every agent signed in from a console,
    // handed to that agent at once as the service assigns them. 0 leaves the usual shop.
    void setLoad(int visitors, int chats);

    // Runs the simulation up to the present moment of the simulated clock.
    void advance();
    qint64 now() const { return m_now; }
    QDateTime wallClock(qint64 simSeconds) const;

    QString accountName() const { return m_account; }
    const QList<Agent> &agents() const { return m_agents; }
    const Agent *agent(int id) const;
    const Agent *agentByUsername(const QString &username) const;
    const QMap<int, Visitor> &visitors() const { return m_visitors; }
    const QMap<int, Chat> &chats() const { return m_chats; }
    const Chat *chat(int id) const;
    QString serviceName(int serviceId) const;

    // A real console signed in as this agent, or announced a status.
    void signIn(int agentId);
    Outcome setStatus(int agentId, const QString &status);

    Outcome accept(int agentId, int chatId);
    Outcome transfer(int agentId, int chatId, int targetAgentId);
    Outcome send(int agentId, int chatId, int type, const QString &text, int *messageId);
    Outcome endChat(int agentId, int chatId);
    // Messages of a chat from the cursor on; `next` is the cursor for the following poll.
    Outcome poll(int agentId, int chatId, int cursor, bool operatorTyping, QList<Message> *messages,
                 int *next);
    Outcome invite(int agentId, int visitorId);
    Outcome privateMessage(int agentId, int visitorId, const QString &text);

    // The visitor's chat state as the tracking reply gives it.
    QString activeCode(const Visitor &visitor) const;

private:
    Agent *agentMut(int id);
    Chat *chatMut(int id);
    void step();
    void schedule(qint64 delay, std::function<void()> action);
    void log(const QString &text) const;
    int pick(int count) { return count > 0 ? int(m_rng.bounded(quint32(count))) : 0; }
    qint64 between(qint64 lo, qint64 hi) {
        return lo + qint64(m_rng.bounded(quint32(hi - lo + 1)));
    }
    bool chance(double p) { return m_rng.generateDouble() < p; }

    int addVisitor(qint64 alreadyOnSite);
    void moveVisitor(Visitor &visitor, const QString &url, const QString &title);
    int openChat(Visitor &visitor, const QString &opening);
    void addMessage(Chat &chat, const QString &username, int type, const QString &text,
                    bool fromVisitor);
    void addNotice(Chat &chat, const QString &text);
    void finishChat(Chat &chat, const QString &notice);
    void scheduleVisitorLine(int chatId, const QString &line, qint64 delayLo, qint64 delayHi);
    void visitorAnswers(int chatId);
    void startSimulatedChat(int chatId, int agentId);
    void transferToReal(int realAgentId);
    void requestChat();
    QList<int> realAgentsPresent() const;
    QList<int> simulatedAgentsAvailable() const;
    int browsingVisitor();
    int maxVisitors() const;
    int minVisitors() const;
    void assignLoadChats();

    QRandomGenerator m_rng;
    double m_speed;
    QString m_account;
    Logger m_logger;
    QDateTime m_startWall;
    QElapsedTimer m_clock;
    qint64 m_now = 0;
    quint64 m_sequence = 0;
    std::map<std::pair<qint64, quint64>, std::function<void()>> m_events;

    QList<Agent> m_agents;
    QMap<int, Visitor> m_visitors;
    QMap<int, Chat> m_chats;
    int m_nextVisitorId = 1001;
    int m_nextChatId = 301;
    int m_nextMessageId = 1;
    qint64 m_nextRequestAt = 0;
    QMap<int, qint64> m_nextTransferAt; // per real agent present
    bool m_anyInvitationAccepted = false;
    int m_loadVisitors = 0;
    int m_loadChats = 0;
};
