import QtQuick
import QtQuick.Controls
import Convolo

// The drop-down of the status menu button: the five presence statuses.
Menu {
    id: menu
    objectName: "agentStatusMenu"

    MenuItem {
        objectName: "onlineBtn"
        //% "Online"
        text: qsTrId("STATUS_ONLINE")
        icon.source: ConvoloMobile.onlinePicture
        onTriggered: ConvoloMobile.onlineBtnClickHandler()
    }
    MenuItem {
        objectName: "offlineBtn"
        //% "Offline"
        text: qsTrId("STATUS_OFFLINE")
        icon.source: ConvoloMobile.offlinePicture
        onTriggered: ConvoloMobile.offlineBtnClickHandler()
    }
    MenuItem {
        objectName: "invisibleBtn"
        //% "Invisible"
        text: qsTrId("STATUS_INVISIBLE")
        icon.source: ConvoloMobile.invisiblePicture
        onTriggered: ConvoloMobile.invisibleBtnClickHandler()
    }
    MenuItem {
        objectName: "awayBtn"
        //% "Away"
        text: qsTrId("STATUS_AWAY")
        icon.source: ConvoloMobile.awayPicture
        onTriggered: ConvoloMobile.awayBtnClickHandler()
    }
    MenuItem {
        objectName: "brbBtn"
        //% "Come back soon"
        text: qsTrId("STATUS_BRB")
        icon.source: ConvoloMobile.brbPicture
        onTriggered: ConvoloMobile.brbBtnClickHandler()
    }
}
