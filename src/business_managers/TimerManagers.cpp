/*
 * Builds and destroys the two single objects that own the users timer and the visitor tracking
 * timer. Each is made on the first getInstance() with the interval found in the user settings at
 * that moment, so the settings must be available by then. Start and stop calls go straight to the
 * owned timer.
 */
#include "ConvoloManager.h"
#include "UserSettings.h"
#include "UsersManager.h"
#include "VisitorTrackingManager.h"

namespace {
UsersManager *s_users = nullptr;
VisitorTrackingManager *s_visitors = nullptr;
} // namespace

UsersManager *UsersManager::getInstance() {
    if (!s_users)
        s_users = new UsersManager;
    return s_users;
}

void UsersManager::resetInstance() {
    // Deleting null does nothing, so a reset before first use is harmless. Pointers handed out
    // earlier, the timer's included, are dead afterwards.
    delete s_users;
    s_users = nullptr;
}

UsersManager::UsersManager()
    : m_userTimer(new UserTimer(ConvoloManager::userSettings()->userTimerInterval())) {}

UsersManager::~UsersManager() {
    delete m_userTimer;
}

void UsersManager::startUserTimer() {
    m_userTimer->startTimer();
}

void UsersManager::stopUserTimer() {
    m_userTimer->stopTimer();
}

VisitorTrackingManager *VisitorTrackingManager::getInstance() {
    if (!s_visitors)
        s_visitors = new VisitorTrackingManager;
    return s_visitors;
}

void VisitorTrackingManager::resetInstance() {
    delete s_visitors;
    // Cleared so that the next getInstance() builds a new manager, which reads the interval again.
    s_visitors = nullptr;
}

VisitorTrackingManager::VisitorTrackingManager()
    : m_visitorTrackingTimer(new VisitorTrackingTimer(
          ConvoloManager::userSettings()->visitorTrackingTimerInterval())) {}

VisitorTrackingManager::~VisitorTrackingManager() {
    delete m_visitorTrackingTimer;
}

void VisitorTrackingManager::startVisitorTracking() {
    m_visitorTrackingTimer->startTimer();
}

void VisitorTrackingManager::stopVisitorTracking() {
    m_visitorTrackingTimer->stopTimer();
}
