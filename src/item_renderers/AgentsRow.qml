import QtQuick
import QtQuick.Controls
import Convolo

// An agent's display name; selecting it does nothing.
Rectangle {
    id: agentRow
    required property int index
    required property string entryText

    objectName: "agentRow"
    implicitHeight: Math.max(48, nameLabel.implicitHeight + 24, avatar.implicitHeight + 12)
    color: index % 2 ? ConvoloMobile.theme.surfaceAlt : ConvoloMobile.theme.surface

    Accessible.role: Accessible.ListItem
    Accessible.name: agentRow.entryText

    InitialAvatar {
        id: avatar
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        name: agentRow.entryText
    }
    Label {
        id: nameLabel
        objectName: "agentNameLabel"
        anchors.left: avatar.right
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 12
        anchors.rightMargin: 16
        text: agentRow.entryText
        color: ConvoloMobile.theme.text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
