#pragma once

#include "VisitorTrackingTimer.h"

// Owns the visitor tracking timer for the whole run.
class VisitorTrackingManager {
public:
    static VisitorTrackingManager *getInstance();
    static void resetInstance();

    VisitorTrackingTimer *visitorTrackingTimer() const { return m_visitorTrackingTimer; }
    void startVisitorTracking();
    void stopVisitorTracking();

private:
    VisitorTrackingManager();
    ~VisitorTrackingManager();
    VisitorTrackingTimer *m_visitorTrackingTimer;
};
