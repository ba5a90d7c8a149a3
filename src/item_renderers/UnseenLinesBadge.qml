import QtQuick
import QtQuick.Controls
import Convolo

// A small round count (lines not seen yet), sized by its text.
Rectangle {
    id: badge
    required property int count

    implicitHeight: countLabel.implicitHeight + 4
    implicitWidth: Math.max(implicitHeight, countLabel.implicitWidth + 10)
    radius: height / 2
    color: ConvoloMobile.theme.badge
    Accessible.ignored: true

    Label {
        id: countLabel
        objectName: "unseenLinesLabel"
        anchors.centerIn: parent
        text: badge.count > 99 ? "99+" : String(badge.count)
        textFormat: Text.PlainText
        color: ConvoloMobile.theme.onBadge
        font.pixelSize: ConvoloMobile.theme.smallFontSize
        font.bold: true
    }
}
