/*
 * Simulates a shop site whose visitors browse, ask for chats and talk to agents, some of them
 * simulated colleagues and some signed in from a console. advance() turns elapsed real time into
 * simulated seconds and runs step() for each one; step() fires the due events, then moves
 * visitors, queue, chats, hand-overs and agent statuses along. Console calls such as accept(),
 * send() and poll() act on the same visitors, chats and agents. Delayed reactions go through
 * schedule() and look their chat or visitor up again by id, since either may be gone by then.
 * Chats go from Pending through Online and Transferred to Ended, and finishChat() is where they
 * end.
 */
#include "DemoWorld.h"

#include "DemoContent.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {
// Limits random arrivals; a larger load from setLoad() raises it.
constexpr int kMaxVisitors = 14;
// step() refills the site to this number within the same simulated second.
constexpr int kMinVisitors = 4;
constexpr int kMaxPending = 3;
// Counts chats handed to one agent and not yet accepted; chats the agent already holds do not
// count.
constexpr int kMaxTransferredPerAgent = 2;
// This and the limits below are simulated seconds: at speed 10, these 180 pass in 18 real seconds.
constexpr qint64 kPendingTakenBySimulatedAfter = 180;
constexpr qint64 kQueueGivesUpAfter = 300;
// Silence runs from the operator's last line or the last change of state, whichever is later; the
// visitor's own lines do not restart it.
constexpr qint64 kNudgeAfterSilence = 90;
constexpr qint64 kLeaveAfterSilence = 240;
// Runs from the end of the chat, because finishChat() resets stateSince.
constexpr qint64 kForgetEndedChatsAfter = 7200;

const QString kSystem = QStringLiteral("System");
constexpr int kNoticeType = 2; // a notice of the chat service, shown as an ordinary line

// Takes the first double-quoted href: <a href="x">y</a> gives x. Text without one gives an empty
// string, and send() then plans no page visit.
QString hrefOf(const QString &anchor) {
    static const QRegularExpression href(QStringLiteral("href\\s*=\\s*\"([^\"]*)\""),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = href.match(anchor);
    return match.hasMatch() ? match.captured(1) : QString();
}
} // namespace

// The order matters: agents come first because the opening chats need colleagues, visitors next
// because the chats need them too, and the clock last so that the set-up itself takes no simulated
// time. The seed content must hold at least one agent, as the first becomes the operator.
DemoWorld::DemoWorld(quint32 seed, double speed, const QString &accountName, Logger logger)
    : m_rng(seed)
    , m_speed(speed)
    , m_account(accountName)
    , m_logger(std::move(logger))
    , m_startWall(QDateTime::currentDateTime()) {
    for (const DemoContent::AgentSeed &seedAgent : DemoContent::agents()) {
        Agent agent;
        agent.id = seedAgent.id;
        agent.username = seedAgent.username;
        agent.name = seedAgent.name;
        agent.serviceId = seedAgent.serviceId;
        agent.status = seedAgent.startStatus;
        m_agents.append(agent);
    }
    // The demo operator is the console's part; nobody simulates that agent.
    m_agents.first().simulated = false;

    // These visitors are backdated: one who has been here 600 seconds starts with 1 + 600 / 60 =
    // 11 pages seen.
    for (int i = 0; i < 5; ++i)
        addVisitor(between(30, 1200));
    // Two chats already in progress with colleagues: the ones they may later hand over.
    for (int i = 0; i < 2; ++i) {
        // Asked anew each round, but a colleague with a chat still counts as available, so both
        // chats may go to the same one.
        const QList<int> free = simulatedAgentsAvailable();
        const int visitorId = browsingVisitor();
        if (free.isEmpty() || visitorId == 0)
            break;
        // Taken only after browsingVisitor(), which may itself insert a visitor. openChat() leaves
        // the collection of visitors alone, so the reference stays good through that call.
        Visitor &visitor = m_visitors[visitorId];
        const int chatId = openChat(visitor, DemoContent::topics().at(visitor.topic).question);
        startSimulatedChat(chatId, free.at(pick(int(free.size()))));
    }
    m_nextRequestAt = between(6, 12);
    m_clock.start();
}

// Adds simulated seconds to the real start time, so at speeds above 1 these times run ahead of the
// real clock.
QDateTime DemoWorld::wallClock(qint64 simSeconds) const {
    return m_startWall.addSecs(simSeconds);
}

// Elapsed milliseconds times speed, rounded down to whole seconds: 2500 ms at speed 2 gives a
// target of 5. Each missing second gets its own step(), so a long gap between calls is caught up
// in one go without skipping any event or chance.
void DemoWorld::advance() {
    const auto target = qint64(std::floor(double(m_clock.elapsed()) * m_speed / 1000.0));
    while (m_now < target) {
        ++m_now;
        step();
    }
}

// Returns null for an unknown id. Callers use that for chats without a holder, whose agentId is 0.
const DemoWorld::Agent *DemoWorld::agent(int id) const {
    for (const Agent &agent : m_agents) {
        if (agent.id == id)
            return &agent;
    }
    return nullptr;
}

// Shares the search with agent(); the cast only takes back the const which that function adds, as
// this member is not const itself.
DemoWorld::Agent *DemoWorld::agentMut(int id) {
    return const_cast<Agent *>(agent(id));
}

// The match is exact, including upper and lower case.
const DemoWorld::Agent *DemoWorld::agentByUsername(const QString &username) const {
    for (const Agent &agent : m_agents) {
        if (agent.username == username)
            return &agent;
    }
    return nullptr;
}

// The pointer leads into the stored chat, so it must not be kept past the removal of that chat;
// delayed actions keep the id instead.
const DemoWorld::Chat *DemoWorld::chat(int id) const {
    const auto it = m_chats.constFind(id);
    return it == m_chats.cend() ? nullptr : &it.value();
}

DemoWorld::Chat *DemoWorld::chatMut(int id) {
    const auto it = m_chats.find(id);
    return it == m_chats.end() ? nullptr : &it.value();
}

QString DemoWorld::serviceName(int serviceId) const {
    for (const DemoContent::Service &service : DemoContent::services()) {
        if (service.id == serviceId)
            return service.name;
    }
    return QString();
}

// Stamps lines with simulated time, not the real time of the call. Without a logger it does
// nothing.
void DemoWorld::log(const QString &text) const {
    if (m_logger)
        m_logger(wallClock(m_now).toString(QStringLiteral("HH:mm:ss")) + u' ' + text);
}

// Events are ordered by due second, then by sequence number, so two for the same second run in the
// order they were scheduled. The delay is at least 1: an action at second 100 that asks for 0 gets
// 101, which keeps the loop in step() from running without end.
void DemoWorld::schedule(qint64 delay, std::function<void()> action) {
    m_events.emplace(std::make_pair(m_now + std::max<qint64>(delay, 1), m_sequence++),
                     std::move(action));
}

// ---- the site ----------------------------------------------------------------------------

int DemoWorld::addVisitor(qint64 alreadyOnSite) {
    // alreadyOnSite backdates the visit in seconds; 0 means a visitor arriving right now, who
    // lands on the first page rather than a random one.
    const auto &seeds = DemoContent::visitors();
    const auto &pages = DemoContent::pages();
    // A name not already on the site, so two chats are told apart by their names.
    int seedIndex = pick(int(seeds.size()));
    // Tries the names in turn from a random start. If all are taken, the index has gone full
    // circle and the first pick is used a second time, which a high load can bring about.
    for (int tries = 0; tries < int(seeds.size()); ++tries) {
        const QString &candidate = seeds.at(seedIndex).name;
        const bool taken = std::any_of(m_visitors.cbegin(), m_visitors.cend(),
                                       [&](const Visitor &v) { return v.name == candidate; });
        if (!taken)
            break;
        seedIndex = (seedIndex + 1) % int(seeds.size());
    }
    const DemoContent::VisitorSeed &seedVisitor = seeds.at(seedIndex);
    Visitor visitor;
    visitor.id = m_nextVisitorId++;
    visitor.name = seedVisitor.name;
    visitor.country = seedVisitor.country;
    // Built from the address block and domain reserved for documentation, so it names no real
    // host.
    visitor.hostname = QStringLiteral("host-203-0-113-%1.example.net").arg(between(2, 254));
    visitor.referrer = DemoContent::referrers().at(pick(int(DemoContent::referrers().size())));
    const DemoContent::Page &page = pages.at(alreadyOnSite > 0 ? pick(int(pages.size())) : 0);
    visitor.pageUrl = page.url;
    visitor.pageTitle = page.title;
    visitor.arrivedAt = m_now - alreadyOnSite;
    // Capped by the time on site, so a page is never open longer than the visit: 20 seconds on
    // site and a draw of 45 give 20.
    visitor.pageSince = m_now - std::min<qint64>(alreadyOnSite, between(0, 60));
    visitor.pagesSeen = 1 + int(alreadyOnSite / 60);
    visitor.nextMoveAt = m_now + between(10, 60);
    // Has no effect while a chat is open, since step() passes over such visitors.
    visitor.leaveAt = m_now + between(180, 900);
    // A conversation in the visitor's own language, else one in English.
    QList<int> topics;
    // English is tried only if the first round found nothing, so the content needs at least one
    // English topic for visitors whose language has none.
    for (const QString &language : {seedVisitor.language, QStringLiteral("en")}) {
        for (int i = 0; i < DemoContent::topics().size(); ++i) {
            if (DemoContent::topics().at(i).language == language)
                topics.append(i);
        }
        if (!topics.isEmpty())
            break;
    }
    // An index into DemoContent::topics(), read back by openChat() and visitorAnswers(), so that
    // list must keep its order during a run.
    visitor.topic = topics.at(pick(int(topics.size())));
    m_visitors.insert(visitor.id, visitor);
    log(QStringLiteral("visitor %1 (%2) arrives on \"%3\"")
            .arg(visitor.id)
            .arg(visitor.country, visitor.pageTitle));
    return visitor.id;
}

// The address need not be one of the site's own pages: send() passes on whatever the operator
// pushed. The time of arrival stays as it was.
void DemoWorld::moveVisitor(Visitor &visitor, const QString &url, const QString &title) {
    visitor.pageUrl = url;
    visitor.pageTitle = title;
    visitor.pageSince = m_now;
    ++visitor.pagesSeen;
}

// Picks a random visitor who has no chat and has not had one, or returns 0 when there is none and
// the site is full. It may add a visitor, so callers take references to visitors only afterwards.
int DemoWorld::browsingVisitor() {
    QList<int> candidates;
    for (const Visitor &visitor : std::as_const(m_visitors)) {
        if (visitor.chatId == 0 && !visitor.attended)
            candidates.append(visitor.id);
    }
    if (candidates.isEmpty()) {
        // Everyone has chatted already: the shop gets a new visitor.
        if (m_visitors.size() >= maxVisitors())
            return 0;
        return addVisitor(between(20, 300));
    }
    return candidates.at(pick(int(candidates.size())));
}

// Sums up the visitor's chat as a short code: empty before any chat, "0" in the queue, "-2" during
// a transfer, the chat's id while online (chat 7 gives "7") and "-1" once a chat is over.
QString DemoWorld::activeCode(const Visitor &visitor) const {
    const Chat *current = visitor.chatId ? chat(visitor.chatId) : nullptr;
    if (!current || current->state == ChatState::Ended)
        return visitor.attended ? QStringLiteral("-1") : QString();
    switch (current->state) {
    case ChatState::Pending:
        return QStringLiteral("0");
    case ChatState::Transferred:
        return QStringLiteral("-2");
    case ChatState::Online:
        return QString::number(current->id);
    // Already answered above; named here so that the switch covers each state without a default.
    case ChatState::Ended:
        break;
    }
    return QString();
}

// ---- chats -------------------------------------------------------------------------------

int DemoWorld::openChat(Visitor &visitor, const QString &opening) {
    // Language and service come from the visitor's topic, not from the opening text. The chat
    // starts as Pending without an agent; callers that want it held at once change that
    // themselves.
    const DemoContent::Topic &topic = DemoContent::topics().at(visitor.topic);
    Chat chat;
    chat.id = m_nextChatId++;
    chat.visitorId = visitor.id;
    chat.visitorName = visitor.name;
    chat.language = topic.language;
    chat.serviceId = topic.serviceId;
    chat.state = ChatState::Pending;
    chat.startedAt = m_now;
    chat.stateSince = m_now;
    chat.lastOperatorAt = m_now;
    chat.question = opening;
    // From here until finishChat(), step() neither moves this visitor nor lets them leave, and
    // browsingVisitor() passes them over.
    visitor.chatId = chat.id;
    m_chats.insert(chat.id, chat);
    // The insert stored a copy, so the first message has to go to the stored chat and not to the
    // local one.
    Chat &stored = m_chats[chat.id];
    addMessage(stored, visitor.name, 1, opening, true);
    log(QStringLiteral("visitor %1 (%2) asks for a chat %3: %4")
            .arg(visitor.id)
            .arg(visitor.name)
            .arg(chat.id)
            .arg(opening));
    return chat.id;
}

// Ids come from one counter for all chats, so within a chat they rise but may have gaps, such as
// 5, 7, 12. poll() relies on that rising order. Operator time is not touched here; send() and
// accept() keep it.
void DemoWorld::addMessage(Chat &chat, const QString &username, int type, const QString &text,
                           bool fromVisitor) {
    Message message;
    message.id = m_nextMessageId++;
    message.username = username;
    message.type = type;
    message.text = text;
    message.at = m_now;
    message.fromVisitor = fromVisitor;
    chat.messages.append(message);
    if (fromVisitor)
        chat.lastVisitorAt = m_now;
}

void DemoWorld::addNotice(Chat &chat, const QString &text) {
    addMessage(chat, kSystem, kNoticeType, text, false);
}

// Ends a chat from any state and lets its visitor go. Events already scheduled for it are not
// cancelled; they find the Ended state, or no chat at all, and do nothing.
void DemoWorld::finishChat(Chat &chat, const QString &notice) {
    addNotice(chat, notice);
    chat.state = ChatState::Ended;
    chat.stateSince = m_now;
    chat.replyScheduled = false;
    chat.visitorTypingFrom = chat.visitorTypingUntil = -1;
    const auto it = m_visitors.find(chat.visitorId);
    // The visitor may have left or may belong to another chat by now, so only a matching link is
    // cleared.
    if (it != m_visitors.end() && it->chatId == chat.id) {
        it->chatId = 0;
        it->attended = true;
        // The planned departure may have passed during the chat. With leaveAt 500, an end at 800
        // and a draw of 60, the visitor stays until 860 instead of vanishing in the next step.
        it->leaveAt = std::max(it->leaveAt, m_now + between(20, 120));
    }
    log(QStringLiteral("chat %1 ends: %2").arg(chat.id).arg(notice));
}

// Delivers one visitor line after a random delay and shows typing for up to the last 3 seconds
// before it. At second 100 a delay of 8 means typing from 105 to 108; a delay of 2 means from 101
// to 102. Callers set replyScheduled first, and the delivery clears it.
void DemoWorld::scheduleVisitorLine(int chatId, const QString &line, qint64 delayLo,
                                    qint64 delayHi) {
    Chat *current = chatMut(chatId);
    if (!current)
        return;
    const qint64 delay = between(delayLo, delayHi);
    current->visitorTypingFrom = m_now + std::max<qint64>(1, delay - 3);
    current->visitorTypingUntil = m_now + delay;
    schedule(delay, [this, chatId, line] {
        Chat *later = chatMut(chatId);
        if (!later || later->state == ChatState::Ended)
            return;
        // Only an ended chat stops the line; it still arrives if the chat was transferred in the
        // meantime.
        addMessage(*later, later->visitorName, 1, line, true);
        later->replyScheduled = false;
        // Chats held by colleagues, or by nobody, are left out of the log here.
        const Agent *holder = agent(later->agentId);
        if (holder && !holder->simulated)
            log(QStringLiteral("chat %1: %2 writes: %3").arg(chatId).arg(later->visitorName, line));
    });
}

// Plans the visitor's next line in the script. Only one reply is under way at a time, so several
// quick operator lines earn a single answer.
void DemoWorld::visitorAnswers(int chatId) {
    Chat *current = chatMut(chatId);
    if (!current || current->replyScheduled || current->closing)
        return;
    const Visitor *visitor =
        m_visitors.contains(current->visitorId) ? &m_visitors[current->visitorId] : nullptr;
    const DemoContent::Topic &topic = DemoContent::topics().at(visitor ? visitor->topic : 0);
    QString line;
    // An acknowledgement does not use up a follow-up. With two follow-ups, the first answer is
    // always the first of them; after that each answer has a one in four chance of being a mere
    // acknowledgement.
    if (current->followUp > 0 && chance(0.25)) {
        const auto &acks = DemoContent::acknowledgements();
        line = acks.at(pick(int(acks.size())));
    } else if (current->followUp < topic.followUps.size()) {
        line = topic.followUps.at(current->followUp++);
    } else {
        line = topic.closing;
        // Stops further answers, as well as the nudges and silence checks in step(), because the
        // visitor is about to go.
        current->closing = true;
        const QString name = current->visitorName;
        // At 20 seconds or more, this comes after the closing line, which takes at most about 12.
        schedule(between(20, 30), [this, chatId, name] {
            Chat *later = chatMut(chatId);
            if (later && later->state != ChatState::Ended)
                finishChat(*later, QStringLiteral("%1 has left the chat.").arg(name));
        });
    }
    current->replyScheduled = true;
    scheduleVisitorLine(chatId, line, 5, 12);
}

// Puts a chat in a colleague's hands, whatever its state was; the callers decide whether that is
// fitting.
void DemoWorld::startSimulatedChat(int chatId, int agentId) {
    Chat *current = chatMut(chatId);
    const Agent *colleague = agent(agentId);
    if (!current || !colleague)
        return;
    current->state = ChatState::Online;
    current->agentId = agentId;
    current->transferTo = 0;
    current->stateSince = m_now;
    // Participants may go on reading the chat through poll() after it has moved to someone else.
    current->participants.insert(agentId);
    // If a colleague holds the chat as spell 1, an agent accepts it as 2 and it comes back as 3,
    // the timer of spell 1 finds 3 and leaves the chat alone.
    const int serial = ++current->holdSerial;
    addNotice(*current, QStringLiteral("%1 has joined the chat.").arg(colleague->name));
    addMessage(*current, colleague->name, 1,
               QStringLiteral("Hi %1, let me look into that for you.").arg(current->visitorName),
               false);
    log(QStringLiteral("chat %1 is taken by %2").arg(chatId).arg(colleague->name));
    // Only this spell with the colleague ends it; a chat handed on and back is a new spell.
    schedule(between(120, 420), [this, chatId, serial] {
        Chat *later = chatMut(chatId);
        if (!later || later->state != ChatState::Online || later->holdSerial != serial)
            return;
        finishChat(*later, QStringLiteral("%1 has left the chat.").arg(later->visitorName));
    });
}

// Being away, hidden or on a break still counts as present; only Offline does not.
QList<int> DemoWorld::realAgentsPresent() const {
    QList<int> ids;
    for (const Agent &agent : m_agents) {
        if (!agent.simulated && agent.status != u"Offline")
            ids.append(agent.id);
    }
    return ids;
}

// Only the status Online counts, and the number of chats already held plays no part.
QList<int> DemoWorld::simulatedAgentsAvailable() const {
    QList<int> ids;
    for (const Agent &agent : m_agents) {
        if (agent.simulated && agent.status == u"Online")
            ids.append(agent.id);
    }
    return ids;
}

void DemoWorld::requestChat() {
    int pending = 0;
    for (const Chat &chat : std::as_const(m_chats))
        pending += chat.state == ChatState::Pending ? 1 : 0;
    // The request is dropped, not put off: step() sets a new time for the next one either way.
    if (pending >= kMaxPending)
        return;
    const int visitorId = browsingVisitor();
    if (visitorId == 0)
        return;
    Visitor &visitor = m_visitors[visitorId];
    openChat(visitor, DemoContent::topics().at(visitor.topic).question);
}

// Hands a colleague's chat to a console agent, unless two are already waiting for that agent.
void DemoWorld::transferToReal(int realAgentId) {
    int waiting = 0;
    for (const Chat &chat : std::as_const(m_chats))
        waiting += chat.state == ChatState::Transferred && chat.transferTo == realAgentId ? 1 : 0;
    if (waiting >= kMaxTransferredPerAgent)
        return;

    QList<int> held;
    for (const Chat &chat : std::as_const(m_chats)) {
        const Agent *holder = agent(chat.agentId);
        if (chat.state == ChatState::Online && holder && holder->simulated)
            held.append(chat.id);
    }
    int chatId = held.isEmpty() ? 0 : held.at(pick(int(held.size())));
    if (chatId == 0) {
        // Nobody is chatting with a colleague: one takes a new request and hands it on.
        QList<int> colleagues = simulatedAgentsAvailable();
        const int visitorId = browsingVisitor();
        if (colleagues.isEmpty() || visitorId == 0)
            return;
        Visitor &visitor = m_visitors[visitorId];
        chatId = openChat(visitor, DemoContent::topics().at(visitor.topic).question);
        startSimulatedChat(chatId, colleagues.at(pick(int(colleagues.size()))));
    }
    // Looked up only now, because openChat() may just have added it.
    Chat &chat = m_chats[chatId];
    // Neither pointer can be null: the chat has a colleague as its holder, found or just started
    // above, and the target comes from realAgentsPresent().
    const Agent *from = agent(chat.agentId);
    const Agent *to = agent(realAgentId);
    addMessage(chat, from->name, 1,
               QStringLiteral("%1 knows this best; I'm passing you over.").arg(to->name), false);
    addNotice(chat, QStringLiteral("%1 transfers the chat to %2.").arg(from->name, to->name));
    chat.state = ChatState::Transferred;
    // Remembered so that step() can give the chat back if the agent does not accept it in time.
    chat.transferFrom = chat.agentId;
    chat.transferTo = realAgentId;
    chat.agentId = 0;
    chat.stateSince = m_now;
    // Lets the target read the conversation before accepting it.
    chat.participants.insert(realAgentId);
    log(QStringLiteral("chat %1 (%2) is transferred by %3 to %4")
            .arg(chatId)
            .arg(chat.visitorName, from->name, to->name));
}

// Runs one simulated second. Due events come first, so the checks below see their results.
void DemoWorld::step() {
    while (!m_events.empty() && m_events.begin()->first.first <= m_now) {
        // Taken out of the queue before it runs, because the action may schedule new events
        // itself.
        auto action = std::move(m_events.begin()->second);
        m_events.erase(m_events.begin());
        action();
    }

    // Visitors come and go.
    if (m_visitors.size() < minVisitors() || (m_visitors.size() < maxVisitors() && chance(0.04)))
        addVisitor(0);
    // The first newcomer has just arrived and the rest are backdated. After setLoad(200, 0), one
    // step fills the site to 200.
    while (m_visitors.size() < minVisitors())
        addVisitor(between(20, 600));
    const auto &pages = DemoContent::pages();
    // A copy of the ids, as the loop removes visitors on its way.
    const QList<int> visitorIds = m_visitors.keys();
    for (const int id : visitorIds) {
        Visitor &visitor = m_visitors[id];
        if (visitor.chatId != 0)
            continue;
        if (m_now >= visitor.leaveAt) {
            log(QStringLiteral("visitor %1 leaves the site").arg(id));
            // The reference is dead after this, so nothing below may use it.
            m_visitors.remove(id);
            continue;
        }
        if (m_now >= visitor.nextMoveAt) {
            int next = pick(int(pages.size()));
            // A draw of the current page moves on to the next in the list, wrapping round, so a
            // move always changes the page if there are at least two.
            if (pages.at(next).url == visitor.pageUrl)
                next = (next + 1) % int(pages.size());
            moveVisitor(visitor, pages.at(next).url, pages.at(next).title);
            visitor.nextMoveAt = m_now + between(15, 90);
        }
    }

    if (m_now >= m_nextRequestAt) {
        requestChat();
        m_nextRequestAt = m_now + between(50, 140);
    }

    // Chats waiting in the queue or for a transfer, and chats gone quiet.
    const QList<int> chatIds = m_chats.keys();
    for (const int id : chatIds) {
        Chat &chat = m_chats[id];
        const qint64 waited = m_now - chat.stateSince;
        switch (chat.state) {
        case ChatState::Pending:
            // Giving up is tested first. From second 180 to 299 each step looks for a free
            // colleague, so a chat may wait longer if none is Online.
            if (waited >= kQueueGivesUpAfter) {
                finishChat(chat, QStringLiteral("%1 left the queue.").arg(chat.visitorName));
            } else if (waited >= kPendingTakenBySimulatedAfter) {
                const QList<int> free = simulatedAgentsAvailable();
                if (!free.isEmpty())
                    startSimulatedChat(id, free.at(pick(int(free.size()))));
            }
            break;
        case ChatState::Transferred: {
            const Agent *to = agent(chat.transferTo);
            // Transfers to colleagues are picked up by the event that transfer() schedules, so
            // only console agents can run out of time here.
            if (to && !to->simulated && waited >= kQueueGivesUpAfter) {
                const Agent *from = agent(chat.transferFrom);
                if (from && from->simulated && from->status != u"Offline")
                    startSimulatedChat(id, from->id);
                else
                    finishChat(chat, QStringLiteral("%1 left the chat.").arg(chat.visitorName));
            }
            break;
        }
        case ChatState::Online: {
            const Agent *holder = agent(chat.agentId);
            // Colleagues' chats end by their own timer, and a visitor with a line on its way or a
            // goodbye said is not hurried.
            if (!holder || holder->simulated || chat.replyScheduled || chat.closing)
                break;
            // If the operator last wrote at 100 and the visitor answered at 108, the nudge is
            // still due at 190 and the departure at 340.
            const qint64 silence = m_now - std::max(chat.lastOperatorAt, chat.stateSince);
            if (silence >= kLeaveAfterSilence) {
                addMessage(chat, chat.visitorName, 1, DemoContent::goneQuiet(), true);
                finishChat(chat, QStringLiteral("%1 has left the chat.").arg(chat.visitorName));
            } else if (silence >= kNudgeAfterSilence && !chat.nudged) {
                // Allows one nudge per silence; send() and accept() clear the flag.
                chat.nudged = true;
                chat.replyScheduled = true;
                scheduleVisitorLine(id, DemoContent::nudge(), 2, 4);
            }
            break;
        }
        case ChatState::Ended:
            if (waited >= kForgetEndedChatsAfter)
                m_chats.remove(id);
            break;
        }
    }

    // Colleagues hand chats over to the agents signed in from a console.
    const QList<int> present = realAgentsPresent();
    for (const int id : present) {
        auto it = m_nextTransferAt.find(id);
        // An agent seen for the first time gets an early hand-over, later ones come further apart.
        // The next time is set even if transferToReal() had nothing to do.
        if (it == m_nextTransferAt.end()) {
            m_nextTransferAt.insert(id, m_now + between(30, 45));
        } else if (m_now >= it.value()) {
            transferToReal(id);
            m_nextTransferAt[id] = m_now + between(120, 240);
        }
    }

    if (m_loadChats > 0)
        assignLoadChats();

    // Colleagues step away and come back.
    for (Agent &agent : m_agents) {
        // One chance in 240 each second, so a colleague's status changes about every four
        // simulated minutes on average.
        if (!agent.simulated || !chance(1.0 / 240))
            continue;
        bool holding = false;
        for (const Chat &chat : std::as_const(m_chats))
            holding = holding || (chat.state == ChatState::Online && chat.agentId == agent.id);
        static const QStringList away = {QStringLiteral("Away"), QStringLiteral("BRB"),
                                         QStringLiteral("HIDDEN")};
        QString next;
        if (agent.status == u"Online")
            next = holding ? QString() : away.at(pick(int(away.size())));
        else
            next = QStringLiteral("Online");
        if (!next.isEmpty() && next != agent.status) {
            agent.status = next;
            log(QStringLiteral("%1 is now %2").arg(agent.name, next));
        }
    }
}

// ---- load for long runs ------------------------------------------------------------------

void DemoWorld::setLoad(int visitors, int chats) {
    // Negative numbers count as 0, which means no extra load. The new numbers take effect from the
    // next step on.
    m_loadVisitors = std::max(0, visitors);
    m_loadChats = std::max(0, chats);
}

int DemoWorld::maxVisitors() const {
    // With a load of 50 both limits are 50, so the number is held there; with a load of 10 it
    // floats between 10 and 14.
    return std::max(kMaxVisitors, m_loadVisitors);
}

int DemoWorld::minVisitors() const {
    return std::max(kMinVisitors, m_loadVisitors);
}

// Tops up each present console agent to the wanted number of online chats, past the queue and
// without an accept. A chat that ends or is transferred away is therefore replaced.
void DemoWorld::assignLoadChats() {
    for (const int agentId : realAgentsPresent()) {
        int held = 0;
        for (const Chat &chat : std::as_const(m_chats))
            held += chat.state == ChatState::Online && chat.agentId == agentId ? 1 : 0;
        for (; held < m_loadChats; ++held) {
            const int visitorId = browsingVisitor();
            // No visitor is left for the other agents either, so all of them wait for the next
            // step.
            if (visitorId == 0)
                return;
            Visitor &visitor = m_visitors[visitorId];
            const int chatId = openChat(visitor, DemoContent::topics().at(visitor.topic).question);
            Chat &chat = m_chats[chatId];
            chat.state = ChatState::Online;
            chat.agentId = agentId;
            chat.stateSince = m_now;
            chat.participants.insert(agentId);
            ++chat.holdSerial;
            addNotice(chat,
                      QStringLiteral("The chat is assigned to %1.").arg(agent(agentId)->name));
            // The visitor adds a line a little later; a chat left unanswered ends by itself.
            visitorAnswers(chatId);
        }
    }
}

// ---- what the consoles ask for -----------------------------------------------------------

void DemoWorld::signIn(int agentId) {
    // An unknown id is ignored without a word to the caller.
    Agent *signedIn = agentMut(agentId);
    if (!signedIn)
        return;
    // Nothing here turns this back, so the agent stays out of the simulation even after going
    // Offline.
    signedIn->simulated = false;
    signedIn->status = QStringLiteral("Online");
    // Whoever signs in soon has a waiting chat and a colleague's hand-over to look at.
    bool anyPending = false;
    bool anyTransferred = false;
    for (const Chat &chat : std::as_const(m_chats)) {
        anyPending = anyPending || chat.state == ChatState::Pending;
        anyTransferred =
            anyTransferred || (chat.state == ChatState::Transferred && chat.transferTo == agentId);
    }
    const qint64 transferAt = m_now + between(30, 45);
    if (!m_nextTransferAt.contains(agentId))
        m_nextTransferAt.insert(agentId, transferAt);
    else if (!anyTransferred)
        m_nextTransferAt[agentId] = std::min(m_nextTransferAt[agentId], transferAt);
    if (!anyPending)
        m_nextRequestAt = std::min(m_nextRequestAt, m_now + between(8, 15));
    log(QStringLiteral("%1 signs in").arg(signedIn->name));
}

// Accepts exactly these spellings, since the rest of the code compares against "Online" and
// "Offline" as text. Chats the agent holds stay with them, even on Offline.
DemoWorld::Outcome DemoWorld::setStatus(int agentId, const QString &status) {
    static const QStringList known = {QStringLiteral("Online"), QStringLiteral("Offline"),
                                      QStringLiteral("HIDDEN"), QStringLiteral("BRB"),
                                      QStringLiteral("Away")};
    Agent *changed = agentMut(agentId);
    if (!changed)
        return Outcome::NotFound;
    if (!known.contains(status))
        return Outcome::Invalid;
    if (changed->status != status)
        log(QStringLiteral("%1 is now %2").arg(changed->name, status));
    changed->status = status;
    if (status == u"Offline")
        m_nextTransferAt.remove(agentId);
    return Outcome::Ok;
}

DemoWorld::Outcome DemoWorld::accept(int agentId, int chatId) {
    Chat *current = chatMut(chatId);
    const Agent *taker = agent(agentId);
    if (!current || !taker)
        return Outcome::NotFound;
    if (current->state == ChatState::Online && current->agentId == agentId)
        return Outcome::Ok; // a repeated accept
    // Anyone may take a chat from the queue, but a transferred one only its target.
    const bool mayTake =
        current->state == ChatState::Pending ||
        (current->state == ChatState::Transferred && current->transferTo == agentId);
    if (!mayTake)
        return Outcome::Forbidden;
    current->state = ChatState::Online;
    current->agentId = agentId;
    current->transferTo = 0;
    // Makes the end timer of a colleague who held the chat before lose its hold on it.
    ++current->holdSerial;
    // Silence is counted from the accept, not from the time spent waiting.
    current->stateSince = m_now;
    current->lastOperatorAt = m_now;
    current->nudged = false;
    current->participants.insert(agentId);
    addNotice(*current, QStringLiteral("%1 has joined the chat.").arg(taker->name));
    log(QStringLiteral("chat %1 (%2) is accepted by %3")
            .arg(chatId)
            .arg(current->visitorName, taker->name));
    return Outcome::Ok;
}

// Only the current holder can pass a chat on. Until the target takes it, the chat has no agent, so
// send() and endChat() refuse both sides.
DemoWorld::Outcome DemoWorld::transfer(int agentId, int chatId, int targetAgentId) {
    Chat *current = chatMut(chatId);
    const Agent *from = agent(agentId);
    if (!current || !from)
        return Outcome::NotFound;
    if (current->state != ChatState::Online || current->agentId != agentId)
        return Outcome::Forbidden;
    const Agent *to = agent(targetAgentId);
    // A colleague who is merely away is a valid target and just takes longer to join.
    if (!to || to->id == agentId || to->status == u"Offline")
        return Outcome::Invalid;
    addNotice(*current, QStringLiteral("%1 transfers the chat to %2.").arg(from->name, to->name));
    current->state = ChatState::Transferred;
    current->transferFrom = agentId;
    current->transferTo = targetAgentId;
    current->agentId = 0;
    current->stateSince = m_now;
    current->replyScheduled = false;
    current->participants.insert(targetAgentId);
    log(QStringLiteral("chat %1 (%2) is transferred by %3 to %4")
            .arg(chatId)
            .arg(current->visitorName, from->name, to->name));
    if (to->simulated) {
        const qint64 delay = to->status == u"Online" ? between(5, 15) : between(30, 60);
        schedule(delay, [this, chatId, targetAgentId] {
            const Chat *later = chat(chatId);
            // By then the chat may have ended or have a different target, so both are checked
            // again.
            if (later && later->state == ChatState::Transferred &&
                later->transferTo == targetAgentId)
                startSimulatedChat(chatId, targetAgentId);
        });
    }
    return Outcome::Ok;
}

DemoWorld::Outcome DemoWorld::send(int agentId, int chatId, int type, const QString &text,
                                   int *messageId) {
    Chat *current = chatMut(chatId);
    const Agent *writer = agent(agentId);
    if (!current || !writer)
        return Outcome::NotFound;
    if (current->state != ChatState::Online || current->agentId != agentId)
        return Outcome::Forbidden;
    const QString trimmed = text.trimmed();
    // Type 1 is a plain line, 4 the address of a page to open and 6 a link as an HTML anchor.
    if (trimmed.isEmpty() || (type != 1 && type != 4 && type != 6))
        return Outcome::Invalid;
    addMessage(*current, writer->name, type, trimmed, false);
    if (messageId)
        *messageId = current->messages.last().id;
    current->lastOperatorAt = m_now;
    current->nudged = false;
    // The visitor has said goodbye, so the line is stored but earns no answer.
    if (current->closing)
        return Outcome::Ok;

    const auto visitorIt = m_visitors.find(current->visitorId);
    if (type == 4 && visitorIt != m_visitors.end()) {
        // The visitor's browser opens the pushed page at once.
        const QString title = DemoContent::titleForUrl(trimmed);
        moveVisitor(*visitorIt, trimmed, title);
        // The page changes in any case; only the remark about it is left out if another line is
        // already on its way.
        if (!current->replyScheduled) {
            current->replyScheduled = true;
            scheduleVisitorLine(chatId, DemoContent::pushedPageReply(title), 3, 6);
        }
    } else if (type == 6) {
        if (!current->replyScheduled) {
            current->replyScheduled = true;
            scheduleVisitorLine(chatId, DemoContent::linkReply(), 4, 8);
        }
        const QString href = hrefOf(trimmed);
        const int visitorId = current->visitorId;
        // In seven cases out of ten the visitor follows the link, 8 to 14 seconds later. A reply
        // planned just above takes 4 to 8, and was scheduled first, so it is not overtaken.
        if (!href.isEmpty() && chance(0.7)) {
            schedule(between(8, 14), [this, visitorId, href] {
                const auto later = m_visitors.find(visitorId);
                if (later != m_visitors.end())
                    moveVisitor(*later, href, DemoContent::titleForUrl(href));
            });
        }
    } else {
        visitorAnswers(chatId);
    }
    return Outcome::Ok;
}

DemoWorld::Outcome DemoWorld::endChat(int agentId, int chatId) {
    Chat *current = chatMut(chatId);
    const Agent *ender = agent(agentId);
    if (!current || !ender)
        return Outcome::NotFound;
    // A repeated end succeeds, as it does for anyone else who took part, and adds no second
    // notice.
    if (current->state == ChatState::Ended && current->participants.contains(agentId))
        return Outcome::Ok;
    if (current->state != ChatState::Online || current->agentId != agentId)
        return Outcome::Forbidden;
    finishChat(*current, QStringLiteral("%1 has ended the chat.").arg(ender->name));
    return Outcome::Ok;
}

// Appends the messages from the cursor on and sets next to the id after the last one. With ids 3,
// 7 and 9, cursor 4 gives 7 and 9 and next is 10; with nothing new the cursor comes back
// unchanged. On a refusal neither output is touched.
DemoWorld::Outcome DemoWorld::poll(int agentId, int chatId, int cursor, bool operatorTyping,
                                   QList<Message> *messages, int *next) {
    Chat *current = chatMut(chatId);
    if (!current || !agent(agentId))
        return Outcome::NotFound;
    // The waiting queue is shared by the whole account; other chats only by their agents.
    if (current->state != ChatState::Pending && !current->participants.contains(agentId))
        return Outcome::Forbidden;
    if (operatorTyping && current->state == ChatState::Online && current->agentId == agentId)
        current->operatorTypingUntil = m_now + 5;
    const int from = std::max(cursor, 1);
    *next = from;
    for (const Message &message : std::as_const(current->messages)) {
        if (message.id < from)
            continue;
        messages->append(message);
        *next = message.id + 1;
    }
    return Outcome::Ok;
}

DemoWorld::Outcome DemoWorld::invite(int agentId, int visitorId) {
    const Agent *inviter = agent(agentId);
    const auto it = m_visitors.find(visitorId);
    if (!inviter || it == m_visitors.end())
        return Outcome::NotFound;
    // Also overwrites an earlier answer, so a visitor who declined can be asked again.
    it->invitationStatus = QStringLiteral("Sent");
    it->invitedBy = inviter->name;
    log(QStringLiteral("%1 invites visitor %2 to chat").arg(inviter->name).arg(visitorId));
    if (it->chatId != 0)
        return Outcome::Ok; // already chatting: the invitation is only noted
    schedule(between(5, 15), [this, visitorId] {
        const auto later = m_visitors.find(visitorId);
        // Two invitations in a row schedule two answers; the first one settles the status, and the
        // second then finds it is no longer Sent.
        if (later == m_visitors.end() || later->chatId != 0 || later->invitationStatus != u"Sent")
            return;
        // The first invitation of a run is always taken up, so a newcomer sees what it does.
        const bool accepted = !m_anyInvitationAccepted || chance(0.7);
        if (!accepted) {
            later->invitationStatus = QStringLiteral("Declined");
            log(QStringLiteral("visitor %1 declines the invitation").arg(visitorId));
            return;
        }
        m_anyInvitationAccepted = true;
        later->invitationStatus = QStringLiteral("Accepted");
        const QString question = DemoContent::topics().at(later->topic).question;
        openChat(*later, QStringLiteral("Hi, you invited me to chat. ") + question);
    });
    return Outcome::Ok;
}

// Keeps the text as it came; trimming serves only the check for emptiness and the log. About three
// in ten visitors without a chat respond by opening one.
DemoWorld::Outcome DemoWorld::privateMessage(int agentId, int visitorId, const QString &text) {
    const Agent *sender = agent(agentId);
    const auto it = m_visitors.find(visitorId);
    if (!sender || it == m_visitors.end())
        return Outcome::NotFound;
    if (text.trimmed().isEmpty())
        return Outcome::Invalid;
    it->privateMessages.append(text);
    log(QStringLiteral("%1 sends visitor %2 a message: %3")
            .arg(sender->name)
            .arg(visitorId)
            .arg(text.trimmed()));
    if (it->chatId == 0 && chance(0.3)) {
        schedule(between(8, 20), [this, visitorId] {
            const auto later = m_visitors.find(visitorId);
            // The visitor may have left or started a chat in the meantime, for example through an
            // invitation.
            if (later == m_visitors.end() || later->chatId != 0)
                return;
            openChat(*later, QStringLiteral("Thanks for your message! ") +
                                 DemoContent::topics().at(later->topic).question);
        });
    }
    return Outcome::Ok;
}
