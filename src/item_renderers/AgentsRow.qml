import QtQuick
import QtQuick.Controls

// An agent's display name; selecting it does nothing.
Rectangle {
    id: agentRow
    required property int index
    required property string entryText

    objectName: "agentRow"
    implicitHeight: nameLabel.implicitHeight + 24
    color: index % 2 ? "#FAFAFA" : "#FFFFFF"

    Label {
        id: nameLabel
        objectName: "agentNameLabel"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        text: agentRow.entryText
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
