/*
 * Shows the host callout's text as a question; Yes ends the chat of the host's chat screen and
 * closes the panel, No just closes it.
 */
#include "TerminateChatConfirmationView.h"

#include "ChatView.h"
#include "CustomCallout.h"

#include <QPointer>

QUrl TerminateChatConfirmationView::qmlSource() const {
    return QUrl(
        QStringLiteral("qrc:/qt/qml/Convolo/callout_views/TerminateChatConfirmationViewPanel.qml"));
}

void TerminateChatConfirmationView::viewCreated() {
    if (CustomCallout *host = callout()) {
        m_errorText = host->errorText();
        // Tells bindings that were evaluated before the text arrived to read it again.
        emit errorTextChanged();
    }
}

void TerminateChatConfirmationView::yesBtnClickHandler() {
    // A guarded pointer, since ending the chat may take the host with it; it is tested again
    // before closing.
    const QPointer<CustomCallout> host = callout();
    if (!host)
        return;
    if (auto *chat = qobject_cast<ChatView *>(host->chatView()))
        chat->terminateChat();
    if (host)
        host->close();
}

void TerminateChatConfirmationView::noBtnClickHandler() {
    if (CustomCallout *host = callout())
        host->close();
}
