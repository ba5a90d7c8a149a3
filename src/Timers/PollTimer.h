#pragma once

#include <QObject>
#include <QTimer>
#include <limits>

// A repeating poll timer: start polls at once and then once per interval.
class PollTimer : public QObject {
    Q_OBJECT
public:
    explicit PollTimer(quint32 interval, QObject *parent = nullptr);

    void startTimer();
    void stopTimer();
    void restartTimer();
    // Stores the interval; a running timer restarts (polls at once).
    void setTickInterval(quint32 interval);
    quint32 tickInterval() const { return m_interval; }
    bool isRunning() const;
    // Milliseconds to the next scheduled tick; -1 when stopped.
    int remainingTime() const { return m_timer.remainingTime(); }

    // The tick action; also run by startTimer.
    virtual void onTick() = 0;

protected:
    // Runs in startTimer before the immediate tick.
    virtual void aboutToStart() {}

private:
    QTimer m_timer;
    quint32 m_interval;
};
