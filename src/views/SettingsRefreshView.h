#pragma once

#include "View.h"

// The refresh tab: the three poll intervals, shown and edited in seconds. Save refuses an
// interval it cannot use, says why beside that input, and then stores and applies nothing.
class SettingsRefreshView : public View {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A tab of the settings screen")
    Q_PROPERTY(QString visitorTrackingInterval READ visitorTrackingInterval WRITE
                   setVisitorTrackingInterval NOTIFY visitorTrackingIntervalChanged)
    Q_PROPERTY(
        QString userInterval READ userInterval WRITE setUserInterval NOTIFY userIntervalChanged)
    Q_PROPERTY(
        QString chatInterval READ chatInterval WRITE setChatInterval NOTIFY chatIntervalChanged)
    Q_PROPERTY(bool busyIndicatorFlag READ busyIndicatorFlag NOTIFY busyIndicatorFlagChanged)
    Q_PROPERTY(IntervalProblem visitorTrackingIntervalProblem READ visitorTrackingIntervalProblem
                   NOTIFY problemsChanged)
    Q_PROPERTY(IntervalProblem userIntervalProblem READ userIntervalProblem NOTIFY problemsChanged)
    Q_PROPERTY(IntervalProblem chatIntervalProblem READ chatIntervalProblem NOTIFY problemsChanged)

public:
    // Why an interval text cannot be used.
    enum IntervalProblem {
        NoProblem,
        Empty,
        NotANumber,
        UnderOneSecond,
        TooLong, // more than an unsigned 32-bit count of milliseconds holds
    };
    Q_ENUM(IntervalProblem)

    explicit SettingsRefreshView(QObject *parent = nullptr);
    QUrl qmlSource() const override;
    bool actionBarVisible() const override { return false; }

    QString visitorTrackingInterval() const { return m_visitorTrackingInterval; }
    void setVisitorTrackingInterval(const QString &text);
    QString userInterval() const { return m_userInterval; }
    void setUserInterval(const QString &text);
    QString chatInterval() const { return m_chatInterval; }
    void setChatInterval(const QString &text);
    bool busyIndicatorFlag() const { return m_busyIndicatorFlag; }

    IntervalProblem visitorTrackingIntervalProblem() const { return m_problems[0]; }
    IntervalProblem userIntervalProblem() const { return m_problems[1]; }
    IntervalProblem chatIntervalProblem() const { return m_problems[2]; }

    // Stores the three intervals, writes the whole record and applies the intervals to every
    // timer there is. False, with nothing changed, when an interval is refused.
    Q_INVOKABLE bool saveConfigBtnClickHandler();

    // Milliseconds as seconds without trailing zeros: 15000 -> "15", 2500 -> "2.5".
    static QString secondsText(quint32 milliseconds);
    // Seconds as typed -> milliseconds, or why not.
    static IntervalProblem readInterval(const QString &text, quint32 *milliseconds);

signals:
    void visitorTrackingIntervalChanged();
    void userIntervalChanged();
    void chatIntervalChanged();
    void busyIndicatorFlagChanged();
    void problemsChanged();

protected:
    void viewCreated() override;

private:
    void setBusyIndicatorFlag(bool v);
    void clearProblem(int which);

    QString m_visitorTrackingInterval;
    QString m_userInterval;
    QString m_chatInterval;
    bool m_busyIndicatorFlag = false;
    IntervalProblem m_problems[3] = {NoProblem, NoProblem, NoProblem};
};
