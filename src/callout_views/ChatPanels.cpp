#include "ActionFaults.h"
#include "ChatView.h"
#include "Constants.h"
#include "ConvoloManager.h"
#include "ConvoloMobile.h"
#include "CustomCallout.h"
#include "PushPageView.h"
#include "SendLinkView.h"
#include "Utility.h"

namespace {
// The chat the panel acts on: the active screen of the main stack, when it is a chat screen.
ChatView *activeChat() {
    // The cast gives null for any other kind of screen, so callers must check the result.
    return qobject_cast<ChatView *>(ConvoloMobile::instance()->activeView());
}

void sendToChat(ChatView *chat, const QString &message, int type, const RequestOutcome &outcome) {
    Utility::sendChatRequest(
        {
            {QStringLiteral("ID"), chat->chatSessionId()},
            {QStringLiteral("MESSAGE"), message},
            {QStringLiteral("STAFF"), 0},
            {QStringLiteral("TYPE"), type},
            {QStringLiteral("NAME"), QString()},
            {QStringLiteral("CONTENT"), QString()},
            {QStringLiteral("OPERATORID"), ConvoloManager::getInstance()->operatorId()},
        },
        outcome);
}

} // namespace

QUrl PushPageView::qmlSource() const {
    return QUrl(QStringLiteral("qrc:/qt/qml/Convolo/callout_views/PushPageViewPanel.qml"));
}

void PushPageView::setLinkURL(const QString &url) {
    // Setting an equal value emits nothing, which stops a field bound both ways from echoing its
    // own change.
    if (url == m_linkURL)
        return;
    m_linkURL = url;
    emit linkURLChanged();
}

void PushPageView::okBtnClickHandler() {
    ChatView *chat = activeChat();
    const QString address = m_linkURL.trimmed();
    if (busy() || !chat || address.isEmpty())
        return;
    // Closed once the server has it.
    sendToChat(chat, address, Constants::MSG_TYPE_PUSH_URL,
               busyUntilAnswered(ActionFaults::pushFailed()));
}

void PushPageView::cancelBtnClickHandler() {
    closeHost();
}

QUrl SendLinkView::qmlSource() const {
    return QUrl(QStringLiteral("qrc:/qt/qml/Convolo/callout_views/SendLinkViewPanel.qml"));
}

void SendLinkView::setLinkDesc(const QString &text) {
    if (text == m_linkDesc)
        return;
    m_linkDesc = text;
    emit linkDescChanged();
}

void SendLinkView::setLinkURL(const QString &url) {
    if (url == m_linkURL)
        return;
    m_linkURL = url;
    emit linkURLChanged();
}

// Static and free of panel state, so the same two strings give the same message wherever it is
// called.
QString SendLinkView::buildMessage(const QString &url, const QString &desc) {
    return QStringLiteral("<a href=\"") + url + QStringLiteral("\" target=\"blank\">") + desc +
           QStringLiteral("</a>");
}

void SendLinkView::okBtnClickHandler() {
    ChatView *chat = activeChat();
    if (busy() || !chat)
        return;
    const QString message = buildMessage(m_linkURL, m_linkDesc).trimmed();
    if (message.isEmpty())
        return;
    sendToChat(chat, message, Constants::MSG_TYPE_SEND_LINK,
               busyUntilAnswered(ActionFaults::linkFailed()));
}

void SendLinkView::cancelBtnClickHandler() {
    closeHost();
}
