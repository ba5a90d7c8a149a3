#pragma once

#include "AlertPlayer.h"
#include "Notifier.h"

#include "XmlEntry.h"
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <optional>

class ConvoloMobile;

class XMLList;

// Keeps the operator from missing a chat. It watches the shared session lists and the session
// and decides:
// - sounds: ringing when a users reply lists a waiting or transferred chat that was not listed
//   before (soundAlertOnNewChatRequestFlag), a beep when a chat that is not on screen gets a
//   new-message flag (soundAlertWhenNewChatMsgArrivedFlag), the critical sound when the server
//   is lost while signed in, the exit sound when the console ends after Exit;
// - desktop notices for the same chat events while the console is not the active application,
//   each once, withdrawn when the event is over; opening one raises the window on the sessions
//   tab or the chat it is about;
// - a refresh when the console comes back to the front: the users and visitor tracking timers
//   poll at once.
class AlertCenter : public QObject {
    Q_OBJECT
public:
    // The player and the notifier belong to the application's platform; either may be null (no
    // sounds, no notices).
    AlertCenter(ConvoloMobile *app, AlertPlayer *player, Notifier *notifier);

    // Starts watching; the session context exists by then.
    void start();

    AlertPlayer *player() const { return m_player; }
    Notifier *notifier() const { return m_notifier; }

    Qt::ApplicationState applicationState() const { return m_applicationState; }
    // The application's state changed: QGuiApplication's notice arrives here, and tests call it
    // directly (there is no public way to make a platform report a state).
    void applicationStateChanged(Qt::ApplicationState state);

    // The operator opened the notice of `key` (see noticeKey).
    void openNotice(const QString &key);
    // Notice keys: "waiting:<ID>", "transferred:<ID>", "message:<ID>".
    enum class NoticeKind { Waiting, Transferred, Message };
    static QString noticeKey(NoticeKind kind, const QString &id);

    // The application is ending: after Exit, the exit sound is heard out (at most maxMs).
    void applicationAboutToQuit(int maxMs = 1500);

signals:
    // A notice asked for the sessions screen on this tab (0 Online, 1 Waiting, 2 Transferred).
    void sessionsTabRequested(int tab);
    // A notice asked for the chat screen of this online entry.
    void chatRequested(const XmlEntry &entry);

private:
    void listChanged(XMLList *list, NoticeKind kind, QSet<QString> &known);
    void onlineListChanged();
    void sessionChanged();
    void queueSound(AlertPlayer::Sound sound);
    void playQueuedSound();
    bool signedIn() const;
    bool inBackground() const;
    void notify(NoticeKind kind, const XmlEntry &entry);
    void withdraw(NoticeKind kind, const QString &id);
    void withdrawAll();
    // Whether the chat screen of this chat session id is the screen shown.
    bool chatOnScreen(const QString &id) const;
    void raiseWindow();
    void showSessionsTab(int tab);
    void showChat(const XmlEntry &entry);
    void refreshOnReturn();

    ConvoloMobile *m_app;
    QPointer<AlertPlayer> m_player;
    QPointer<Notifier> m_notifier;
    bool m_started = false;
    bool m_signedIn = false;
    Qt::ApplicationState m_applicationState = Qt::ApplicationInactive;

    QSet<QString> m_waitingIds;
    QSet<QString> m_transferredIds;
    QHash<QString, bool> m_onlineFlags; // ID -> newMsgArrived
    QSet<QString> m_shownNotices;

    std::optional<AlertPlayer::Sound> m_queuedSound;
};
