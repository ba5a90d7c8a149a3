/*
 * Offers the stored replies from a model of its own and passes the touched one to the chat screen
 * known to the host callout.
 */
#include "QuickReplyPickerView.h"

#include "ChatView.h"
#include "CustomCallout.h"

#include <QPointer>

// The model is a child of the view and is deleted with it.
QuickReplyPickerView::QuickReplyPickerView(QObject *parent)
    : View(parent)
    , m_replies(new QuickRepliesStore(this)) {}

QUrl QuickReplyPickerView::qmlSource() const {
    return QUrl(QStringLiteral("qrc:/qt/qml/Convolo/callout_views/QuickReplyPickerViewPanel.qml"));
}

void QuickReplyPickerView::replyBtnClickHandler(int row) {
    // Guarded because the host is used again after the call into the chat screen, which may have
    // destroyed it.
    const QPointer<CustomCallout> host = callout();
    if (!host)
        return;
    // A row out of range also gives an empty text, and the panel stays open.
    const QString text = m_replies->textAt(row);
    if (text.isEmpty())
        return;
    if (auto *chat = qobject_cast<ChatView *>(host->chatView()))
        chat->insertQuickReply(text);
    if (host)
        host->close();
}

void QuickReplyPickerView::closeBtnClickHandler() {
    if (CustomCallout *host = callout())
        host->close();
}
