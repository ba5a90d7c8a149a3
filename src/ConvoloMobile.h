#pragma once

#include "CustomCallout.h"
#include "DesktopAppearance.h"
#include "OpenCalloutsModel.h"
#include "Platform.h"
#include "ResourceManager.h"
#include "ScreenStack.h"
#include "SessionCounts.h"
#include "Theme.h"
#include "View.h"
#include "XMLList.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class AlertCenter;
class LossConfirmation;
class ChatTimer;
class DesktopAppearance;
class SessionCounts;
class CustomCallout;
class NetworkMonitor;
class PushService;
class ResourceManager;
class ScreenIdle;
class ScreenStack;
class View;
class XMLList;
class QQmlEngine;
class QJSEngine;

// The application object: the window's screen stack, the state that screens and reply handlers
// share (the five lists that mirror the server, the chat timer table, the flags) and start-up.
class ConvoloMobile : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(ScreenStack *screenStack READ screenStack CONSTANT)
    Q_PROPERTY(View *activeView READ activeView NOTIFY activeViewChanged)
    Q_PROPERTY(XMLList *visitorsXMLList READ visitorsXMLList CONSTANT)
    Q_PROPERTY(XMLList *agentsXMLList READ agentsXMLList CONSTANT)
    Q_PROPERTY(XMLList *onlineVisitorsXMLList READ onlineVisitorsXMLList CONSTANT)
    Q_PROPERTY(XMLList *waitingVisitorsXMLList READ waitingVisitorsXMLList CONSTANT)
    Q_PROPERTY(XMLList *transferredVisitorsXMLList READ transferredVisitorsXMLList CONSTANT)
    Q_PROPERTY(bool agentStatusBtnVisibilityFlag READ agentStatusBtnVisibilityFlag WRITE
                   setAgentStatusBtnVisibilityFlag NOTIFY agentStatusBtnVisibilityFlagChanged)
    Q_PROPERTY(bool newMsgArrivedIconVisibilityFlag READ newMsgArrivedIconVisibilityFlag WRITE
                   setNewMsgArrivedIconVisibilityFlag NOTIFY newMsgArrivedIconVisibilityFlagChanged)
    Q_PROPERTY(bool isClickedOnExitBtn READ isClickedOnExitBtn WRITE setIsClickedOnExitBtn NOTIFY
                   isClickedOnExitBtnChanged)
    Q_PROPERTY(QUrl agentStatusABIcon READ agentStatusABIcon WRITE setAgentStatusABIcon NOTIFY
                   agentStatusABIconChanged)
    Q_PROPERTY(QUrl newMsgArrivedIcon READ newMsgArrivedIcon CONSTANT)
    Q_PROPERTY(QVariantList openCallouts READ openCalloutsVariant NOTIFY openCalloutsChanged)
    // The same as rows that come and go one at a time, for the window's popups.
    Q_PROPERTY(OpenCalloutsModel *openCalloutsModel READ openCalloutsModel CONSTANT)
    Q_PROPERTY(bool backButtonShown READ backButtonShown CONSTANT)
    Q_PROPERTY(ResourceManager *resManager READ resManager CONSTANT)
    Q_PROPERTY(int densityClass READ densityClass CONSTANT)
    Q_PROPERTY(QUrl onlinePicture READ onlinePicture CONSTANT)
    Q_PROPERTY(QUrl offlinePicture READ offlinePicture CONSTANT)
    Q_PROPERTY(QUrl invisiblePicture READ invisiblePicture CONSTANT)
    Q_PROPERTY(QUrl awayPicture READ awayPicture CONSTANT)
    Q_PROPERTY(QUrl brbPicture READ brbPicture CONSTANT)
    Q_PROPERTY(SessionCounts *sessionCounts READ sessionCounts CONSTANT)
    Q_PROPERTY(DesktopAppearance *appearance READ appearance CONSTANT)
    // The local store has had work waiting for a while (a locked file, a slow keyring).
    Q_PROPERTY(bool storeBusy READ storeBusy NOTIFY storeBusyChanged)
    // The reachability checks are failing, but the loss is not confirmed yet.
    Q_PROPERTY(bool serverNotAnswering READ serverNotAnswering NOTIFY serverNotAnsweringChanged)
    Q_PROPERTY(Theme *theme READ theme CONSTANT)

public:
    // The single application object, created at first use.
    static ConvoloMobile *instance();
    static ConvoloMobile *create(QQmlEngine *, QJSEngine *);
    // Tests: drop the instance and everything it holds.
    static void resetInstance();

    // Platform services; hand them in before start(). Without, the desktop ones are used.
    void setPlatform(Platform platform);
    const Platform &platform() const { return m_platform; }

    // Builds the first screen (the sign-in screen) and runs the start-up steps.
    void start();

    ScreenStack *screenStack() const { return m_screenStack; }
    View *activeView() const;

    XMLList *visitorsXMLList() const { return m_visitorsXMLList; }
    XMLList *agentsXMLList() const { return m_agentsXMLList; }
    XMLList *onlineVisitorsXMLList() const { return m_onlineVisitorsXMLList; }
    XMLList *waitingVisitorsXMLList() const { return m_waitingVisitorsXMLList; }
    XMLList *transferredVisitorsXMLList() const { return m_transferredVisitorsXMLList; }

    // Chat session id -> its one poll timer.
    QHash<qint64, ChatTimer *> &chatTimersDictionary() { return m_chatTimersDictionary; }
    // Chats ended from their chat screen that the server may still list for a moment: they get
    // no new background timer until a users reply no longer lists them.
    QSet<qint64> &endedChats() { return m_endedChats; }
    // The message cursors of chats a users reply stopped listing, for when one lists them
    // again: their history is not new a second time. Forgotten at sign-out.
    QHash<qint64, double> &keptChatCursors() { return m_keptChatCursors; }
    // When the console received each message of a chat, by its place in the chat's history:
    // a reopened chat rebuilds its history from the first message and keeps the times.
    QHash<qint64, QList<QDateTime>> &chatArrivalTimes() { return m_chatArrivalTimes; }
    // Lines from the visitor or others that came in the background since the operator last had
    // the chat on screen, per chat in progress; for the run only (the stored flag is the
    // new-message marker). A chat that leaves the online list drops its count.
    QHash<qint64, int> &unseenChatLines() { return m_unseenChatLines; }

    CustomCallout *customCallOut() const { return m_customCallOut; }
    void setCustomCallOut(CustomCallout *callout) { m_customCallOut = callout; }

    bool agentStatusBtnVisibilityFlag() const { return m_agentStatusBtnVisibilityFlag; }
    void setAgentStatusBtnVisibilityFlag(bool v);
    bool newMsgArrivedIconVisibilityFlag() const { return m_newMsgArrivedIconVisibilityFlag; }
    void setNewMsgArrivedIconVisibilityFlag(bool v);
    bool isUsersAPICalledExplicitly() const { return m_isUsersAPICalledExplicitly; }
    void setIsUsersAPICalledExplicitly(bool v) { m_isUsersAPICalledExplicitly = v; }
    bool isClickedOnExitBtn() const { return m_isClickedOnExitBtn; }
    void setIsClickedOnExitBtn(bool v);
    QUrl agentStatusABIcon() const { return m_agentStatusABIcon; }
    void setAgentStatusABIcon(const QUrl &icon);
    QUrl newMsgArrivedIcon() const;

    NetworkMonitor *networkMonitor() const { return m_networkMonitor; }
    ResourceManager *resManager() const { return m_resManager; }
    int densityClass() const;
    // iOS and QNX show a back button; so does the desktop, which has no device back key.
    bool backButtonShown() const;

    // Status pictures, one per status and density variant.
    QUrl onlineAgentABLowResIcon, onlineAgentABMedResIcon, onlineAgentABHighResIcon;
    QUrl offlineAgentABLowResIcon, offlineAgentABMedResIcon, offlineAgentABHighResIcon;
    QUrl awayAgentABLowResIcon, awayAgentABMedResIcon, awayAgentABHighResIcon;
    QUrl invisibleAgentABLowResIcon, invisibleAgentABMedResIcon, invisibleAgentABHighResIcon;
    QUrl brbAgentABLowResIcon, brbAgentABMedResIcon, brbAgentABHighResIcon;

    // Each status's picture for the device density.
    QUrl onlinePicture() const;
    QUrl offlinePicture() const;
    QUrl invisiblePicture() const;
    QUrl awayPicture() const;
    QUrl brbPicture() const;

    // The five buttons of the status menu.
    Q_INVOKABLE void onlineBtnClickHandler();
    Q_INVOKABLE void offlineBtnClickHandler();
    Q_INVOKABLE void invisibleBtnClickHandler();
    Q_INVOKABLE void awayBtnClickHandler();
    Q_INVOKABLE void brbBtnClickHandler();

    // Walks the online list: the new-message icon shows while any entry is flagged.
    void onlineVisitorsListChangeHandler();

    // The reachability monitor reported a change (sign-out on loss, sign-in on return).
    void announceStatus(bool reachable);

    // An accepted sign-in to `address`: the status it starts with is Online, and with
    // "Reconnect automatically" ticked the monitor watches that address (a new monitor when it
    // watched another one); unticked, it stops.
    void sessionStarted(const QString &address);
    bool serverNotAnswering() const;
    // Tests: how many failed checks in a row, over how long, make a loss.
    void setLossRule(int windowMs, int checks);

    // What the operator had typed in each chat's input, by chat session id, for the run.
    QHash<qint64, QString> &chatDrafts() { return m_chatDrafts; }

    // Replies to the status requests: the picture follows the last status the server accepted.
    void statusAccepted(const QString &action);
    void statusFailed(const QString &action);
    // The Offline request failed.
    void offlineFailed();
    // The sign-in screen after a sign-out or a loss: the only screen left, so that nothing
    // goes back to the screens of the session that ended.
    void showSignInScreen();
    // Stops the users, visitor-tracking and chat timers of the session that ended, drops the
    // chat timers and empties the chat lists; with keepCursors, each running chat's cursor is
    // kept for the next one.
    void stopSessionPolling(bool keepCursors);

    // Window closed, session log-out, SIGTERM: Offline as Exit does, then quit once it is
    // answered, fails or the wait is over. True when the window may close at once.
    Q_INVOKABLE bool windowCloseRequested();
    void signOutAndQuit();
    // Tests: the longest wait for the Offline reply before quitting.
    void setSignOutWaitMs(int ms) { m_signOutWaitMs = ms; }
    // The operator leaves though the server did not sign them out.
    void quitAnyway();

    // Counts of the session lists and the window title.
    SessionCounts *sessionCounts() const { return m_sessionCounts; }
    // Sounds, desktop notices and the refresh on return; made by start().
    AlertCenter *alertCenter() const { return m_alertCenter; }
    // The system's colour scheme.
    DesktopAppearance *appearance() const { return m_appearance; }
    bool storeBusy() const;
    // The chat screen on top when it was opened from the sessions screen right beneath it:
    // a wide window shows the two side by side. None otherwise.
    Q_INVOKABLE View *chatBesideSessions() const;
    // The palette, following the desktop's colour scheme.
    Theme *theme() const { return m_theme; }

    // Back: pops the top screen (the device back key, Escape, Alt+Left, the back button).
    Q_INVOKABLE void backBtnClickHandler();

    // Panel hosts report here so the window can show them.
    QList<QObject *> openCallouts() const;
    // The same for QML (a list type the QML tooling knows).
    QVariantList openCalloutsVariant() const;
    OpenCalloutsModel *openCalloutsModel() const { return m_openCalloutsModel; }
    void calloutOpened(CustomCallout *callout);
    void calloutClosed(CustomCallout *callout);
    // Closes the panels whose screen has left the main stack.
    void closeOrphanedCallouts();

signals:
    void activeViewChanged();
    void storeBusyChanged();
    void agentStatusBtnVisibilityFlagChanged();
    void newMsgArrivedIconVisibilityFlagChanged();
    void isClickedOnExitBtnChanged();
    void agentStatusABIconChanged();
    void openCalloutsChanged();
    // A status button was pressed: the status menu's drop-down closes.
    void agentStatusMenuCloseRequested();
    void applicationDeactivated();
    void applicationSuspended();
    void serverNotAnsweringChanged();

private:
    ConvoloMobile();
    ~ConvoloMobile() override;
    void registerForPush();
    void applyScreenIdleMode();
    // The common steps of the five status buttons.
    void changeStatus(const QString &action, const QUrl &picture);
    NetworkMonitor *makeNetworkMonitor(const QString &address);
    QUrl pictureOf(const QString &action) const;
    // After a status reply: the last choice still on its way, else the last one the server
    // accepted (shown again when a change fails).
    void showSettledStatus();

    Platform m_platform;
    bool m_platformSet = false;
    ScreenStack *m_screenStack;
    XMLList *m_visitorsXMLList;
    XMLList *m_agentsXMLList;
    XMLList *m_onlineVisitorsXMLList;
    XMLList *m_waitingVisitorsXMLList;
    XMLList *m_transferredVisitorsXMLList;
    QHash<qint64, ChatTimer *> m_chatTimersDictionary;
    QSet<qint64> m_endedChats;
    QHash<qint64, double> m_keptChatCursors;
    QHash<qint64, QList<QDateTime>> m_chatArrivalTimes;
    QHash<qint64, int> m_unseenChatLines;
    QPointer<CustomCallout> m_customCallOut;
    QList<QPointer<CustomCallout>> m_openCallouts;
    bool m_agentStatusBtnVisibilityFlag = false;
    bool m_newMsgArrivedIconVisibilityFlag = false;
    bool m_isUsersAPICalledExplicitly = false;
    bool m_isClickedOnExitBtn = false;
    QUrl m_agentStatusABIcon;
    NetworkMonitor *m_networkMonitor = nullptr;
    ResourceManager *m_resManager;
    SessionCounts *m_sessionCounts;
    DesktopAppearance *m_appearance;
    OpenCalloutsModel *m_openCalloutsModel;
    AlertCenter *m_alertCenter = nullptr;
    LossConfirmation *m_lossConfirmation;
    Theme *m_theme;
    QHash<qint64, QString> m_chatDrafts;
    QString m_confirmedStatus;
    // The statuses pressed whose replies are still on their way.
    QStringList m_statusChangesUnderWay;
    bool m_quitting = false;
    int m_signOutWaitMs = 3000;
};
