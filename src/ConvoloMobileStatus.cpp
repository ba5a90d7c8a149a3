/*
 * Each status button goes through changeStatus, which closes the menu, sends the users request
 * with its action and sets the new picture without waiting for the reply. The pictures come from
 * one low, medium and high resolution set per status, chosen by device density. Network loss and
 * return arrive at announceStatus, which uses the session's operator id as its signed-in mark:
 * loss sets the offline id and shows the sign-in screen, and return starts a sign-in from that
 * screen.
 */
#include "ConvoloMobile.h"

#include "Constants.h"
#include "ConvoloManager.h"
#include "SignInView.h"
#include "Utility.h"

#include <QVariantMap>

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

void ConvoloMobile::changeStatus(const QString &action, const QUrl &picture) {
    emit agentStatusMenuCloseRequested();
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
        // A repeated loss report stops here, so the sign-in screen is not replaced by a second
        // one.
        if (signedOut)
            return;
        // Signed out here only: the timers, the monitor and the status picture go on.
        session->setOperatorId(Constants::OPERATOR_OFFLINE_ID);
        setAgentStatusBtnVisibilityFlag(false);
        m_screenStack->replace(new SignInView, QVariantMap{}, ScreenStack::CrossFade);
        return;
    }
    if (!signedOut)
        return;
    // The cast gives null when another screen is on top, and then the return of the network starts
    // no sign-in.
    if (auto *signIn = qobject_cast<SignInView *>(activeView()))
        signIn->signInBtnClickHandler();
}
