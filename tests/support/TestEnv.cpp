#include "TestEnv.h"

#include "ConvoloManager.h"
#include "ConvoloMobile.h"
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
} // namespace TestEnv
