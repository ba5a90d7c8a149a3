/*
 * Converts the three poll intervals between stored milliseconds and the seconds text that the page
 * edits. The texts are filled from the settings record when the view is created, and each setter
 * replaces one text and drops its old problem. Saving reads all three texts first; only when each
 * is usable are they written to the record, stored and handed to the timers. Problem slots 0, 1
 * and 2 stand for visitor tracking, users and chat throughout.
 */
#include "SettingsRefreshView.h"

#include "ChatTimer.h"
#include "ConvoloManager.h"
#include "ConvoloMobile.h"
#include "DBManager.h"
#include "UserSettings.h"
#include "UsersManager.h"
#include "VisitorTrackingManager.h"

#include <QLocale>
#include <QtMath>
#include <cmath>
#include <limits>

SettingsRefreshView::SettingsRefreshView(QObject *parent)
    : View(parent) {}

QUrl SettingsRefreshView::qmlSource() const {
    return QUrl(QStringLiteral("qrc:/qt/qml/Convolo/views/SettingsRefreshViewPage.qml"));
}

void SettingsRefreshView::viewCreated() {
    UserSettings *settings = ConvoloManager::userSettings();
    m_visitorTrackingInterval = secondsText(settings->visitorTrackingTimerInterval());
    m_userInterval = secondsText(settings->userTimerInterval());
    m_chatInterval = secondsText(settings->chatTimerInterval());
}

QString SettingsRefreshView::secondsText(quint32 milliseconds) {
    // Padding the remainder to three digits keeps its place value: 2050 gives "2.050" and ends as
    // "2.05", where unpadded digits would read 2.50.
    QString text = QString::number(milliseconds / 1000) + QLatin1Char('.') +
                   QStringLiteral("%1").arg(milliseconds % 1000, 3, 10, QLatin1Char('0'));
    // The point stops this loop, so zeros of the whole part survive: "10.000" becomes "10." and
    // then "10".
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

SettingsRefreshView::IntervalProblem SettingsRefreshView::readInterval(const QString &text,
                                                                       quint32 *milliseconds) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return Empty;
    bool ok = false;
    // The C locale takes a point as the decimal mark whatever the display language, matching what
    // secondsText writes.
    const double seconds = QLocale::c().toDouble(trimmed, &ok);
    // "inf" and "nan" can parse successfully, and a NaN would slip through both range checks below
    // because every ordered comparison with it is false.
    if (!ok || !qIsFinite(seconds))
        return NotANumber;
    if (seconds < 1)
        return UnderOneSecond;
    // Fraction of a millisecond dropped ("1.001" is 1001 ms, not 1000.999...); nothing beyond
    // 32 bits, which would wrap round to a short interval.
    double ms = seconds * 1000;
    // Only a product within rounding error of a whole number snaps to it. Near 1001 the tolerance
    // is about 0.001, so 1000.9999 becomes 1001, while 1001.5 keeps its fraction for the floor to
    // drop.
    const double nearest = std::round(ms);
    if (std::abs(ms - nearest) < 1e-6 * std::max(1.0, nearest))
        ms = nearest;
    ms = std::floor(ms);
    // Checked before the cast, since converting an out-of-range double to an unsigned integer is
    // undefined. 4294967.295 seconds is the longest accepted; 4294967.296 is TooLong.
    if (ms > double(std::numeric_limits<quint32>::max()))
        return TooLong;
    if (milliseconds)
        *milliseconds = quint32(ms);
    return NoProblem;
}

// The text is kept as typed and judged only on save. An edit clears this input's problem alone,
// and setting the same text again leaves the problem showing.
void SettingsRefreshView::setVisitorTrackingInterval(const QString &text) {
    if (text == m_visitorTrackingInterval)
        return;
    m_visitorTrackingInterval = text;
    clearProblem(0);
    emit visitorTrackingIntervalChanged();
}

void SettingsRefreshView::setUserInterval(const QString &text) {
    if (text == m_userInterval)
        return;
    m_userInterval = text;
    clearProblem(1);
    emit userIntervalChanged();
}

void SettingsRefreshView::setChatInterval(const QString &text) {
    if (text == m_chatInterval)
        return;
    m_chatInterval = text;
    clearProblem(2);
    emit chatIntervalChanged();
}

void SettingsRefreshView::clearProblem(int which) {
    if (m_problems[which] == NoProblem)
        return;
    m_problems[which] = NoProblem;
    emit problemsChanged();
}

void SettingsRefreshView::setBusyIndicatorFlag(bool v) {
    if (v == m_busyIndicatorFlag)
        return;
    m_busyIndicatorFlag = v;
    emit busyIndicatorFlagChanged();
}

bool SettingsRefreshView::saveConfigBtnClickHandler() {
    quint32 visitorTracking = 0, users = 0, chat = 0;
    const IntervalProblem problems[3] = {readInterval(m_visitorTrackingInterval, &visitorTracking),
                                         readInterval(m_userInterval, &users),
                                         readInterval(m_chatInterval, &chat)};
    bool refused = false;
    bool changed = false;
    // All three are gone through even after a refusal, so each bad input shows its problem at once
    // and corrected ones are reset.
    for (int i = 0; i < 3; ++i) {
        refused = refused || problems[i] != NoProblem;
        changed = changed || problems[i] != m_problems[i];
        m_problems[i] = problems[i];
    }
    if (changed)
        emit problemsChanged();
    // Every timer needs a usable interval: nothing of the tab is kept until all three are.
    if (refused)
        return false;

    setBusyIndicatorFlag(true);
    UserSettings *settings = ConvoloManager::userSettings();
    settings->setVisitorTrackingTimerInterval(visitorTracking);
    settings->setUserTimerInterval(users);
    settings->setChatTimerInterval(chat);
    DBManager::getInstance()->updateUserSettings(settings);

    // Running timers restart at once with the new interval; stopped ones keep it for later.
    VisitorTrackingManager::getInstance()->visitorTrackingTimer()->setTickInterval(
        settings->visitorTrackingTimerInterval());
    UsersManager::getInstance()->userTimer()->setTickInterval(settings->userTimerInterval());
    auto &chatTimers = ConvoloMobile::instance()->chatTimersDictionary();
    // The loop walks a copy of the keys, and value() gives null for an absent session without
    // inserting an entry.
    const auto sessions = chatTimers.keys();
    for (const qint64 session : sessions) {
        if (ChatTimer *timer = chatTimers.value(session))
            timer->setTickInterval(settings->chatTimerInterval());
    }
    setBusyIndicatorFlag(false);
    return true;
}
