#include "HttpRespHandlers.h"
#include "HttpRespHandlersPrepared.h"
#include "ReplyPieces.h"

#include "ChatOutbox.h"
#include "ChatTimer.h"
#include "ConvoloMobile.h"
#include "CustomCallout.h"
#include "DBManager.h"
#include "SessionsView.h"
#include "SessionsViewEntry.h"
#include "SessionsViewLists.h"
#include "UserTimer.h"
#include "UsersManager.h"
#include "Utility.h"
#include "XMLList.h"

#include <QSet>
#include <array>

// The users poll, accept and transfer replies, and the background chat poll.

namespace {
using namespace SessionEntry;

// The groups of a users reply, one list each.
enum Group { Agents, Waiting, Online, Transferred, Groups };

// Which group a User entry (a child of a child of the root) belongs to; -1 for anything else.
int groupOf(const QDomElement &entry) {
    if (localNameOf(entry) != QLatin1String("User"))
        return -1;
    const QString group = localNameOf(entry.parentNode().toElement());
    if (group == QLatin1String("Staff"))
        return Agents;
    if (group == QLatin1String("Pending"))
        return Waiting;
    if (group == QLatin1String("Online"))
        return Online;
    if (group == QLatin1String("Transferred"))
        return Transferred;
    return -1;
}

using KnownUsers = HttpRespHandlers::Prepared::KnownUsers;

// A piece's User entries by group, prepared for their lists, and the chats' keys; its agents
// are gathered with their markup instead, and its chats with their markup too, when it was
// given.
struct UsersOfPiece {
    std::array<XMLList::Prepared, Groups> groups;
    QList<qint64> onlineKeys;
    QList<qsizetype> onlineKept; // rows of groups[Online]
    KnownUsers known;
};

// The users of the last users reply read in pieces, known by their markup to the next one's
// readers: an agent or a chat listed just as before is the entry already listed. Event thread
// only.
std::shared_ptr<const KnownUsers> &knownUsers() {
    static std::shared_ptr<const KnownUsers> known;
    return known;
}

// A chat `known` knew by its markup, met again: taken as it is listed, flag and all. Its flag is
// lowered on the event thread (the lists show it until then); readers only read it.
void addKnownChat(const KnownEntries &known, int index, UsersOfPiece &piece) {
    const int group = known.kindOf(index);
    XMLList::Prepared &list = piece.groups[size_t(group)];
    list.append(known.entries(), index);
    piece.known.chats.add(known, index);
    if (group == Online) {
        piece.onlineKeys.append(keyOf(number(list.ids.constLast())));
        piece.onlineKept.append(list.entries.size() - 1);
    }
}

// Gives a User entry its group, unflagged when it is a chat in progress, prepared for its list;
// a user `known` knew by its markup as it was. Touches that entry alone, so it may run off the
// event thread.
void addUser(QDomElement &entry, const ReplyPieces::EntryText &text, UsersOfPiece &piece,
             const KnownUsers *known) {
    if (text.known >= 0 && known) {
        const int agents = int(known->agents.size());
        if (text.known < agents)
            piece.known.agents.add(known->agents, text.known);
        else
            addKnownChat(known->chats, text.known - agents, piece);
        return;
    }
    const int group = groupOf(entry);
    if (group < 0)
        return;
    if (group == Online) {
        unflagUnlisted(entry);
        piece.onlineKeys.append(idNumber(entry));
    }
    XMLList::Prepared &list = piece.groups[size_t(group)];
    if (text.markup.isEmpty()) {
        list.append(entry);
    } else if (group == Agents) {
        piece.known.agents.add(text, entry);
    } else {
        piece.known.chats.add(text, entry, group);
        list.append(piece.known.chats.entries(), piece.known.chats.size() - 1);
    }
}

// The pieces' entries joined in order; what the pieces held is let go.
UsersOfPiece joined(ByPiece<UsersOfPiece> &pieces) {
    UsersOfPiece all;
    for (const auto &[index, piece] : pieces.take()) {
        const qsizetype onlineBefore = all.groups[Online].entries.size();
        for (int g = 0; g < Groups; ++g)
            all.groups[size_t(g)].append(piece.groups[size_t(g)]);
        all.onlineKeys.append(piece.onlineKeys);
        for (const qsizetype row : piece.onlineKept)
            all.onlineKept.append(onlineBefore + row);
        all.known.agents.append(piece.known.agents);
        all.known.chats.append(piece.known.chats);
    }
    return all;
}

void setPrepared(UsersOfPiece &&all, HttpRespHandlers::Prepared *prepared) {
    // Read in pieces, every user came with its markup; read whole, none did.
    KnownUsers &known = all.known;
    if (known.agents.size() > 0 || known.chats.size() > 0) {
        prepared->agents = known.agents.entries();
        known.agents.seal();
        known.chats.seal();
        prepared->knownUsers = std::make_shared<const KnownUsers>(std::move(known));
    } else {
        prepared->agents = std::move(all.groups[Agents]);
    }
    prepared->waiting = std::move(all.groups[Waiting]);
    prepared->online = std::move(all.groups[Online]);
    prepared->transferred = std::move(all.groups[Transferred]);
    prepared->onlineKeys = std::move(all.onlineKeys);
    prepared->onlineKept = std::move(all.onlineKept);
    prepared->done = true;
}

// The four groups of a users reply as the lists take them, every chat in progress unflagged,
// the reply read whole. Touches the reply alone, so it may run off the event thread.
void prepareUsers(const QDomDocument &reply, HttpRespHandlers::Prepared *prepared) {
    UsersOfPiece all;
    ReplyPieces::forEachEntry(
        reply, 2,
        [&all](QDomElement &entry, int, const ReplyPieces::EntryText &text) {
            addUser(entry, text, all, nullptr);
        },
        0);
    setPrepared(std::move(all), prepared);
}

// A background timer for a chat that has none: class default interval, from message 1 unless
// the chat's cursor was kept.
void startBackgroundTimer(const QDomElement &entry, double messageId = 1) {
    ConvoloMobile *app = ConvoloMobile::instance();
    auto &timers = app->chatTimersDictionary();
    const qint64 key = idNumber(entry);
    if (ChatTimer *old = timers.take(key)) {
        // A replaced timer must not go on polling unseen.
        old->stopTimer();
        old->deleteLater();
    }
    auto *timer = new ChatTimer(Constants::CHAT_TIMER_DEFAULT_INTERVAL, app);
    timer->setMessageId(messageId);
    timer->setChatSessionId(double(key));
    timer->setUserNode(entry);
    timers.insert(key, timer);
    timer->startTimer();
}
} // namespace

ReplyPreparer HttpRespHandlers::usersPreparer() {
    m_prepared = std::make_shared<Prepared>();
    // Each User entry is unflagged (a chat in progress) and prepared for its list where its
    // piece of a large reply is read, on several workers: no second round once the pieces are
    // in one document. Users listed just as the last reply listed them are taken as they
    // are, not read again.
    auto pieces = std::make_shared<ByPiece<UsersOfPiece>>();
    std::shared_ptr<const KnownUsers> known = knownUsers();
    return {[pieces, known](QDomElement &entry, int piece, const ReplyPieces::EntryText &text) {
                addUser(entry, text, pieces->of(piece), known.get());
            },
            [prepared = m_prepared, pieces](QDomDocument &) {
                setPrepared(joined(*pieces), prepared.get());
            },
            2,
            [known](const ReplyPieces::EntryText &text) { return known ? known->find(text) : -1; }};
}

void HttpRespHandlers::usersResultHandler(const QDomDocument &reply) {
    ConvoloMobile *app = ConvoloMobile::instance();
    DBManager *db = DBManager::getInstance();
    XMLList *online = app->onlineVisitorsXMLList();
    // 3. (done beforehand, or now) Every chat in progress starts unflagged.
    std::shared_ptr<Prepared> prepared = std::move(m_prepared);
    if (!prepared || !prepared->done) {
        prepared = std::make_shared<Prepared>();
        prepareUsers(reply, prepared.get());
    }

    // 1-2. Agents and waiting requests. The users known before are let go first, so those
    // gone from the lists are freed with them, a few at a time.
    knownUsers() = prepared->knownUsers;
    app->agentsXMLList()->setEntries(prepared->agents);
    app->waitingVisitorsXMLList()->setEntries(prepared->waiting);

    // 4. Every chat without a timer gets one, whichever reply first lists it (step 8).

    // 5. Flags carry over to the same chats; a flagged chat that is gone loses its stored flag.
    XMLList::Prepared &incoming = prepared->online;
    // Made at the first flagged chat: most polls have none.
    QMultiHash<QString, int> incomingById;
    bool carried = false;
    const QList<bool> flagged = flagsOf(online); // as the list's observers last saw them
    // The chats taken as they were listed start unflagged too, now that the flags are read.
    for (const qsizetype row : prepared->onlineKept)
        setNewMsgArrived(incoming.entries.at(row), false);
    const QList<QDomElement> &previousEntries = online->entries();
    for (qsizetype row = 0; row < previousEntries.size(); ++row) {
        if (!flagged.at(row))
            continue;
        const QDomElement &previous = previousEntries.at(row);
        if (incomingById.isEmpty()) {
            for (int i = 0; i < incoming.ids.size(); ++i)
                incomingById.insert(incoming.ids.at(i), i);
        }
        bool found = false;
        const QString id = idText(previous);
        for (auto it = incomingById.constFind(id); it != incomingById.cend() && it.key() == id;
             ++it) {
            const QDomElement &entry = incoming.entries.at(it.value());
            setNewMsgArrived(entry, true);
            incoming.prints[it.value()] = XMLList::fingerprint(entry);
            found = true;
        }
        if (found)
            carried = true;
        else
            db->deleteNewMsgArrivedForVisitor(idNumber(previous));
    }

    // 6. Nothing carried over: nothing is flagged any more.
    if (!carried)
        app->setNewMsgArrivedIconVisibilityFlag(false);

    // 7. The new online list; its observer keeps the new-message icon right.
    QObject::connect(online, &XMLList::listChanged, app,
                     &ConvoloMobile::onlineVisitorsListChangeHandler, Qt::UniqueConnection);
    online->setEntries(incoming);

    // 8. Every listed chat without a timer gets a background one, with its stored flag read
    // back: at the first poll of a run, and also for chats that come later (assigned by the
    // server, or held across a sign-out). A timer already there stays as it is.
    auto &timers = app->chatTimersDictionary();
    QSet<qint64> &ended = app->endedChats();
    // The first entry of each chat without a timer gets one; their stored flags are looked up
    // together (nothing asked when every listed chat has its timer).
    QSet<qint64> listed;
    listed.reserve(online->count());
    QList<QDomElement> untimed;
    QList<qint64> untimedKeys;
    const QList<QDomElement> &listedEntries = online->entries();
    for (qsizetype i = 0; i < listedEntries.size(); ++i) {
        const QDomElement &entry = listedEntries.at(i);
        // The keys were read beforehand, for the entries as prepared.
        const bool asPrepared = i < incoming.entries.size() && entry == incoming.entries.at(i) &&
                                i < prepared->onlineKeys.size();
        const qint64 key = asPrepared ? prepared->onlineKeys.at(i) : idNumber(entry);
        const bool seen = listed.contains(key);
        listed.insert(key);
        if (seen || timers.value(key) || ended.contains(key))
            continue;
        untimed.append(entry);
        untimedKeys.append(key);
    }
    // The flags as the store read them at start and has written them since: the file is not
    // waited for here.
    const QSet<qint64> storedFlags =
        db->newMsgArrivedAmong(untimedKeys, DBManager::Flags::Remembered);
    QHash<qint64, double> &keptCursors = app->keptChatCursors();
    for (qsizetype i = 0; i < untimed.size(); ++i) {
        const QDomElement &entry = untimed.at(i);
        if (storedFlags.contains(untimedKeys.at(i)) && setNewMsgArrived(entry, true))
            online->entryChanged(entry);
        // A chat listed again after a reply that left it out goes on from where it was.
        const auto kept = keptCursors.constFind(untimedKeys.at(i));
        const double cursor = kept != keptCursors.cend() ? *kept : 1;
        if (kept != keptCursors.cend())
            keptCursors.erase(kept);
        startBackgroundTimer(entry, cursor);
    }
    // An ended chat the server no longer lists is forgotten (its id may come back one day).
    ended.intersect(listed);
    // A chat no longer listed is polled no more, unless a chat screen holds it; a closed
    // chat's stopped timer is left as it is.
    for (auto it = timers.begin(); it != timers.end();) {
        ChatTimer *timer = it.value();
        if (!listed.contains(it.key()) && timer && !timer->chatView() && timer->isRunning()) {
            keptCursors.insert(it.key(), timer->messageId());
            timer->stopTimer();
            timer->deleteLater();
            it = timers.erase(it);
        } else {
            ++it;
        }
    }

    // 9. Transferred chats.
    app->transferredVisitorsXMLList()->setEntries(prepared->transferred);

    // 10. An explicit refresh is done: polling resumes (at once) from this reply.
    if (app->isUsersAPICalledExplicitly()) {
        app->setIsUsersAPICalledExplicitly(false);
        UserTimer *userTimer = UsersManager::getInstance()->userTimer();
        if (!userTimer->isRunning())
            userTimer->startTimer();
    }
}

void HttpRespHandlers::usersFaultHandler(const QString &) {
    // A failed explicit refresh ends it too: the users timer it stopped polls again (at once),
    // or no new chat, transfer or ring would come until the Online tab was shown again.
    ConvoloMobile *app = ConvoloMobile::instance();
    if (!app->isUsersAPICalledExplicitly())
        return;
    app->setIsUsersAPICalledExplicitly(false);
    UserTimer *userTimer = UsersManager::getInstance()->userTimer();
    if (!userTimer->isRunning())
        userTimer->startTimer();
}

void HttpRespHandlers::userAcceptResultHandler(const QDomDocument &) {
    ConvoloMobile *app = ConvoloMobile::instance();
    auto *sessions = qobject_cast<SessionsView *>(app->activeView());
    if (!sessions)
        return;
    View *shown = sessions->selectedTabActiveView();
    XMLList *source = nullptr;
    if (qobject_cast<WaitingVisitorsView *>(shown))
        source = app->waitingVisitorsXMLList();
    else if (qobject_cast<TransferredVisitorsView *>(shown))
        source = app->transferredVisitorsXMLList();
    auto *listView = qobject_cast<SessionsListView *>(shown);
    if (!source || !listView)
        return;
    const QDomElement selected = listView->selectedUserNode();
    if (selected.isNull())
        return;

    // The list may have been replaced since the selection: look for the same content.
    for (int row = 0; row < source->count(); ++row) {
        if (sameContent(source->at(row), selected)) {
            source->removeAt(row);
            setNewMsgArrived(selected, false);
            app->onlineVisitorsXMLList()->append(selected);
            listView->setSelectedUserNode(QDomElement());
            break;
        }
    }
    app->endedChats().remove(idNumber(selected));
    // An accepted chat is held anew, from its first message.
    app->keptChatCursors().remove(idNumber(selected));
    startBackgroundTimer(selected);
}

void HttpRespHandlers::sendUserTransferResultHandler(const QDomDocument &) {
    ConvoloMobile *app = ConvoloMobile::instance();
    UsersManager::getInstance()->stopUserTimer();
    app->setIsUsersAPICalledExplicitly(true);
    Utility::sendUsersRequest(QString());
    if (CustomCallout *panel = app->customCallOut()) {
        app->setCustomCallOut(nullptr);
        panel->close();
    }
}

void HttpRespHandlers::chatReceivedResultHandler(const QDomDocument &reply) {
    ConvoloMobile *app = ConvoloMobile::instance();
    auto &timers = app->chatTimersDictionary();
    const QDomElement root = reply.documentElement();
    const qint64 user = keyOf(number(root.attribute(QStringLiteral("User"))));
    ChatTimer *requester = timers.value(keyOf(uniqueId));

    ChatTimer *timer = timers.value(user);
    if (!timer) {
        // The chat ended, or the operator signed out, while the poll was out.
        if (requester)
            requester->setIsRequestCompleted(true);
        return;
    }

    const double cursor = number(root.attribute(QStringLiteral("ID")));
    if (cursor != 0)
        timer->setMessageId(cursor);

    bool hasMessages = false;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QLatin1String("Message") && e.namespaceURI().isEmpty()) {
            hasMessages = true;
            break;
        }
    }
    // While a chat screen shows the chat, it shows these messages too: no flag for them.
    if (hasMessages && !timer->chatView()) {
        XMLList *online = app->onlineVisitorsXMLList();
        const int row = online->indexOfId(idText(timer->userNode()));
        if (row >= 0) {
            const QDomElement entry = online->at(row);
            // Stored when the flag goes up: a flagged chat is stored as such already, and a
            // write per message would sync the disk for every message of every chat.
            if (setNewMsgArrived(entry, true)) {
                online->entryChanged(entry);
                DBManager::getInstance()->insertNewMsgArrivedForVisitor(user, 1);
            }
        }
    }

    // The server answers the chat again: the operator's lines not sent yet go now.
    if (ChatOutbox *outbox = ChatOutbox::find(user))
        outbox->serverAnswered();
    timer->setIsRequestCompleted(true);
    // The requesting timer is freed by its own reply, whatever chat the reply names.
    if (requester && requester != timer)
        requester->setIsRequestCompleted(true);
}

void HttpRespHandlers::chatReceivedFaultHandler(const QString &) {
    if (ChatTimer *timer =
            ConvoloMobile::instance()->chatTimersDictionary().value(qint64(uniqueId)))
        timer->setIsRequestCompleted(true);
}
