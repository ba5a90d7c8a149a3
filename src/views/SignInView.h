#pragma once

#include "View.h"

// The first screen of every run, and the screen that sign-out and network loss return to.
class SignInView : public View {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Pushed from C++")
    Q_PROPERTY(bool allControlsEnableDisableFlag READ allControlsEnableDisableFlag WRITE
                   setAllControlsEnableDisableFlag NOTIFY allControlsEnableDisableFlagChanged)

public:
    explicit SignInView(QObject *parent = nullptr);
    QUrl qmlSource() const override;
    bool actionBarVisible() const override { return false; }

    bool allControlsEnableDisableFlag() const { return m_allControlsEnableDisableFlag; }
    void setAllControlsEnableDisableFlag(bool v);

    Q_INVOKABLE void signInBtnClickHandler();

signals:
    void allControlsEnableDisableFlagChanged();

protected:
    void viewCreated() override;

private:
    bool m_allControlsEnableDisableFlag = true;
};
