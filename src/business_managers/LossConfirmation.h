#pragma once

#include <QObject>
#include <QTimer>

// Tells a passing blip from a loss of the server. One failed check only makes the server "not
// answering"; it is lost once the checks have failed several times in a row over some seconds.
// Any check that finds the server ends the doubt.
class LossConfirmation : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultWindowMs = 10000;
    static constexpr int kDefaultChecks = 3;

    explicit LossConfirmation(QObject *parent = nullptr);

    // A loss takes `checks` failed checks in a row spanning at least `windowMs`.
    void setRule(int windowMs, int checks);

    void checkFailed();
    void checkSucceeded();
    // Forgets the doubt (the watch stopped, a new sign-in).
    void reset();

    bool notAnswering() const { return m_failed > 0; }

signals:
    void notAnsweringChanged();
    void lossConfirmed();

private:
    void evaluate();

    int m_windowMs = kDefaultWindowMs;
    int m_checks = kDefaultChecks;
    int m_failed = 0;
    bool m_windowOver = false;
    bool m_confirmed = false;
    QTimer m_windowEnd;
};
