#include "MessageViews.h"

#include "ConvoloMobile.h"
#include "CustomCallout.h"

QUrl MessageViewBase::qmlSource() const {
    return QUrl(QStringLiteral("qrc:/qt/qml/Convolo/callout_views/MessagePanel.qml"));
}

void MessageViewBase::viewCreated() {
    if (CustomCallout *host = callout())
        m_text = host->errorText();
}

void MessageViewBase::closeBtnClickHandler() {
    if (CustomCallout *host = callout())
        host->close();
}

void SignInLaterView::closeBtnClickHandler() {
    MessageViewBase::closeBtnClickHandler();
    if (View *active = ConvoloMobile::instance()->activeView()) {
        // Only the sign-in screen has the property; any other screen is left alone.
        if (active->metaObject()->indexOfProperty("allControlsEnableDisableFlag") >= 0 &&
            QByteArray(active->metaObject()->className()) == "SignInView")
            active->setProperty("allControlsEnableDisableFlag", true);
    }
}
