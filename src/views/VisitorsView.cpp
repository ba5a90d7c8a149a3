#include "VisitorsView.h"

// Placeholder screen until its own work lands.
VisitorsView::VisitorsView(QObject *parent)
    : View(parent) {}

QUrl VisitorsView::qmlSource() const {
    return QUrl(QStringLiteral("qrc:/qt/qml/Convolo/views/VisitorsViewPage.qml"));
}
