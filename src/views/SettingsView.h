#pragma once

#include "View.h"

class ScreenStack;
class SettingsRefreshView;
class SettingsCommonView;
Q_MOC_INCLUDE("ScreenStack.h")
Q_MOC_INCLUDE("SettingsRefreshView.h")
Q_MOC_INCLUDE("SettingsCommonView.h")

// The settings that act while the console runs, in two tabs: the poll intervals (refresh) and
// language, sounds and screen light (alert). Each tab is a screen stack of its own; the settings
// screen's title bar serves both.
class SettingsView : public View {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Pushed from C++")
    Q_PROPERTY(ScreenStack *refreshTab READ refreshTab CONSTANT)
    Q_PROPERTY(ScreenStack *alertTab READ alertTab CONSTANT)
    Q_PROPERTY(SettingsRefreshView *refreshView READ refreshView CONSTANT)
    Q_PROPERTY(SettingsCommonView *commonView READ commonView CONSTANT)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)

public:
    explicit SettingsView(QObject *parent = nullptr);
    QUrl qmlSource() const override;

    ScreenStack *refreshTab() const { return m_refreshTab; }
    ScreenStack *alertTab() const { return m_alertTab; }
    SettingsRefreshView *refreshView() const;
    SettingsCommonView *commonView() const;
    int selectedIndex() const { return m_selectedIndex; }

    // The operator chose a tab: 0 refresh, 1 alert. The title follows.
    Q_INVOKABLE void tabChangeHandler(int index);
    Q_INVOKABLE void backBtnClickHandler();

signals:
    void selectedIndexChanged();

protected:
    void viewCreated() override;

private:
    ScreenStack *m_refreshTab;
    ScreenStack *m_alertTab;
    int m_selectedIndex = 0;
};
