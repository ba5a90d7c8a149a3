pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Convolo

// The window's title bar: back, the screen's title, the new-message and status pictures, the
// status menu.
ToolBar {
    objectName: "actionBar"
    // Flat: a solid fill, no shadow.
    Material.elevation: 0
    Material.background: ConvoloMobile.theme.primary
    Material.foreground: ConvoloMobile.theme.onPrimary
    RowLayout {
        anchors.fill: parent
        spacing: 4
        ToolButton {
            id: backBtnControl
            Accessible.onPressAction: backBtnControl.clicked()
            objectName: "backBtn"
            //% "Back"
            Accessible.name: qsTrId("BTN_TITLE_BACK")
            text: "\u2039"
            font.pixelSize: ConvoloMobile.theme.fontSize * 2
            visible: ConvoloMobile.backButtonShown && ConvoloMobile.screenStack.depth > 1
            onClicked: ConvoloMobile.backBtnClickHandler()
        }
        Label {
            objectName: "titleLabel"
            Layout.fillWidth: true
            Layout.leftMargin: 8
            text: ConvoloMobile.activeView ? ConvoloMobile.activeView.title : ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: ConvoloMobile.theme.titleFontSize
        }
        // The checks fail but the loss is not confirmed: the operator knows why nothing moves.
        Label {
            objectName: "serverNotAnsweringLabel"
            visible: ConvoloMobile.serverNotAnswering && ConvoloMobile.agentStatusBtnVisibilityFlag
            //% "Server not answering"
            text: qsTrId("SERVER_NOT_ANSWERING")
            color: Material.color(Material.Orange)
            font.pixelSize: ConvoloMobile.theme.captionFontSize
        }
        Image {
            objectName: "newMsgArrivedImg"
            //% "New messages"
            Accessible.name: qsTrId("NEW_MSG_ARRIVED_ICON")
            visible: ConvoloMobile.newMsgArrivedIconVisibilityFlag
            source: ConvoloMobile.newMsgArrivedIcon
            sourceSize.height: 24
            Layout.preferredHeight: 24
            Layout.preferredWidth: 24
            fillMode: Image.PreserveAspectFit
        }
        Image {
            objectName: "agentStatusImg"
            visible: String(ConvoloMobile.agentStatusABIcon) !== ""
            source: ConvoloMobile.agentStatusABIcon
            sourceSize.height: 24
            Layout.preferredHeight: 24
            Layout.preferredWidth: 24
            fillMode: Image.PreserveAspectFit
        }
        ToolButton {
            Accessible.onPressAction: statusMenuButton.clicked()
            id: statusMenuButton
            objectName: "agentStatusCallOutBtn"
            //% "Change status"
            Accessible.name: qsTrId("STATUS_MENU_TITLE")
            visible: ConvoloMobile.agentStatusBtnVisibilityFlag
            text: "\u25BE"
            font.pixelSize: ConvoloMobile.theme.headingFontSize
            onClicked: statusMenu.open()
            StatusMenu {
                id: statusMenu
                y: statusMenuButton.height
            }
        }
    }
}
