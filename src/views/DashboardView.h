#pragma once

#include "View.h"

class DashboardView : public View {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Pushed from C++")

public:
    explicit DashboardView(QObject *parent = nullptr);
    QUrl qmlSource() const override;
};
