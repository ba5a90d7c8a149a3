#include "ChatView.h"

ChatView::ChatView(QObject *parent)
    : View(parent) {}

QUrl ChatView::qmlSource() const {
    return QUrl(QStringLiteral("qrc:/qt/qml/Convolo/views/ChatViewPage.qml"));
}

void ChatView::sendChatRequest() {}
