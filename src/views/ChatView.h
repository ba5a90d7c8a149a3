#pragma once

#include "View.h"

// The chat screen of one chat in progress.
class ChatView : public View {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Pushed from C++")

public:
    explicit ChatView(QObject *parent = nullptr);
    QUrl qmlSource() const override;

    // The screen's own chat poll (with the typing indicator).
    Q_INVOKABLE void sendChatRequest();
};
