import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Convolo

// Six buttons, each with its picture for the device density.
Page {
    id: page
    required property DashboardView controller

    component DashboardButton: Button {
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumHeight: 96
        display: AbstractButton.TextUnderIcon
        flat: true
        icon.color: "transparent"
        icon.width: 48
        icon.height: 48
        font.pixelSize: 15
    }

    GridLayout {
        anchors.fill: parent
        anchors.margins: 16
        columns: page.width > page.height ? 3 : 2
        rowSpacing: 12
        columnSpacing: 12

        DashboardButton {
            objectName: "visitorsBtn"
            icon.source: page.controller.picture("visitors")
            //% "Visitors"
            text: qsTrId("DASHBOARD_VISITORS")
            onClicked: page.controller.visitorsBtnClickHandler()
        }
        DashboardButton {
            objectName: "agentsBtn"
            icon.source: page.controller.picture("agents")
            //% "Agents"
            text: qsTrId("DASHBOARD_AGENTS")
            onClicked: page.controller.agentsBtnClickHandler()
        }
        DashboardButton {
            objectName: "sessionsBtn"
            icon.source: page.controller.picture("sessions")
            //% "Sessions"
            text: qsTrId("DASHBOARD_SESSIONS")
            onClicked: page.controller.sessionsBtnClickHandler()
        }
        DashboardButton {
            objectName: "settingsBtn"
            icon.source: page.controller.picture("settings")
            //% "Settings"
            text: qsTrId("DASHBOARD_SETTINGS")
            onClicked: page.controller.settingsBtnClickHandler()
        }
        DashboardButton {
            objectName: "aboutUsBtn"
            icon.source: page.controller.picture("about_us")
            //% "About"
            text: qsTrId("DASHBOARD_ABOUT_US")
            onClicked: page.controller.aboutUsBtnClickHandler()
        }
        DashboardButton {
            objectName: "exitBtn"
            icon.source: page.controller.picture("exit")
            //% "Exit"
            text: qsTrId("DASHBOARD_EXIT")
            onClicked: page.controller.exitBtnClickHandler()
        }
    }
}
