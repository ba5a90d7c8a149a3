/*
 * Drives a subclass's onTick from one QTimer; starting a running timer does nothing, so a fresh
 * immediate poll needs restartTimer.
 */
#include "PollTimer.h"

PollTimer::PollTimer(quint32 interval, QObject *parent)
    : QObject(parent)
    , m_interval(interval) {
    connect(&m_timer, &QTimer::timeout, this, [this] { onTick(); });
}

void PollTimer::startTimer() {
    if (m_timer.isActive())
        return;
    m_timer.start(int(qMin<quint32>(m_interval, quint32(std::numeric_limits<int>::max()))));
    // Comes before the tick because ChatTimer frees its request guard here; otherwise a pending
    // request would swallow the immediate poll.
    aboutToStart();
    onTick();
}

void PollTimer::stopTimer() {
    m_timer.stop();
}

void PollTimer::restartTimer() {
    stopTimer();
    startTimer();
}

void PollTimer::setTickInterval(quint32 interval) {
    m_interval = interval;
    if (isRunning())
        restartTimer();
}

bool PollTimer::isRunning() const {
    return m_timer.isActive();
}
