#pragma once

#include "View.h"

// The home screen of a signed-in operator: five buttons push the other screens, one exits.
class DashboardView : public View {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Pushed from C++")

public:
    explicit DashboardView(QObject *parent = nullptr);
    QUrl qmlSource() const override;

    // A button's picture (visitors, agents, sessions, settings, about_us, exit) for the device
    // density.
    Q_INVOKABLE QUrl picture(const QString &name) const;

    Q_INVOKABLE void visitorsBtnClickHandler();
    Q_INVOKABLE void agentsBtnClickHandler();
    Q_INVOKABLE void sessionsBtnClickHandler();
    Q_INVOKABLE void settingsBtnClickHandler();
    Q_INVOKABLE void aboutUsBtnClickHandler();
    // Goes Offline; the application ends when the Offline reply arrives.
    Q_INVOKABLE void exitBtnClickHandler();

protected:
    void viewCreated() override;

private:
    void retitle();
};
