/*
 * Measures the running application and prints a line at a fixed interval. Two timers share the
 * event loop being measured: a fast heartbeat records how late it fires, and a slower reporter
 * prints those figures with the request counts and list sizes. The request counts come from an
 * observer set on HttpReqHandler. The counters start when the probe is constructed, so it has to
 * be installed before the requests it should count.
 */
#include "RuntimeProbe.h"

#include "ChatTimer.h"
#include "ConvoloMobile.h"
#include "DashboardView.h"
#include "HttpReqHandler.h"
#include "XMLList.h"

#include <QFile>
#include <cstdio>
#include <unistd.h>
#include <utility>

namespace {
constexpr int kBeatMs = 10;
}

void RuntimeProbe::installFromEnvironment() {
    bool ok = false;
    const double seconds = qEnvironmentVariable("CONVOLO_PROBE").toDouble(&ok);
    // An unset or non-numeric variable leaves ok false, so no probe is made.
    if (ok && seconds > 0)
        new RuntimeProbe(seconds, ConvoloMobile::instance());
}

RuntimeProbe::RuntimeProbe(double seconds, QObject *parent)
    : QObject(parent) {
    m_sinceStart.start();
    m_sinceBeat.start();
    m_heartbeat.setInterval(kBeatMs);
    m_heartbeat.setTimerType(Qt::PreciseTimer);
    connect(&m_heartbeat, &QTimer::timeout, this, [this] {
        // The gap since the last beat less the 10 ms expected: a beat arriving after 28 ms counts
        // as an 18 ms stall. An early beat gives a negative value, which qMax drops.
        const qint64 late = m_sinceBeat.restart() - kBeatMs;
        m_stall = qMax(m_stall, late);
        m_maxStall = qMax(m_maxStall, late);
    });
    m_heartbeat.start();
    m_reporter.setInterval(int(seconds * 1000));
    connect(&m_reporter, &QTimer::timeout, this, &RuntimeProbe::report);
    m_reporter.start();
    m_screen = qEnvironmentVariable("CONVOLO_PROBE_SCREEN");
    if (!m_screen.isEmpty())
        connect(ConvoloMobile::instance(), &ConvoloMobile::activeViewChanged, this,
                &RuntimeProbe::openScreenOnce);
    HttpReqHandler::setObserver([this](const ExchangeEvent &event) {
        if (event.kind == ExchangeEvent::Kind::Sent)
            ++m_sent;
        else if (event.kind == ExchangeEvent::Kind::Fault)
            ++m_faults;
    });
}

void RuntimeProbe::openScreenOnce() {
    auto *dashboard = qobject_cast<DashboardView *>(ConvoloMobile::instance()->activeView());
    if (!dashboard)
        return;
    // Takes the name out of m_screen and, with the disconnect, makes sure that later returns to
    // the dashboard open nothing.
    const QString screen = std::exchange(m_screen, QString());
    disconnect(ConvoloMobile::instance(), &ConvoloMobile::activeViewChanged, this,
               &RuntimeProbe::openScreenOnce);
    // After the dashboard's own activation has run to its end.
    QTimer::singleShot(0, dashboard, [dashboard, screen] {
        // The dashboard is the timer's context object, so this does not run if it is deleted
        // first. An unknown name opens nothing.
        if (screen == QLatin1String("visitors"))
            dashboard->visitorsBtnClickHandler();
        else if (screen == QLatin1String("agents"))
            dashboard->agentsBtnClickHandler();
        else if (screen == QLatin1String("sessions"))
            dashboard->sessionsBtnClickHandler();
    });
}

qint64 RuntimeProbe::residentKiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
    bool ok = false;
    // The second field of statm is the resident size in pages; value(1) yields an empty array when
    // it is missing, which ends as -1.
    const qint64 pages = fields.value(1).toLongLong(&ok);
    // With 4096-byte pages, 20000 pages give 20000 * 4 = 80000 KiB.
    return ok ? pages * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

void RuntimeProbe::report() {
    ConvoloMobile *app = ConvoloMobile::instance();
    int running = 0;
    int waiting = 0;
    const auto &timers = app->chatTimersDictionary();
    for (const ChatTimer *timer : timers) {
        running += timer->isRunning() ? 1 : 0;
        waiting += timer->isRequestCompleted() ? 0 : 1;
    }
    const double now = m_sinceStart.elapsed() / 1000.0;
    const double span = now - m_lastReportAt;
    // For example, 1215 requests over 30 s give 40.5; a zero span gives 0 instead of a division by
    // zero.
    const double rate = span > 0 ? (m_sent - m_sentAtLastReport) / span : 0;
    std::fprintf(stderr,
                 "probe t=%.1f rss_kb=%lld timers=%d running=%d waiting=%d online=%d "
                 "visitors=%d sent=%llu faults=%llu req_per_s=%.1f stall_ms=%lld "
                 "max_stall_ms=%lld\n",
                 now, residentKiB(), int(timers.size()), running, waiting,
                 app->onlineVisitorsXMLList()->count(), app->visitorsXMLList()->count(),
                 static_cast<unsigned long long>(m_sent), static_cast<unsigned long long>(m_faults),
                 rate, m_stall, m_maxStall);
    std::fflush(stderr);
    // Only the per-line figures start afresh; m_maxStall, m_sent and m_faults run on from the
    // start.
    m_stall = 0;
    m_lastReportAt = now;
    m_sentAtLastReport = m_sent;
}
