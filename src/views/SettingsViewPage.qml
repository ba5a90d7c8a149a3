import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Convolo

// Two tabs, each its own screen; the window's title bar carries the tab's title.
Page {
    id: page
    required property SettingsView controller
    // Announced by its title.
    Accessible.role: Accessible.Pane
    Accessible.name: page.controller?.title ?? ""

    header: TabBar {
        id: tabBar
        objectName: "tabBar"
        currentIndex: page.controller.selectedIndex
        TabButton {
            id: refreshTabBtnControl
            Accessible.onPressAction: refreshTabBtnControl.clicked()
            objectName: "refreshTabBtn"
            //% "Refresh"
            text: qsTrId("SETTINGS_TAB_REFRESH")
            onClicked: page.controller.tabChangeHandler(0)
        }
        TabButton {
            id: alertTabBtnControl
            Accessible.onPressAction: alertTabBtnControl.clicked()
            objectName: "alertTabBtn"
            //% "Alerts"
            text: qsTrId("SETTINGS_TAB_ALERT")
            onClicked: page.controller.tabChangeHandler(1)
        }
    }

    StackLayout {
        anchors.fill: parent
        currentIndex: page.controller.selectedIndex
        SettingsRefreshViewPage {
            controller: page.controller.refreshView
        }
        SettingsCommonViewPage {
            controller: page.controller.commonView
        }
    }
}
