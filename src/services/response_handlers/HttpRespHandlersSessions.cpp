#include "HttpRespHandlers.h"

#include "ChatOutbox.h"
#include "ChatTimer.h"
#include "ConvoloManager.h"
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

// The User entries of every occurrence of a group of the users reply, in document order.
QList<XmlEntry> usersOf(const XmlEntry &reply, const QString &group) {
    QList<XmlEntry> users;
    for (const XmlEntry &g : reply.children(group)) {
        if (users.isEmpty())
            users = g.children(u"User"); // one group, nearly always: not copied again
        else
            users.append(g.children(u"User"));
    }
    return users;
}

// A background timer for a chat that has none: class default interval, from message 1 unless
// the chat's cursor was kept.
void startBackgroundTimer(const XmlEntry &entry, double messageId = 1) {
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

void HttpRespHandlers::usersResultHandler(const XmlEntry &reply) {
    ConvoloMobile *app = ConvoloMobile::instance();
    DBManager *db = DBManager::getInstance();
    XMLList *online = app->onlineVisitorsXMLList();

    // 1-2. Agents and waiting requests.
    app->agentsXMLList()->setEntries(usersOf(reply, QStringLiteral("Staff")));
    app->waitingVisitorsXMLList()->setEntries(usersOf(reply, QStringLiteral("Pending")));

    // 3. Every chat in progress starts unflagged.
    const QList<XmlEntry> incoming = usersOf(reply, QStringLiteral("Online"));
    for (const XmlEntry &entry : incoming)
        setNewMsgArrived(entry, false);

    // 4. Every chat without a timer gets one, whichever reply first lists it (step 8).

    // 5. Flags carry over to the same chats; a flagged chat that is gone loses its stored flag.
    // Made at the first flagged chat: most polls have none.
    QMultiHash<QString, int> incomingById;
    bool carried = false;
    const QList<bool> flagged = flagsOf(online); // as the list's observers last saw them
    const QList<XmlEntry> &previousEntries = online->entries();
    for (qsizetype row = 0; row < previousEntries.size(); ++row) {
        if (!flagged.at(row))
            continue;
        const XmlEntry &previous = previousEntries.at(row);
        if (incomingById.isEmpty()) {
            for (int i = 0; i < incoming.size(); ++i)
                incomingById.insert(idText(incoming.at(i)), i);
        }
        bool found = false;
        const QString id = idText(previous);
        for (auto it = incomingById.constFind(id); it != incomingById.cend() && it.key() == id;
             ++it) {
            setNewMsgArrived(incoming.at(it.value()), true);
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
    QList<XmlEntry> untimed;
    QList<qint64> untimedKeys;
    for (const XmlEntry &entry : online->entries()) {
        const qint64 key = idNumber(entry);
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
        const XmlEntry &entry = untimed.at(i);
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
    app->transferredVisitorsXMLList()->setEntries(usersOf(reply, QStringLiteral("Transferred")));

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

void HttpRespHandlers::userAcceptResultHandler(const XmlEntry &) {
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
    const XmlEntry selected = listView->selectedUserNode();
    if (selected.isNull())
        return;

    // The list may have been replaced since the selection: look for the same content.
    for (int row = 0; row < source->count(); ++row) {
        if (source->at(row).sameContent(selected)) {
            source->removeAt(row);
            setNewMsgArrived(selected, false);
            app->onlineVisitorsXMLList()->append(selected);
            listView->setSelectedUserNode(XmlEntry());
            break;
        }
    }
    app->endedChats().remove(idNumber(selected));
    // An accepted chat is held anew, from its first message.
    app->keptChatCursors().remove(idNumber(selected));
    startBackgroundTimer(selected);
}

void HttpRespHandlers::sendUserTransferResultHandler(const XmlEntry &) {
    ConvoloMobile *app = ConvoloMobile::instance();
    UsersManager::getInstance()->stopUserTimer();
    app->setIsUsersAPICalledExplicitly(true);
    Utility::sendUsersRequest(QString());
    if (CustomCallout *panel = app->customCallOut()) {
        app->setCustomCallOut(nullptr);
        panel->close();
    }
}

void HttpRespHandlers::chatReceivedResultHandler(const XmlEntry &reply) {
    ConvoloMobile *app = ConvoloMobile::instance();
    auto &timers = app->chatTimersDictionary();
    const XmlEntry &root = reply;
    const qint64 user = keyOf(number(root.attribute(u"User")));
    ChatTimer *requester = timers.value(keyOf(uniqueId));

    ChatTimer *timer = timers.value(user);
    if (!timer) {
        // The chat ended, or the operator signed out, while the poll was out.
        if (requester)
            requester->setIsRequestCompleted(true);
        return;
    }

    const double cursor = number(root.attribute(u"ID"));
    if (cursor != 0)
        timer->setMessageId(cursor);

    const bool hasMessages = !root.firstChild(u"Message", XmlEntry::Match::NoNamespace).isNull();
    // While a chat screen shows the chat, it shows these messages too: no flag for them.
    if (hasMessages && !timer->chatView()) {
        XMLList *online = app->onlineVisitorsXMLList();
        const int row = online->indexOfId(idText(timer->userNode()));
        if (row >= 0) {
            const XmlEntry entry = online->at(row);
            // Stored when the flag goes up: a flagged chat is stored as such already, and a
            // write per message would sync the disk for every message of every chat.
            const bool raised = setNewMsgArrived(entry, true);
            if (raised)
                DBManager::getInstance()->insertNewMsgArrivedForVisitor(user, 1);
            // The operator's own lines (sent from this or another device) are not news.
            const QString own = ConvoloManager::getInstance()->operatorName();
            int lines = 0;
            for (const XmlEntry &m : root.children(u"Message", XmlEntry::Match::NoNamespace))
                lines += !m.attributeIs(u"Username", own);
            if (lines > 0)
                app->unseenChatLines()[user] += lines;
            if (raised || lines > 0)
                online->entryChanged(entry);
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
