import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Convolo

// The drop-down of the status menu button: the five presence statuses, each with its picture.
Menu {
    id: menu
    objectName: "agentStatusMenu"

    // Flat: a solid panel with a border, no shadow.
    background: Rectangle {
        implicitWidth: 200
        color: menu.Material.dialogColor
        radius: 2
        border.width: 1
        border.color: menu.Material.dividerColor
    }

    component StatusItem: MenuItem {
        id: statusItem
        Accessible.onPressAction: statusItem.clicked()
        icon.color: "transparent"
        icon.width: 24
        icon.height: 24
    }

    Connections {
        target: ConvoloMobile
        function onAgentStatusMenuCloseRequested() {
            menu.close()
        }
    }

    StatusItem {
        objectName: "onlineBtn"
        //% "Online"
        text: qsTrId("STATUS_ONLINE")
        icon.source: ConvoloMobile.onlinePicture
        onTriggered: ConvoloMobile.onlineBtnClickHandler()
    }
    StatusItem {
        objectName: "offlineBtn"
        //% "Offline"
        text: qsTrId("STATUS_OFFLINE")
        icon.source: ConvoloMobile.offlinePicture
        onTriggered: ConvoloMobile.offlineBtnClickHandler()
    }
    StatusItem {
        objectName: "invisibleBtn"
        //% "Invisible"
        text: qsTrId("STATUS_INVISIBLE")
        icon.source: ConvoloMobile.invisiblePicture
        onTriggered: ConvoloMobile.invisibleBtnClickHandler()
    }
    StatusItem {
        objectName: "awayBtn"
        //% "Away"
        text: qsTrId("STATUS_AWAY")
        icon.source: ConvoloMobile.awayPicture
        onTriggered: ConvoloMobile.awayBtnClickHandler()
    }
    StatusItem {
        objectName: "brbBtn"
        //% "Come back soon"
        text: qsTrId("STATUS_BRB")
        icon.source: ConvoloMobile.brbPicture
        onTriggered: ConvoloMobile.brbBtnClickHandler()
    }
}
