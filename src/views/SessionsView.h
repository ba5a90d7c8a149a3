#pragma once

#include "View.h"

class SessionsView : public View {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Pushed from C++")

public:
    explicit SessionsView(QObject *parent = nullptr);
    QUrl qmlSource() const override;
};
