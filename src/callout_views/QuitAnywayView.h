#pragma once

#include "View.h"

// Asked when Exit could not sign the operator out: quit anyway, or stay signed in.
class QuitAnywayView : public View {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened in a panel")
    Q_PROPERTY(QString text READ text NOTIFY textChanged)

public:
    using View::View;
    QUrl qmlSource() const override;
    QString text() const { return m_text; }

    Q_INVOKABLE void quitBtnClickHandler();
    // Stay: the next Offline signs out without ending the run.
    Q_INVOKABLE void cancelBtnClickHandler();

signals:
    void textChanged();

protected:
    void viewCreated() override;

private:
    QString m_text;
};
