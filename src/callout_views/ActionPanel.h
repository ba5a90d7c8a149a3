#pragma once

#include "Utility.h"
#include "View.h"

// A panel form whose action is a request: it stays open, busy, until the server answers, then
// closes; when the request fails, the form is back as it was, with what went wrong in plain
// words (or a notice, when the panel was closed meanwhile). Busy while any request is out.
class ActionPanel : public View {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Abstract")
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString failureText READ failureText NOTIFY failureTextChanged)

public:
    using View::View;
    bool busy() const { return m_inFlight > 0; }
    QString failureText() const { return m_failureText; }

signals:
    void busyChanged();
    void failureTextChanged();

protected:
    // The panel goes busy; the outcome closes it or tells `failed`.
    RequestOutcome busyUntilAnswered(const QString &failed);
    void requestEnded();
    void setFailureText(const QString &text);
    void closeHost();

private:
    int m_inFlight = 0;
    QString m_failureText;
};
