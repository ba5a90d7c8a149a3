#include "DBManager.h"

#include "UserSettings.h"

#include <QStandardPaths>

// Placeholder store (in memory) until the SQLite one lands.
namespace {
DBManager *s_instance = nullptr;
}

DBManager *DBManager::getInstance() {
    if (!s_instance)
        s_instance = new DBManager;
    return s_instance;
}

void DBManager::resetInstance() {
    delete s_instance;
    s_instance = nullptr;
}

DBManager::DBManager(QObject *parent)
    : QObject(parent) {}

void DBManager::setDatabaseDirectory(const QString &directory) {
    m_directory = directory;
}

QString DBManager::databaseDirectory() const {
    return m_directory.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                 : m_directory;
}

QString DBManager::databasePath() const {
    return databaseDirectory() + QStringLiteral("/convolo.db");
}

UserSettings *DBManager::getUserSettings(QObject *) {
    return nullptr;
}
void DBManager::insertUserSettings(UserSettings *settings) {
    settings->setId(1);
}
void DBManager::updateUserSettings(UserSettings *) {}
void DBManager::insertNewMsgArrivedForVisitor(qint64, int) {}
void DBManager::deleteNewMsgArrivedForVisitor(qint64) {}
bool DBManager::getNewMsgArrivedForVisitor(qint64) {
    return false;
}
