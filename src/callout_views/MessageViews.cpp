/*
 * Copies the message text from the host callout when a panel is created and closes that host on
 * Close; the sign-in variant then re-enables the sign-in screen.
 */
#include "MessageViews.h"

#include "ConvoloMobile.h"
#include "CustomCallout.h"
#include "SignInView.h"

QUrl MessageViewBase::qmlSource() const {
    return QUrl(QStringLiteral("qrc:/qt/qml/Convolo/callout_views/MessagePanel.qml"));
}

void MessageViewBase::viewCreated() {
    // The text property is CONSTANT, so no signal follows this assignment. Without a host the text
    // stays empty.
    if (CustomCallout *host = callout())
        m_text = host->errorText();
}

void MessageViewBase::closeBtnClickHandler() {
    if (CustomCallout *host = callout())
        host->close();
}

void SignInLaterView::closeBtnClickHandler() {
    MessageViewBase::closeBtnClickHandler();
    // Only the sign-in screen's controls come back; any other active screen is left alone.
    if (auto *signIn = qobject_cast<SignInView *>(ConvoloMobile::instance()->activeView()))
        signIn->setAllControlsEnableDisableFlag(true);
}
