#pragma once

#include "QuickRepliesStore.h"
#include "View.h"

// The saved replies over a chat screen: touching one puts it into the chat's input.
class QuickReplyPickerView : public View {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened in a panel")
    Q_PROPERTY(QuickRepliesStore *replies READ replies CONSTANT)

public:
    explicit QuickReplyPickerView(QObject *parent = nullptr);
    QUrl qmlSource() const override;

    QuickRepliesStore *replies() const { return m_replies; }

    // Puts the reply of that row into the chat screen's input and closes the panel.
    Q_INVOKABLE void replyBtnClickHandler(int row);
    Q_INVOKABLE void closeBtnClickHandler();

private:
    QuickRepliesStore *m_replies;
};
