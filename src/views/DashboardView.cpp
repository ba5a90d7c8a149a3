#include "DashboardView.h"

// Placeholder screen until its own work lands.
DashboardView::DashboardView(QObject *parent)
    : View(parent) {}

QUrl DashboardView::qmlSource() const {
    return QUrl(QStringLiteral("qrc:/qt/qml/Convolo/views/DashboardViewPage.qml"));
}
