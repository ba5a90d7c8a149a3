#include "ConvoloMobile.h"

#include "Utility.h"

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

void ConvoloMobile::onlineBtnClickHandler() {}
void ConvoloMobile::offlineBtnClickHandler() {}
void ConvoloMobile::invisibleBtnClickHandler() {}
void ConvoloMobile::awayBtnClickHandler() {}
void ConvoloMobile::brbBtnClickHandler() {}

void ConvoloMobile::announceStatus(bool) {}
