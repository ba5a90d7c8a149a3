/*
 * Gives the visitor tracking poll its own default interval and action; PollTimer supplies the
 * scheduling and the immediate first tick.
 */
#pragma once

#include "Constants.h"
#include "PollTimer.h"

// Ticks send the visitor tracking request.
class VisitorTrackingTimer : public PollTimer {
    Q_OBJECT
public:
    explicit VisitorTrackingTimer(
        quint32 interval = Constants::VISITOR_TRACKING_TIMER_DEFAULT_INTERVAL,
        QObject *parent = nullptr)
        : PollTimer(interval, parent) {}
    void onTick() override;
};
