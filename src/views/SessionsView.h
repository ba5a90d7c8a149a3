#pragma once

#include "View.h"

#include "XmlEntry.h"

class ScreenStack;
class XMLList;
class SessionsListView;
Q_MOC_INCLUDE("ScreenStack.h")
Q_MOC_INCLUDE("SessionsViewLists.h")

// The sessions screen: three tabs (Online, Waiting, Transferred), each a screen stack of its own
// holding one list screen.
class SessionsView : public View {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Pushed from C++")
    // The tabbed control's selected tab: 0 Online, 1 Waiting, 2 Transferred.
    Q_PROPERTY(
        int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(ScreenStack *onlineStack READ onlineStack CONSTANT)
    Q_PROPERTY(ScreenStack *waitingStack READ waitingStack CONSTANT)
    Q_PROPERTY(ScreenStack *transferredStack READ transferredStack CONSTANT)

public:
    enum Tab { OnlineTab = 0, WaitingTab = 1, TransferredTab = 2 };
    Q_ENUM(Tab)

    explicit SessionsView(QObject *parent = nullptr);
    QUrl qmlSource() const override;

    int selectedIndex() const { return m_selectedIndex; }
    // The tab-change notice: a new tab sets the title; the Online tab refreshes the lists.
    void setSelectedIndex(int index);

    ScreenStack *onlineStack() const { return m_tabs[OnlineTab]; }
    ScreenStack *waitingStack() const { return m_tabs[WaitingTab]; }
    ScreenStack *transferredStack() const { return m_tabs[TransferredTab]; }
    ScreenStack *tabStack(int index) const;
    // The active screen of the selected tab's stack.
    View *selectedTabActiveView() const;

    Q_INVOKABLE void backBtnClickHandler();

signals:
    void selectedIndexChanged();

protected:
    void viewCreated() override;
    void viewActivated() override;

private:
    void updateTitle();
    ScreenStack *m_tabs[3];
    int m_selectedIndex = OnlineTab;
};
