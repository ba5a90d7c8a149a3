#include "ConvoloManager.h"

#include "Constants.h"
#include "DBManager.h"
#include "UserSettings.h"

#include <QQmlEngine>

namespace {
ConvoloManager *s_instance = nullptr;
}

ConvoloManager::ConvoloManager()
    : m_operatorId(Constants::OPERATOR_OFFLINE_ID) {
    DBManager *db = DBManager::getInstance();
    m_settings = db->getUserSettings(this);
    if (!m_settings) {
        m_settings = new UserSettings(this);
        db->insertUserSettings(m_settings);
    }
}

ConvoloManager *ConvoloManager::getInstance() {
    if (!s_instance)
        s_instance = new ConvoloManager;
    return s_instance;
}

ConvoloManager *ConvoloManager::create(QQmlEngine *, QJSEngine *) {
    ConvoloManager *m = getInstance();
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
