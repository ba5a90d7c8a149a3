#include "SendMessagePageView.h"

#include "ActionFaults.h"
#include "ConvoloMobile.h"
#include "CustomCallout.h"
#include "Utility.h"
#include "VisitorsView.h"

SendMessagePageView::SendMessagePageView(QObject *parent)
    : ActionPanel(parent) {}

QUrl SendMessagePageView::qmlSource() const {
    return QUrl(QStringLiteral("qrc:/qt/qml/Convolo/callout_views/SendMessagePageViewPanel.qml"));
}

void SendMessagePageView::setMessage(const QString &message) {
    if (message == m_message)
        return;
    m_message = message;
    emit messageChanged();
}

void SendMessagePageView::sendBtnClickHandler() {
    if (busy() || m_message.trimmed().isEmpty())
        return;
    // The visitors screen may have been replaced meanwhile (a sign-out, a lost network).
    auto *visitors = qobject_cast<VisitorsView *>(ConvoloMobile::instance()->activeView());
    if (!visitors || visitors->selectedVisitorNode().isNull())
        return;
    FormFields fields = visitors->visitorRequestFields(QStringLiteral("pmessage"));
    fields.append({QStringLiteral("PMESSAGE"), m_message});
    Utility::sendMessageToThisUserRequest(fields, busyUntilAnswered(ActionFaults::messageFailed()));
}

void SendMessagePageView::cancelBtnClickHandler() {
    closeHost();
}
