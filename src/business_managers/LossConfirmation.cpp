/*
 * Declares a loss once enough failed checks have run in a row and the window opened by the first
 * has ended, whichever comes last.
 */
#include "LossConfirmation.h"

#include <utility>

LossConfirmation::LossConfirmation(QObject *parent)
    : QObject(parent) {
    m_windowEnd.setSingleShot(true);
    connect(&m_windowEnd, &QTimer::timeout, this, [this] {
        m_windowOver = true;
        evaluate();
    });
}

void LossConfirmation::setRule(int windowMs, int checks) {
    m_windowMs = qMax(0, windowMs);
    m_checks = qMax(1, checks);
}

void LossConfirmation::checkFailed() {
    if (++m_failed == 1) {
        m_windowOver = m_windowMs == 0;
        if (!m_windowOver)
            m_windowEnd.start(m_windowMs);
        emit notAnsweringChanged();
    }
    evaluate();
}

void LossConfirmation::checkSucceeded() {
    reset();
}

void LossConfirmation::reset() {
    m_windowEnd.stop();
    m_windowOver = false;
    m_confirmed = false;
    if (std::exchange(m_failed, 0) > 0)
        emit notAnsweringChanged();
}

void LossConfirmation::evaluate() {
    // With the defaults, failures at 0, 4 and 8 s confirm when the timer fires at 10 s; failures
    // at 0, 6 and 12 s confirm on the third.
    if (m_confirmed || m_failed < m_checks || !m_windowOver)
        return;
    m_confirmed = true;
    emit lossConfirmed();
}
