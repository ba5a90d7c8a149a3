#include "ChatView.h"

#include "CustomCallout.h"
#include "QuickReplyPickerView.h"

// The saved replies of the chat screen.

void ChatView::quickRepliesBtnClickHandler() {
    auto *host = new CustomCallout;
    host->setFirstViewClass<QuickReplyPickerView>();
    host->setChatView(this);
    host->openOverActiveScreen(false);
}

void ChatView::insertQuickReply(const QString &text) {
    const QString reply = text.trimmed();
    if (reply.isEmpty())
        return;
    // After what the operator has already written, a blank between.
    QString input = m_chatToBeSentText;
    if (!input.isEmpty() && !input.at(input.size() - 1).isSpace())
        input += QLatin1Char(' ');
    setChatToBeSentText(input + reply);
    setSendBtnEnableFlag(!m_chatToBeSentText.trimmed().isEmpty());
}
