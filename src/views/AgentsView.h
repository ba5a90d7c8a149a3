#pragma once

#include "View.h"

class AgentsView : public View {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Pushed from C++")

public:
    explicit AgentsView(QObject *parent = nullptr);
    QUrl qmlSource() const override;
};
