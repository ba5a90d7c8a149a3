#pragma once

#include "View.h"

class SettingsView : public View {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Pushed from C++")

public:
    explicit SettingsView(QObject *parent = nullptr);
    QUrl qmlSource() const override;
};
