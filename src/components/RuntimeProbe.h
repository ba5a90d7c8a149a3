#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// A look inside a running console for long runs (bench/soak.sh). Off unless the environment
// variable CONVOLO_PROBE holds a number of seconds: then one line goes to standard error every
// that many seconds, for example
//   probe t=60.0 rss_kb=81234 timers=200 running=200 waiting=3 online=200 visitors=2000
//         sent=2431 faults=0 req_per_s=40.5 stall_ms=18 max_stall_ms=42
// (one line): seconds since start, resident memory, chat timers in the table (running, and
// waiting for a poll), entries of the online and visitors lists, requests sent and failed since
// the start, requests per second since the previous line, the longest stall of the event loop
// since the previous line and since the start. It prints nothing of what the requests carry.
// CONVOLO_PROBE_SCREEN (visitors, agents or sessions) opens that screen once, when the dashboard
// first shows, so an unattended run polls what an operator would be looking at.
class RuntimeProbe : public QObject {
    Q_OBJECT
public:
    // Starts the probe when CONVOLO_PROBE asks for it; the probe lives for the run.
    static void installFromEnvironment();

    explicit RuntimeProbe(double seconds, QObject *parent = nullptr);

    // Resident memory of this process in KiB; -1 where it cannot be read.
    static qint64 residentKiB();

private:
    void report();
    void openScreenOnce();

    QTimer m_heartbeat; // its gaps are the stalls of the event loop
    QElapsedTimer m_sinceBeat;
    QTimer m_reporter;
    QElapsedTimer m_sinceStart;
    qint64 m_stall = 0;
    qint64 m_maxStall = 0;
    quint64 m_sent = 0;
    quint64 m_faults = 0;
    quint64 m_sentAtLastReport = 0;
    double m_lastReportAt = 0;
    QString m_screen;
};
