/*
 * Turns changes in the shared chat lists, the sign-in state and the application state into sounds,
 * desktop notices and extra polls. The list handlers compare the new rows with the ids and flags
 * remembered from the last change, so start() fills that memory before it connects. Sounds pass
 * through one pending slot that is played from the event loop, while shown notices are tracked by
 * key until they are withdrawn. An opened notice comes back as its key, which is split again to
 * pick the screen to show.
 */
#include "AlertCenter.h"

#include "ChatView.h"
#include "ConvoloManager.h"
#include "ConvoloMobile.h"
#include "NetworkMonitor.h"
#include "Notifier.h"
#include "ScreenStack.h"
#include "SessionsView.h"
#include "SessionsViewEntry.h"
#include "UserSettings.h"
#include "UsersManager.h"
#include "View.h"
#include "VisitorTrackingManager.h"
#include "XMLList.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QVariantMap>
#include <QWindow>

namespace {
// These words are both the prefixes that noticeKey writes and the ones openNotice compares. They
// must stay free of colons, because a key is split at its first one.
const QString kWaiting = QStringLiteral("waiting");
const QString kTransferred = QStringLiteral("transferred");
const QString kMessage = QStringLiteral("message");

QString idOf(const XmlEntry &entry) {
    return entry.attribute(QStringLiteral("ID"));
}

// A higher number replaces a lower one still waiting in queueSound: Ringing (2) displaces a queued
// Beep (1), but not Critical (3).
int priority(AlertPlayer::Sound sound) {
    switch (sound) {
    case AlertPlayer::Sound::Critical:
        return 3;
    case AlertPlayer::Sound::Ringing:
        return 2;
    case AlertPlayer::Sound::Beep:
        return 1;
    case AlertPlayer::Sound::Exit:
        return 0;
    }
    return 0;
}

// Matches by class name, derived classes included; a null view counts as no home screen.
bool isHomeScreen(const View *view) {
    return view && (view->inherits("SessionsView") || view->inherits("DashboardView"));
}
} // namespace

// The app becomes the QObject parent and so deletes this object. The player and notifier are held
// by guarded pointers that turn null if either goes first.
AlertCenter::AlertCenter(ConvoloMobile *app, AlertPlayer *player, Notifier *notifier)
    : QObject(app)
    , m_app(app)
    , m_player(player)
    , m_notifier(notifier) {
    if (notifier)
        connect(notifier, &Notifier::activated, this, &AlertCenter::openNotice);
}

void AlertCenter::start() {
    // A second call would connect every handler again and announce each event twice.
    if (m_started)
        return;
    m_started = true;

    const auto ids = [](const XMLList *list) {
        QSet<QString> set;
        for (const XmlEntry &e : list->entries())
            set.insert(idOf(e));
        return set;
    };
    m_waitingIds = ids(m_app->waitingVisitorsXMLList());
    m_transferredIds = ids(m_app->transferredVisitorsXMLList());
    // An id may stand on several rows; it counts as flagged if at least one of them is.
    for (const XmlEntry &e : m_app->onlineVisitorsXMLList()->entries())
        m_onlineFlags[idOf(e)] = m_onlineFlags.value(idOf(e)) || SessionEntry::newMsgArrived(e);

    connect(m_app->waitingVisitorsXMLList(), &XMLList::listChanged, this, [this] {
        listChanged(m_app->waitingVisitorsXMLList(), NoticeKind::Waiting, m_waitingIds);
    });
    connect(m_app->transferredVisitorsXMLList(), &XMLList::listChanged, this, [this] {
        listChanged(m_app->transferredVisitorsXMLList(), NoticeKind::Transferred, m_transferredIds);
    });
    connect(m_app->onlineVisitorsXMLList(), &XMLList::listChanged, this,
            &AlertCenter::onlineListChanged);

    ConvoloManager *session = ConvoloManager::getInstance();
    m_signedIn = session->isSignedIn();
    connect(session, &ConvoloManager::operatorIdChanged, this, &AlertCenter::sessionChanged);

    // Under a plain QCoreApplication the cast gives null and the state keeps its initial inactive
    // value, which inBackground reads as background.
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        m_applicationState = QGuiApplication::applicationState();
        connect(gui, &QGuiApplication::applicationStateChanged, this,
                &AlertCenter::applicationStateChanged);
    }
    // A lambda is needed because aboutToQuit passes no argument, and a connection to a member
    // function ignores the default value of maxMs.
    if (QCoreApplication *core = QCoreApplication::instance())
        connect(core, &QCoreApplication::aboutToQuit, this, [this] { applicationAboutToQuit(); });
}

QString AlertCenter::noticeKey(NoticeKind kind, const QString &id) {
    switch (kind) {
    case NoticeKind::Waiting:
        return kWaiting + QLatin1Char(':') + id;
    case NoticeKind::Transferred:
        return kTransferred + QLatin1Char(':') + id;
    case NoticeKind::Message:
        return kMessage + QLatin1Char(':') + id;
    }
    return {};
}

bool AlertCenter::signedIn() const {
    return ConvoloManager::getInstance()->isSignedIn();
}

bool AlertCenter::inBackground() const {
    return m_applicationState != Qt::ApplicationActive;
}

// Works on the difference between two snapshots. With known {1, 2} and rows 2, 3, 3, chat 1 has
// its notice withdrawn, 3 is announced once and 2 stays as it is.
void AlertCenter::listChanged(XMLList *list, NoticeKind kind, QSet<QString> &known) {
    QSet<QString> now;
    QList<XmlEntry> newcomers;
    const QList<XmlEntry> &entries = list->entries();
    now.reserve(entries.size());
    for (int row = 0; row < entries.size(); ++row) {
        const XmlEntry &entry = entries.at(row);
        const QString id = list->idAt(row);
        if (id.isEmpty() || now.contains(id))
            continue;
        now.insert(id);
        if (!known.contains(id))
            newcomers.append(entry);
    }
    for (const QString &id : std::as_const(known)) {
        if (!now.contains(id))
            withdraw(kind, id);
    }
    // Stored before the signed-in check, so chats listed while signed out count as known and are
    // not announced later. It must follow the loop above, which still needs the old ids.
    known = now;
    if (newcomers.isEmpty() || !signedIn())
        return;
    if (ConvoloManager::userSettings()->soundAlertOnNewChatRequestFlag())
        queueSound(AlertPlayer::Sound::Ringing);
    for (const XmlEntry &entry : std::as_const(newcomers))
        notify(kind, entry);
}

// Announces a chat when its flag goes from false to true, not for as long as it stays set; a flag
// that drops, or a chat that leaves the list, withdraws the notice.
void AlertCenter::onlineListChanged() {
    QHash<QString, bool> now;
    QList<XmlEntry> newlyFlagged;
    const XMLList *online = m_app->onlineVisitorsXMLList();
    const QList<XmlEntry> &entries = online->entries();
    const QList<bool> flags = SessionEntry::flagsOf(online);
    now.reserve(entries.size());
    for (int row = 0; row < entries.size(); ++row) {
        const XmlEntry &entry = entries.at(row);
        const QString id = online->idAt(row);
        if (id.isEmpty())
            continue;
        const bool flagged = flags.at(row);
        const bool before = now.value(id, false);
        // Rows with the same id are merged. For id 7 with flags false, true, true, the second row
        // adds the newcomer and the third is skipped because before is already true.
        now[id] = before || flagged;
        if (flagged && !before && !m_onlineFlags.value(id, false))
            newlyFlagged.append(entry);
    }
    for (auto it = m_onlineFlags.constBegin(); it != m_onlineFlags.constEnd(); ++it) {
        if (it.value() && !now.value(it.key(), false))
            withdraw(NoticeKind::Message, it.key());
    }
    // Remembered before the on-screen filter below: a chat flagged while its screen is shown stays
    // silent after the operator leaves it, until the flag clears and is set again.
    m_onlineFlags = now;
    if (!signedIn())
        return;
    // A chat whose screen is shown is being read: nothing to announce.
    newlyFlagged.removeIf([this](const XmlEntry &e) { return chatOnScreen(idOf(e)); });
    if (newlyFlagged.isEmpty())
        return;
    if (ConvoloManager::userSettings()->soundAlertWhenNewChatMsgArrivedFlag())
        queueSound(AlertPlayer::Sound::Beep);
    for (const XmlEntry &entry : std::as_const(newlyFlagged))
        notify(NoticeKind::Message, entry);
}

void AlertCenter::sessionChanged() {
    const bool now = signedIn();
    // The signal also comes when one operator replaces another; both sides are then signed in, and
    // nothing is withdrawn or sounded.
    if (m_signedIn && !now) {
        withdrawAll();
        // An Offline reply stops the monitor before it signs out; a loss leaves it running and
        // reporting the server unreachable.
        const NetworkMonitor *monitor = m_app->networkMonitor();
        if (monitor && monitor->isRunning() && !monitor->isReachable())
            queueSound(AlertPlayer::Sound::Critical);
    }
    m_signedIn = now;
}

void AlertCenter::queueSound(AlertPlayer::Sound sound) {
    if (!m_player)
        return;
    // One sound per event: a users reply that brings several chats rings once, and the more
    // urgent sound wins.
    if (!m_queuedSound) {
        // The queued call runs once control is back in the event loop, so handlers of further
        // lists changed in the same go can still raise the sound. It is posted only while the slot
        // is empty, which keeps it to one call per batch.
        QMetaObject::invokeMethod(this, &AlertCenter::playQueuedSound, Qt::QueuedConnection);
        m_queuedSound = sound;
    } else if (priority(sound) > priority(*m_queuedSound)) {
        m_queuedSound = sound;
    }
}

void AlertCenter::playQueuedSound() {
    // The slot is emptied before playing, so a sound queued from then on posts a call of its own.
    const std::optional<AlertPlayer::Sound> sound = std::exchange(m_queuedSound, std::nullopt);
    if (sound && m_player)
        m_player->play(*sound);
}

// An event that arrives while the console is in front is dropped here, not kept for later: the
// list handlers already know the chat by the time the console goes to the back.
void AlertCenter::notify(NoticeKind kind, const XmlEntry &entry) {
    if (!m_notifier || !inBackground())
        return;
    const QString key = noticeKey(kind, idOf(entry));
    if (m_shownNotices.contains(key))
        return;
    // The key stays until withdraw or withdrawAll removes it; opening the notice does not.
    m_shownNotices.insert(key);
    QString title;
    switch (kind) {
    case NoticeKind::Waiting:
        //% "New chat request"
        title = qtTrId("APP_NOTIFICATION_NEW_CHAT_REQUEST");
        break;
    case NoticeKind::Transferred:
        //% "Chat transferred to you"
        title = qtTrId("APP_NOTIFICATION_CHAT_TRANSFERRED");
        break;
    case NoticeKind::Message:
        //% "New message"
        title = qtTrId("APP_NOTIFICATION_NEW_MESSAGE");
        break;
    }
    QString body = entry.text();
    if (body.isEmpty())
        //% "A visitor"
        body = qtTrId("APP_NOTIFICATION_UNNAMED_VISITOR");
    m_notifier->show(key, title, body);
}

void AlertCenter::withdraw(NoticeKind kind, const QString &id) {
    const QString key = noticeKey(kind, id);
    // Callers pass ids that may have had no notice, so the notifier is asked only when the key was
    // really in the set.
    if (m_shownNotices.remove(key) && m_notifier)
        m_notifier->withdraw(key);
}

void AlertCenter::withdrawAll() {
    // The set is emptied even without a notifier, and the loop runs over a local copy that later
    // changes cannot disturb.
    const QSet<QString> shown = std::exchange(m_shownNotices, {});
    if (!m_notifier)
        return;
    for (const QString &key : shown)
        m_notifier->withdraw(key);
}

bool AlertCenter::chatOnScreen(const QString &id) const {
    const View *view = m_app->activeView();
    if (!view || !view->inherits("ChatView"))
        return false;
    bool ok = false;
    // A view without this property gives an invalid value and ok is false; the entry the screen
    // was opened with then decides. Ids are compared as numbers here, as text below.
    const double shown = view->property("chatSessionId").toDouble(&ok);
    const double wanted = id.toDouble();
    if (ok)
        return shown == wanted;
    const XmlEntry entry =
        view->viewData().toMap().value(QStringLiteral("selectedUser")).value<XmlEntry>();
    return !entry.isNull() && idOf(entry) == id;
}

void AlertCenter::openNotice(const QString &key) {
    // The window comes forward even when signed out; only the navigation needs a session.
    raiseWindow();
    if (!signedIn())
        return;
    const qsizetype colon = key.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return;
    // For "message:42" the colon is at 7, so the kind is "message" and the id "42".
    const QString kind = key.left(colon);
    const QString id = key.mid(colon + 1);
    if (kind == kWaiting) {
        showSessionsTab(1);
    } else if (kind == kTransferred) {
        showSessionsTab(2);
    } else if (kind == kMessage) {
        const XMLList *online = m_app->onlineVisitorsXMLList();
        const int row = online->indexOfId(id);
        // The chat may have left the online list between the notice and the click; the Online tab
        // is shown instead.
        if (row >= 0)
            showChat(online->at(row));
        else
            showSessionsTab(0);
    }
}

void AlertCenter::raiseWindow() {
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (!window->inherits("QQuickWindow"))
            continue;
        // Clears just the minimized bit, so a maximized window comes back maximized.
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
        window->show();
        window->raise();
        window->requestActivate();
    }
}

// Unwinds to the nearest home screen, then makes sure a sessions screen is on top. With dashboard,
// chat and panel stacked, two pops reach the dashboard and a sessions screen is pushed over it.
// Without a home screen nothing is popped, as the loop would otherwise strip the stack down to its
// first view.
void AlertCenter::showSessionsTab(int tab) {
    ScreenStack *stack = m_app->screenStack();
    bool homeBelow = false;
    for (const View *view : stack->views())
        homeBelow = homeBelow || isHomeScreen(view);
    // Leave what lies above the sessions screen or the dashboard (a chat screen hands its timer
    // back as it goes; the panels over those screens close with them).
    while (homeBelow && stack->depth() > 1 && !isHomeScreen(stack->activeView()))
        stack->pop();
    auto *sessions = qobject_cast<SessionsView *>(stack->activeView());
    if (!sessions) {
        stack->push(new SessionsView);
        sessions = qobject_cast<SessionsView *>(stack->activeView());
    }
    if (sessions)
        sessions->setSelectedIndex(tab);
    emit sessionsTabRequested(tab);
}

void AlertCenter::showChat(const XmlEntry &entry) {
    // Going through the Online tab first closes a chat screen already open above a home screen and
    // leaves the sessions screen directly below the new chat.
    showSessionsTab(0);
    m_app->screenStack()->push(
        new ChatView, QVariantMap{{QStringLiteral("selectedUser"), QVariant::fromValue(entry)}});
    emit chatRequested(entry);
}

void AlertCenter::applicationStateChanged(Qt::ApplicationState state) {
    const Qt::ApplicationState before = m_applicationState;
    m_applicationState = state;
    // Only a change into the active state polls; a repeated report of it does not.
    if (state == Qt::ApplicationActive && before != Qt::ApplicationActive)
        refreshOnReturn();
}

void AlertCenter::refreshOnReturn() {
    if (!m_started || !signedIn())
        return;
    // A restart polls at once and starts a fresh period, so the next periodic poll does not
    // follow right behind. A stopped timer stays stopped: the users timer is stopped while an
    // explicit users request is under way, whose reply starts it again.
    if (UserTimer *users = UsersManager::getInstance()->userTimer();
        users->isRunning() && !m_app->isUsersAPICalledExplicitly())
        users->restartTimer();
    if (VisitorTrackingTimer *visitors =
            VisitorTrackingManager::getInstance()->visitorTrackingTimer();
        visitors->isRunning())
        visitors->restartTimer();
}

// Runs after the exit flag is set, and blocks the ending application until the sound is over or
// maxMs have passed.
void AlertCenter::applicationAboutToQuit(int maxMs) {
    if (!m_player || !m_app->isClickedOnExitBtn())
        return;
    m_player->play(AlertPlayer::Sound::Exit);
    // If playing did not start, the application ends at once with its windows untouched.
    if (!m_player->isPlaying())
        return;
    // The console looks gone while its last sound plays out.
    for (QWindow *window : QGuiApplication::topLevelWindows())
        window->hide();
    QElapsedTimer clock;
    clock.start();
    // The main event loop is ending, so events are pumped here for a player that depends on them.
    // The player is checked on each turn because a handled event may delete it, and the sleep
    // keeps the wait from using a full core.
    while (m_player && m_player->isPlaying() && clock.elapsed() < maxMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
}
