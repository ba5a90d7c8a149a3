#pragma once

#include "UserTimer.h"

// Owns the users timer for the whole run.
class UsersManager {
public:
    static UsersManager *getInstance();
    static void resetInstance();

    UserTimer *userTimer() const { return m_userTimer; }
    void startUserTimer();
    void stopUserTimer();

private:
    UsersManager();
    ~UsersManager();
    UserTimer *m_userTimer;
};
