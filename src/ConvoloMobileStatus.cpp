#include "ConvoloMobile.h"

#include "ChatTimer.h"
#include "Constants.h"
#include "ConvoloManager.h"
#include "CustomCallout.h"
#include "LossConfirmation.h"
#include "MessageViews.h"
#include "NetworkMonitor.h"
#include "QuitAnywayView.h"
#include "SignInView.h"
#include "UserSettings.h"
#include "UserTimer.h"
#include "UsersManager.h"
#include "Utility.h"
#include "VisitorTrackingManager.h"
#include "VisitorTrackingTimer.h"

#include <QCoreApplication>
#include <QTimer>
#include <QVariantMap>

namespace {
bool isSignedIn() {
    return ConvoloManager::getInstance()->operatorId() != Constants::OPERATOR_OFFLINE_ID;
}
} // namespace

// Presence status, sign-out and network loss and return.

QUrl ConvoloMobile::onlinePicture() const {
    return Utility::getAgentStatusImageAsPerDensity(
        onlineAgentABLowResIcon, onlineAgentABMedResIcon, onlineAgentABHighResIcon);
}
QUrl ConvoloMobile::offlinePicture() const {
    return Utility::getAgentStatusImageAsPerDensity(
        offlineAgentABLowResIcon, offlineAgentABMedResIcon, offlineAgentABHighResIcon);
}
QUrl ConvoloMobile::invisiblePicture() const {
    return Utility::getAgentStatusImageAsPerDensity(
        invisibleAgentABLowResIcon, invisibleAgentABMedResIcon, invisibleAgentABHighResIcon);
}
QUrl ConvoloMobile::awayPicture() const {
    return Utility::getAgentStatusImageAsPerDensity(awayAgentABLowResIcon, awayAgentABMedResIcon,
                                                    awayAgentABHighResIcon);
}
QUrl ConvoloMobile::brbPicture() const {
    return Utility::getAgentStatusImageAsPerDensity(brbAgentABLowResIcon, brbAgentABMedResIcon,
                                                    brbAgentABHighResIcon);
}

QUrl ConvoloMobile::pictureOf(const QString &action) const {
    if (action == Constants::SERVER_SERVICE_USERS_ACTION_OFFLINE)
        return offlinePicture();
    if (action == Constants::SERVER_SERVICE_USERS_ACTION_INVISIBLE)
        return invisiblePicture();
    if (action == Constants::SERVER_SERVICE_USERS_ACTION_AWAY)
        return awayPicture();
    if (action == Constants::SERVER_SERVICE_USERS_ACTION_COME_BACK_SOON)
        return brbPicture();
    return onlinePicture();
}

void ConvoloMobile::changeStatus(const QString &action, const QUrl &picture) {
    emit agentStatusMenuCloseRequested();
    // A menu still open when the session ended (a loss confirmed meanwhile) has no one to
    // change the status of.
    if (!isSignedIn())
        return;
    m_statusChangesUnderWay.append(action);
    Utility::sendUsersRequest(action);
    // The picture changes at once, before any reply.
    setAgentStatusABIcon(picture);
}

void ConvoloMobile::onlineBtnClickHandler() {
    changeStatus(Constants::SERVER_SERVICE_USERS_ACTION_ONLINE, onlinePicture());
}

void ConvoloMobile::offlineBtnClickHandler() {
    changeStatus(Constants::SERVER_SERVICE_USERS_ACTION_OFFLINE, offlinePicture());
    // Going offline also hides the new-message icon; the other four statuses leave it as it is.
    setNewMsgArrivedIconVisibilityFlag(false);
}

void ConvoloMobile::invisibleBtnClickHandler() {
    changeStatus(Constants::SERVER_SERVICE_USERS_ACTION_INVISIBLE, invisiblePicture());
}

void ConvoloMobile::awayBtnClickHandler() {
    changeStatus(Constants::SERVER_SERVICE_USERS_ACTION_AWAY, awayPicture());
}

void ConvoloMobile::brbBtnClickHandler() {
    changeStatus(Constants::SERVER_SERVICE_USERS_ACTION_COME_BACK_SOON, brbPicture());
}

void ConvoloMobile::announceStatus(bool reachable) {
    ConvoloManager *session = ConvoloManager::getInstance();
    const bool signedOut = session->operatorId() == Constants::OPERATOR_OFFLINE_ID;
    if (!reachable) {
        if (signedOut)
            return;
        // Signed out here: the monitor watches for the return, which signs in again. Polls
        // would only ask in vain with no operator, so they stop until then.
        stopSessionPolling(true);
        session->setOperatorId(Constants::OPERATOR_OFFLINE_ID);
        setAgentStatusBtnVisibilityFlag(false);
        showSignInScreen();
        return;
    }
    if (!signedOut)
        return;
    if (auto *signIn = qobject_cast<SignInView *>(activeView()))
        signIn->signInBtnClickHandler();
}

void ConvoloMobile::stopSessionPolling(bool keepCursors) {
    if (UserTimer *timer = UsersManager::getInstance()->userTimer(); timer->isRunning())
        UsersManager::getInstance()->stopUserTimer();
    if (VisitorTrackingTimer *timer = VisitorTrackingManager::getInstance()->visitorTrackingTimer();
        timer->isRunning())
        VisitorTrackingManager::getInstance()->stopVisitorTracking();

    // The table is replaced by a new empty one. The old timers go with it: each holds its
    // chat's entry, and with it a whole old reply (a chat screen holds its timer by a guarded
    // pointer, and the session's replies still under way reach no handler).
    if (!keepCursors)
        m_keptChatCursors.clear();
    QHash<qint64, ChatTimer *> old;
    old.swap(m_chatTimersDictionary);
    for (auto it = old.cbegin(); it != old.cend(); ++it) {
        ChatTimer *timer = it.value();
        if (!timer)
            continue;
        // After a loss the chats live on: a sign-in on the return goes on from where each was.
        if (keepCursors && timer->isRunning())
            m_keptChatCursors.insert(it.key(), timer->messageId());
        timer->stopTimer();
        timer->deleteLater();
    }
    // The chat lists mirrored the session that ended, and nothing polls their chats any more:
    // the next session lists what its own users replies list (the stored flags are read again
    // at its first one).
    m_onlineVisitorsXMLList->clear();
    m_waitingVisitorsXMLList->clear();
    m_transferredVisitorsXMLList->clear();
    setIsUsersAPICalledExplicitly(false);
}

void ConvoloMobile::showSignInScreen() {
    emit agentStatusMenuCloseRequested();
    m_screenStack->resetTo(new SignInView, QVariantMap{}, ScreenStack::CrossFade);
}

NetworkMonitor *ConvoloMobile::makeNetworkMonitor(const QString &address) {
    NetworkMonitor *monitor =
        m_platform.makeNetworkMonitor ? m_platform.makeNetworkMonitor(address) : nullptr;
    if (!monitor)
        return nullptr;
    monitor->setParent(this);
    // A return is believed at once; a loss only once confirmed.
    connect(monitor, &NetworkMonitor::statusChanged, this, [this](bool reachable) {
        if (reachable)
            announceStatus(true);
    });
    connect(monitor, &NetworkMonitor::checked, this, [this](bool reachable) {
        if (reachable)
            m_lossConfirmation->checkSucceeded();
        else
            m_lossConfirmation->checkFailed();
    });
    return monitor;
}

void ConvoloMobile::sessionStarted(const QString &address) {
    m_confirmedStatus = Constants::SERVER_SERVICE_USERS_ACTION_ONLINE;
    m_statusChangesUnderWay.clear();
    m_lossConfirmation->reset();
    if (!ConvoloManager::userSettings()->autoReconnectFlag()) {
        if (m_networkMonitor && m_networkMonitor->isRunning())
            m_networkMonitor->stop();
        return;
    }
    // The address saved at start may be empty (a first run) or another server's.
    if (!m_networkMonitor || m_networkMonitor->address() != address) {
        if (m_networkMonitor) {
            m_networkMonitor->stop();
            m_networkMonitor->disconnect(this);
            m_networkMonitor->deleteLater();
        }
        m_networkMonitor = makeNetworkMonitor(address);
    }
    if (m_networkMonitor && !m_networkMonitor->isRunning())
        m_networkMonitor->start();
}

bool ConvoloMobile::serverNotAnswering() const {
    return m_lossConfirmation->notAnswering();
}

void ConvoloMobile::setLossRule(int windowMs, int checks) {
    m_lossConfirmation->setRule(windowMs, checks);
}

void ConvoloMobile::showSettledStatus() {
    // A choice that failed is not shown while an earlier one is still on its way: that one is.
    setAgentStatusABIcon(m_statusChangesUnderWay.isEmpty()
                             ? pictureOf(m_confirmedStatus)
                             : pictureOf(m_statusChangesUnderWay.constLast()));
}

void ConvoloMobile::statusAccepted(const QString &action) {
    m_statusChangesUnderWay.removeOne(action);
    m_confirmedStatus = action;
    // While a later choice is on its way, its picture stays.
    if (isSignedIn())
        showSettledStatus();
}

void ConvoloMobile::statusFailed(const QString &action) {
    // The login's own Online was not pressed: its failure shows no message.
    const bool pressed = m_statusChangesUnderWay.removeOne(action);
    if (!isSignedIn())
        return;
    showSettledStatus();
    if (pressed)
        //% "The status could not be changed: the server did not take it. Please try again."
        CustomCallout::show<InformationView>(qtTrId("STATUS_CHANGE_FAILED"), false);
}

void ConvoloMobile::offlineFailed() {
    // The window is gone or the session ends: nothing is left to wait for.
    if (m_quitting) {
        QCoreApplication::exit(0);
        return;
    }
    if (!isSignedIn())
        return;
    if (!m_isClickedOnExitBtn) {
        statusFailed(Constants::SERVER_SERVICE_USERS_ACTION_OFFLINE);
        onlineVisitorsListChangeHandler();
        return;
    }
    m_statusChangesUnderWay.removeOne(Constants::SERVER_SERVICE_USERS_ACTION_OFFLINE);
    showSettledStatus();
    onlineVisitorsListChangeHandler();
    // One question at a time.
    for (QObject *o : openCallouts()) {
        auto *host = qobject_cast<CustomCallout *>(o);
        if (host && host->firstViewClass() == QLatin1String("QuitAnywayView"))
            host->close();
    }
    //% "You could not be signed out: the server did not answer. Quit anyway?"
    CustomCallout::show<QuitAnywayView>(qtTrId("SIGN_OUT_FAILED_QUIT_ANYWAY"), true);
}

void ConvoloMobile::quitAnyway() {
    QCoreApplication::exit(0);
}

bool ConvoloMobile::windowCloseRequested() {
    if (!isSignedIn() && !m_quitting)
        return true;
    signOutAndQuit();
    return false;
}

void ConvoloMobile::signOutAndQuit() {
    // Asked twice (a second close, a second signal): no more waiting.
    if (m_quitting || !isSignedIn()) {
        QCoreApplication::exit(0);
        return;
    }
    m_quitting = true;
    setIsClickedOnExitBtn(true);
    Utility::sendUsersRequest(Constants::SERVER_SERVICE_USERS_ACTION_OFFLINE);
    setAgentStatusABIcon(offlinePicture());
    setNewMsgArrivedIconVisibilityFlag(false);
    // The Offline reply ends the run (the exit flag); a server that never answers does not
    // keep it.
    QTimer::singleShot(m_signOutWaitMs, this, [] { QCoreApplication::exit(0); });
}
