#pragma once

#include "ActionPanel.h"

// The private message form, in a panel over the visitors screen.
class SendMessagePageView : public ActionPanel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened in a panel")
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY messageChanged)

public:
    explicit SendMessagePageView(QObject *parent = nullptr);
    QUrl qmlSource() const override;

    QString message() const { return m_message; }
    void setMessage(const QString &message);

    // Sends the message as typed to the visitor selected on the visitors screen, and closes once
    // the server has it. A blank message, no selection, or another screen on top: nothing is
    // sent, the panel stays.
    Q_INVOKABLE void sendBtnClickHandler();
    Q_INVOKABLE void cancelBtnClickHandler();

signals:
    void messageChanged();

private:
    QString m_message;
};
