#pragma once

#include "View.h"

// Fixed information about the console: its name, version, what it is, and the font credits.
class AboutUsView : public View {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Pushed from C++")
    Q_PROPERTY(QUrl signInPicture READ signInPicture CONSTANT)
    Q_PROPERTY(QString version READ version CONSTANT)

public:
    explicit AboutUsView(QObject *parent = nullptr);
    QUrl qmlSource() const override;

    QUrl signInPicture() const;
    // The build's version.
    QString version() const;

    // Back to the screen beneath (the dashboard).
    Q_INVOKABLE void backBtnClickHandler();

protected:
    void viewCreated() override;

private:
    void retitle();
};
