#include "SettingsView.h"

// Placeholder screen until its own work lands.
SettingsView::SettingsView(QObject *parent)
    : View(parent) {}

QUrl SettingsView::qmlSource() const {
    return QUrl(QStringLiteral("qrc:/qt/qml/Convolo/views/SettingsViewPage.qml"));
}
