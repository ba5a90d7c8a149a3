/*
 * Runs the sign-in screen over the shared settings record: inputs are checked there, saved to the
 * store and then used for the login request. When the screen is created it waits, if need be, for
 * the store to answer; settingsRead then sets the interface language and may start the sign-in by
 * itself. A typed password goes straight into the record, while the one it replaces is kept here
 * until the field is emptied.
 */
#include "SignInView.h"

#include "ConvoloManager.h"
#include "ConvoloMobile.h"
#include "CustomCallout.h"
#include "DBManager.h"
#include "MessageViews.h"
#include "ResourceManager.h"
#include "UserSettings.h"
#include "Utility.h"

namespace {
const QString kResources = QStringLiteral("resources");
}

SignInView::SignInView(QObject *parent)
    : View(parent) {
    // The saved password may come from the keyring after the screen is up.
    connect(ConvoloManager::userSettings(), &UserSettings::passwordChanged, this,
            &SignInView::passwordSavedChanged);
    connect(userSettings(), &UserSettings::serverURLChanged, this,
            &SignInView::updateUnencryptedFlag);
    // Called once by hand, because the signal tells only later changes and the record may already
    // hold an address.
    updateUnencryptedFlag();
}

void SignInView::updateUnencryptedFlag() {
    const bool plain = userSettings()->serverURL().trimmed().startsWith(QLatin1String("http://"),
                                                                        Qt::CaseInsensitive);
    if (plain == m_unencryptedFlag)
        return;
    m_unencryptedFlag = plain;
    emit unencryptedFlagChanged();
}

QUrl SignInView::qmlSource() const {
    return QUrl(QStringLiteral("qrc:/qt/qml/Convolo/views/SignInViewPage.qml"));
}

UserSettings *SignInView::userSettings() const {
    return ConvoloManager::userSettings();
}

QUrl SignInView::signInPicture() const {
    const QString variant = Utility::densityVariant(ConvoloMobile::instance()->densityClass());
    return variant.isEmpty() ? QUrl() : Utility::imageUrl(variant, QStringLiteral("sign_in"));
}

void SignInView::setAllControlsEnableDisableFlag(bool v) {
    if (v == m_allControlsEnableDisableFlag)
        return;
    m_allControlsEnableDisableFlag = v;
    emit allControlsEnableDisableFlagChanged();
}

void SignInView::viewCreated() {
    ConvoloManager::getInstance();
    DBManager *db = DBManager::getInstance();
    if (!db->settingsLoading()) {
        settingsRead();
        return;
    }
    // The store has not answered yet: busy, and nothing to sign in with until it has.
    setAllControlsEnableDisableFlag(false);
    // Single shot, so a later load cannot start another automatic sign-in from here.
    connect(
        db, &DBManager::settingsLoaded, this,
        [this] {
            // Enabled before settingsRead, which may sign in and disable the controls again; the
            // other order would leave them enabled during the request.
            setAllControlsEnableDisableFlag(true);
            settingsRead();
        },
        Qt::SingleShotConnection);
}

void SignInView::settingsRead() {
    UserSettings *settings = ConvoloManager::userSettings();
    // A code without a language object leaves the locale as it stands.
    if (const auto language =
            Utility::getLanguageObjByLanguageCode(settings->selectedLanguageCode()))
        ConvoloMobile::instance()->resManager()->setLocale(language->locale());
    if (!hasViewData() && settings->skipLoginDialogFlag())
        signInBtnClickHandler();
}

void SignInView::setPasswordInput(const QString &text) {
    if (text == m_passwordInput)
        return;
    UserSettings *settings = ConvoloManager::userSettings();
    const bool saved = passwordSaved();
    // Only the first edit takes the copy: with "old" in the record, typing "a" and then "ab" still
    // keeps "old", and emptying the field writes "old" back.
    if (!m_typing) {
        m_passwordBeforeTyping = settings->password();
        m_typing = true;
    }
    // Set before the record is written: its passwordChanged is passed on as passwordSavedChanged,
    // and passwordSaved() reads this field.
    m_passwordInput = text;
    if (text.isEmpty()) {
        settings->setPassword(m_passwordBeforeTyping);
        m_typing = false;
        m_passwordBeforeTyping.clear();
    } else {
        settings->setPassword(text);
    }
    emit passwordInputChanged();
    if (saved != passwordSaved())
        emit passwordSavedChanged();
}

bool SignInView::passwordSaved() const {
    return m_passwordInput.isEmpty() && !ConvoloManager::userSettings()->password().isEmpty();
}

void SignInView::signInBtnClickHandler() {
    // Nothing to sign in with before the settings are read.
    if (DBManager::getInstance()->settingsLoading())
        return;
    UserSettings *settings = ConvoloManager::userSettings();
    // Not trimmed: a value of blanks counts as filled.
    const bool missing = settings->serverURL().isEmpty() || settings->serverPath().isEmpty() ||
                         settings->accountName().isEmpty() || settings->username().isEmpty() ||
                         settings->password().isEmpty();
    // Leaves before the controls are disabled, so the operator can fill the gap and try again.
    if (missing) {
        CustomCallout::show<InformationView>(
            ConvoloMobile::instance()->resManager()->getString(
                kResources, QStringLiteral("TEXT_AREA_TITLE_PLEASE_FILL_ALL_VALUES")),
            true);
        return;
    }
    setAllControlsEnableDisableFlag(false);
    // Saved before the request leaves, so the typed values stay whatever the outcome.
    DBManager::getInstance()->updateUserSettings(settings);
    Utility::sendLoginRequest();
}
