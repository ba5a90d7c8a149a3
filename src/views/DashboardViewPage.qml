import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Convolo

// Six buttons, each with its picture for the device density.
Page {
    id: page
    required property DashboardView controller
    // Announced by its title.
    Accessible.role: Accessible.Pane
    Accessible.name: page.controller?.title ?? ""

    // The controller may go before the page does (while the page fades out).
    function picture(name: string): url {
        return page.controller ? page.controller.picture(name) : ""
    }

    component DashboardButton: Button {
        id: dashboardButton
        Accessible.onPressAction: dashboardButton.clicked()
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumHeight: 96
        display: AbstractButton.TextUnderIcon
        flat: true
        icon.color: "transparent"
        icon.width: 48
        icon.height: 48
        font.pixelSize: Math.round(ConvoloMobile.theme.fontSize * 1.07)
    }

    GridLayout {
        anchors.fill: parent
        anchors.margins: 16
        enabled: page.controller !== null
        columns: page.width > page.height ? 3 : 2
        rowSpacing: 12
        columnSpacing: 12

        DashboardButton {
            objectName: "visitorsBtn"
            icon.source: page.picture("visitors")
            //% "Visitors"
            text: qsTrId("DASHBOARD_VISITORS")
            onClicked: page.controller.visitorsBtnClickHandler()
        }
        DashboardButton {
            objectName: "agentsBtn"
            icon.source: page.picture("agents")
            //% "Agents"
            text: qsTrId("DASHBOARD_AGENTS")
            onClicked: page.controller.agentsBtnClickHandler()
        }
        DashboardButton {
            objectName: "sessionsBtn"
            icon.source: page.picture("sessions")
            readonly property SessionCounts counts: ConvoloMobile.sessionCounts
            // What waits for the operator, at a glance.
            //% "Chats"
            text: qsTrId("DASHBOARD_SESSIONS")
                  + (counts.attentionCount > 0 ? " (" + counts.attentionCount + ")" : "")
            //% "Waiting: %1, transferred: %2, with new messages: %3"
            Accessible.description: qsTrId("DASHBOARD_SESSIONS_COUNTS")
                                    .arg(counts.waitingCount).arg(counts.transferredCount)
                                    .arg(counts.unseenCount)
            onClicked: page.controller.sessionsBtnClickHandler()
        }
        DashboardButton {
            objectName: "settingsBtn"
            icon.source: page.picture("settings")
            //% "Settings"
            text: qsTrId("DASHBOARD_SETTINGS")
            onClicked: page.controller.settingsBtnClickHandler()
        }
        DashboardButton {
            objectName: "aboutUsBtn"
            icon.source: page.picture("about_us")
            //% "About"
            text: qsTrId("DASHBOARD_ABOUT_US")
            onClicked: page.controller.aboutUsBtnClickHandler()
        }
        DashboardButton {
            objectName: "exitBtn"
            icon.source: page.picture("exit")
            //% "Exit"
            text: qsTrId("DASHBOARD_EXIT")
            onClicked: page.controller.exitBtnClickHandler()
        }
    }
}
