#include "SignInView.h"

#include "ConvoloManager.h"
#include "ConvoloMobile.h"
#include "ResourceManager.h"
#include "UserSettings.h"
#include "Utility.h"

SignInView::SignInView(QObject *parent)
    : View(parent) {}

QUrl SignInView::qmlSource() const {
    return QUrl(QStringLiteral("qrc:/qt/qml/Convolo/views/SignInViewPage.qml"));
}

void SignInView::setAllControlsEnableDisableFlag(bool v) {
    if (v == m_allControlsEnableDisableFlag)
        return;
    m_allControlsEnableDisableFlag = v;
    emit allControlsEnableDisableFlagChanged();
}

void SignInView::viewCreated() {
    UserSettings *settings = ConvoloManager::getInstance()->userSettings();
    if (const auto language =
            Utility::getLanguageObjByLanguageCode(settings->selectedLanguageCode()))
        ConvoloMobile::instance()->resManager()->setLocale(language->locale());
    if (!hasViewData() && settings->skipLoginDialogFlag())
        signInBtnClickHandler();
}

void SignInView::signInBtnClickHandler() {}
