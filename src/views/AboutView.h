/*
 * Declares a view that adds only its own QML page address.
 */
#pragma once

#include "View.h"

class AboutView : public View {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Pushed from C++")

public:
    explicit AboutView(QObject *parent = nullptr);
    QUrl qmlSource() const override;
};
