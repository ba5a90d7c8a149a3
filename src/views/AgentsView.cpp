/*
 * Shows the agents list held by ConvoloMobile: the view hands that same list to QML and keeps no
 * copy of its own.
 */
#include "AgentsView.h"

#include "ConvoloMobile.h"
#include "ScreenStack.h"

AgentsView::AgentsView(QObject *parent)
    : View(parent) {}

QUrl AgentsView::qmlSource() const {
    return QUrl(QStringLiteral("qrc:/qt/qml/Convolo/views/AgentsViewPage.qml"));
}

XMLList *AgentsView::agentsList() const {
    return ConvoloMobile::instance()->agentsXMLList();
}

void AgentsView::backBtnClickHandler() {
    if (stack() && stack()->activeView() == this)
        stack()->pop();
}
