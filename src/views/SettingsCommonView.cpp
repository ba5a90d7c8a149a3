/*
 * Lets the operator pick the interface language and save the settings. The picked language lives
 * in this view as an index into Constants::MULTI_LANGUAGE_LIST until saving, when it goes to the
 * resource manager and, as a code, into the shared settings record. The record is then handed to
 * the database manager.
 */
#include "SettingsCommonView.h"

#include "Constants.h"
#include "ConvoloManager.h"
#include "ConvoloMobile.h"
#include "DBManager.h"
#include "ResourceManager.h"
#include "ScreenIdle.h"
#include "UserSettings.h"

SettingsCommonView::SettingsCommonView(QObject *parent)
    : View(parent) {}

QUrl SettingsCommonView::qmlSource() const {
    return QUrl(QStringLiteral("qrc:/qt/qml/Convolo/views/SettingsCommonViewPage.qml"));
}

void SettingsCommonView::viewCreated() {
    spinnerListCreationCompleteHandler();
}

QStringList SettingsCommonView::languageNames() const {
    QStringList names;
    // Kept in list order, because a picker index is used directly as an index into the same list.
    for (const LanguageObj &entry : Constants::MULTI_LANGUAGE_LIST)
        names.append(entry.language);
    return names;
}

void SettingsCommonView::setSelectedLanguageIndex(int index) {
    if (index < 0 || index >= Constants::MULTI_LANGUAGE_LIST.size() ||
        index == m_selectedLanguageIndex)
        return;
    m_selectedLanguageIndex = index;
    emit selectedLanguageIndexChanged();
}

UserSettings *SettingsCommonView::settings() const {
    return ConvoloManager::userSettings();
}

void SettingsCommonView::spinnerListCreationCompleteHandler() {
    const QString code = settings()->selectedLanguageCode();
    // An unknown code leaves 0, the first language.
    int index = 0;
    for (int i = 0; i < Constants::MULTI_LANGUAGE_LIST.size(); ++i) {
        if (Constants::MULTI_LANGUAGE_LIST.at(i).language_code == code) {
            index = i;
            break;
        }
    }
    if (index != m_selectedLanguageIndex) {
        m_selectedLanguageIndex = index;
        emit selectedLanguageIndexChanged();
    }
}

void SettingsCommonView::setBusyIndicatorFlag(bool v) {
    if (v == m_busyIndicatorFlag)
        return;
    m_busyIndicatorFlag = v;
    emit busyIndicatorFlagChanged();
}

void SettingsCommonView::saveConfigBtnClickHandler() {
    // Leaves before the busy flag is raised; with an empty list the bound below would have an
    // upper limit of -1 and there would be no entry to take.
    if (Constants::MULTI_LANGUAGE_LIST.isEmpty())
        return;
    setBusyIndicatorFlag(true);
    const LanguageObj &language = Constants::MULTI_LANGUAGE_LIST.at(
        qBound(0, m_selectedLanguageIndex, int(Constants::MULTI_LANGUAGE_LIST.size()) - 1));
    ConvoloMobile *app = ConvoloMobile::instance();
    // Every text bound to a key switches at once; copied texts follow when next set.
    app->resManager()->setLocale(language.locale());
    UserSettings *record = settings();
    // Must come before updateUserSettings(), which is given this same record to store.
    record->setSelectedLanguageCode(language.language_code);
    // The pointer may be null, and then the screen light flag is only stored.
    if (ScreenIdle *idle = app->platform().screenIdle)
        idle->setKeepAwake(record->screenLightFlag());
    DBManager::getInstance()->updateUserSettings(record);
    // The flag is raised and dropped within one call, so each successful path must reach this
    // line.
    setBusyIndicatorFlag(false);
}
