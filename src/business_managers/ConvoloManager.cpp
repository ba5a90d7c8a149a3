#include "ConvoloManager.h"

#include "Constants.h"
#include "DBManager.h"
#include "UserSettings.h"

#include <QQmlEngine>

namespace {
ConvoloManager *s_instance = nullptr;
constexpr std::chrono::milliseconds kSettingsWait(300);
} // namespace

ConvoloManager::ConvoloManager()
    : m_operatorId(Constants::OPERATOR_OFFLINE_ID) {
    // Read in place (or stored as the first row when there is none). A store that answers
    // within a moment is read before the first screen is built; a slower one leaves the record
    // at its defaults and the sign-in screen busy until it has answered.
    m_settings = new UserSettings(this);
    DBManager::getInstance()->loadUserSettings(m_settings, kSettingsWait);
}

ConvoloManager *ConvoloManager::getInstance() {
    if (!s_instance)
        s_instance = new ConvoloManager;
    return s_instance;
}

ConvoloManager *ConvoloManager::create(QQmlEngine *, QJSEngine *) {
    ConvoloManager *m = getInstance();
    // Without this the QML engine could delete an object that s_instance still points to.
    QQmlEngine::setObjectOwnership(m, QQmlEngine::CppOwnership);
    return m;
}

void ConvoloManager::resetInstance() {
    delete s_instance;
    s_instance = nullptr;
}

UserSettings *ConvoloManager::userSettings() {
    return getInstance()->m_settings;
}

void ConvoloManager::setOperatorId(int id) {
    if (id == m_operatorId)
        return;
    const bool wasSignedIn = isSignedIn();
    m_operatorId = id;
    // A session ends at sign-out or loss and another begins at sign-in; going straight from one
    // operator to another is both.
    if (wasSignedIn)
        ++m_generation;
    if (isSignedIn())
        ++m_generation;
    emit operatorIdChanged();
}

bool ConvoloManager::admits(const Stamp &stamp) const {
    if (stamp.generation == m_generation)
        return true;
    return stamp.role == RequestRole::EndsSession && stamp.generation + 1 == m_generation &&
           !isSignedIn();
}

void ConvoloManager::setOperatorName(const QString &name) {
    if (name == m_operatorName)
        return;
    m_operatorName = name;
    emit operatorNameChanged();
}

bool ConvoloManager::isSignedIn() const {
    return m_operatorId != Constants::OPERATOR_OFFLINE_ID;
}
