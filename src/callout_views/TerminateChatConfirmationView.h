#pragma once

#include "View.h"

// Asks whether to end the chat of the host's chat screen.
class TerminateChatConfirmationView : public View {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened in a panel")
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)

public:
    using View::View;
    QUrl qmlSource() const override;
    QString errorText() const { return m_errorText; }

    Q_INVOKABLE void yesBtnClickHandler();
    Q_INVOKABLE void noBtnClickHandler();
    // Escape: as No.
    Q_INVOKABLE void cancelBtnClickHandler() { noBtnClickHandler(); }

signals:
    void errorTextChanged();

protected:
    void viewCreated() override;

private:
    QString m_errorText;
};
