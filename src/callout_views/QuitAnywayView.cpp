#include "QuitAnywayView.h"

#include "ConvoloMobile.h"
#include "CustomCallout.h"

QUrl QuitAnywayView::qmlSource() const {
    return QUrl(QStringLiteral("qrc:/qt/qml/Convolo/callout_views/QuitAnywayViewPanel.qml"));
}

void QuitAnywayView::viewCreated() {
    if (CustomCallout *host = callout()) {
        m_text = host->errorText();
        emit textChanged();
    }
}

void QuitAnywayView::quitBtnClickHandler() {
    ConvoloMobile::instance()->quitAnyway();
}

void QuitAnywayView::cancelBtnClickHandler() {
    ConvoloMobile::instance()->setIsClickedOnExitBtn(false);
    if (CustomCallout *host = callout())
        host->close();
}
