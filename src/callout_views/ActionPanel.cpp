#include "ActionPanel.h"

#include "ActionFaults.h"
#include "CustomCallout.h"

#include <QPointer>

RequestOutcome ActionPanel::busyUntilAnswered(const QString &failed) {
    setFailureText(QString());
    if (++m_inFlight == 1)
        emit busyChanged();
    const QPointer<ActionPanel> self(this);
    const auto open = [self] { return self && self->callout() && self->callout()->isOpen(); };
    return {[self, open] {
                if (open()) {
                    self->requestEnded();
                    self->closeHost();
                }
            },
            [self, open, failed](const QString &) {
                if (!open()) {
                    ActionFaults::tell(failed);
                    return;
                }
                self->requestEnded();
                self->setFailureText(failed);
            }};
}

void ActionPanel::requestEnded() {
    if (m_inFlight > 0 && --m_inFlight == 0)
        emit busyChanged();
}

void ActionPanel::setFailureText(const QString &text) {
    if (text == m_failureText)
        return;
    m_failureText = text;
    emit failureTextChanged();
}

void ActionPanel::closeHost() {
    if (CustomCallout *host = callout())
        host->close();
}
