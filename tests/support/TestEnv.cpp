/*
 * Resets the application's singletons and, in freshStore, then points a newly fetched DBManager at
 * the given directory. A credential store is handed over only when one is passed; a null pointer
 * leaves DBManager's own arrangement untouched.
 */
#include "TestEnv.h"

#include "ConvoloManager.h"
#include "ConvoloMobile.h"
#include "CredentialStore.h"
#include "DBManager.h"
#include "UsersManager.h"
#include "VisitorTrackingManager.h"

namespace TestEnv {
void resetSingletons() {
    UsersManager::resetInstance();
    VisitorTrackingManager::resetInstance();
    ConvoloMobile::resetInstance();
    ConvoloManager::resetInstance();
    DBManager::resetInstance();
}

DBManager *freshStore(const QString &directory, std::shared_ptr<CredentialStore> credentials) {
    resetSingletons();
    DBManager *db = DBManager::getInstance();
    db->setDatabaseDirectory(directory);
    if (credentials)
        db->setCredentialStore(std::move(credentials));
    return db;
}
} // namespace TestEnv
