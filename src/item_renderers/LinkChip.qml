import QtQuick
import QtQuick.Controls
import Convolo

// A pushed page or a sent link in a chat bubble: its text and address. It opens only when
// touched (or pressed through its accessible action), and only an http or https address.
ItemDelegate {
    id: chip
    required property ChatBubble bubble
    objectName: "bubbleLinkChip"
    enabled: chip.bubble.urlOpenable
    padding: 6
    hoverEnabled: false
    Accessible.name: chip.bubble.chipTitle + ": " + chip.bubble.url
    Accessible.onPressAction: chip.bubble.openRequested(chip.bubble.index)
    onClicked: chip.bubble.openRequested(chip.bubble.index)
    background: Rectangle {
        radius: 6
        color: chip.bubble.theme.surface
        border.width: 1
        border.color: chip.bubble.theme.divider
    }
    contentItem: Column {
        spacing: 1
        Label {
            width: parent.width
            text: chip.bubble.chipTitle
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.bold: true
            color: chip.bubble.theme.accentText
        }
        Label {
            width: parent.width
            text: chip.bubble.url
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            maximumLineCount: 1
            font.pixelSize: ConvoloMobile.theme.smallFontSize
            color: chip.bubble.theme.secondaryText
        }
    }
}
