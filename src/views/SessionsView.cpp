#include "SessionsView.h"

// Placeholder screen until its own work lands.
SessionsView::SessionsView(QObject *parent)
    : View(parent) {}

QUrl SessionsView::qmlSource() const {
    return QUrl(QStringLiteral("qrc:/qt/qml/Convolo/views/SessionsViewPage.qml"));
}
