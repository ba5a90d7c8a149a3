#include "AboutView.h"

// Placeholder screen until its own work lands.
AboutView::AboutView(QObject *parent)
    : View(parent) {}

QUrl AboutView::qmlSource() const {
    return QUrl(QStringLiteral("qrc:/qt/qml/Convolo/views/AboutViewPage.qml"));
}
