#pragma once

#include "View.h"

class VisitorsView : public View {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Pushed from C++")

public:
    explicit VisitorsView(QObject *parent = nullptr);
    QUrl qmlSource() const override;
};
