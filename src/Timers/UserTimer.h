/*
 * Gives the users poll its default interval; starting, stopping and the immediate first tick come
 * from PollTimer.
 */
#pragma once

#include "Constants.h"
#include "PollTimer.h"

// Ticks send the users poll.
class UserTimer : public PollTimer {
    Q_OBJECT
public:
    explicit UserTimer(quint32 interval = Constants::USER_TIMER_DEFAULT_INTERVAL,
                       QObject *parent = nullptr)
        : PollTimer(interval, parent) {}
    void onTick() override;
};
