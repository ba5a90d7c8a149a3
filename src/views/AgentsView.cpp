#include "AgentsView.h"

// Placeholder screen until its own work lands.
AgentsView::AgentsView(QObject *parent)
    : View(parent) {}

QUrl AgentsView::qmlSource() const {
    return QUrl(QStringLiteral("qrc:/qt/qml/Convolo/views/AgentsViewPage.qml"));
}
