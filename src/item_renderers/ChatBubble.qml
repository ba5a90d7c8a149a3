import QtQuick
import Convolo

// One message of the chat history: the visitor's on the left, the operator's own on the right,
// anyone else's (a colleague, the system) on the left in a quieter colour and marked; the
// sender's name over the first message of a run; the time it arrived; a pushed page or a link
// as a chip that opens only when touched.
Item {
    id: bubble
    required property int index
    required property string sender
    required property string body
    required property int kind
    required property string url
    required property bool urlOpenable
    required property int side
    required property bool firstOfRun
    required property string time
    required property string accessibleText

    signal openRequested(int row)

    readonly property Theme theme: ConvoloMobile.theme
    readonly property bool own: side === ChatViewHistory.Own
    readonly property bool other: side === ChatViewHistory.Other
    //% "Page pushed to the visitor"
    readonly property string chipTitle: kind === ChatViewHistory.PushedPage ? qsTrId("CHAT_PUSHED_PAGE_CHIP") : body
    readonly property real maxBubbleWidth: Math.max(120, width * 0.8)

    objectName: "chatBubble"
    // A bubble resting in the list's pool is out of sight, and so out of the accessibility
    // tree, until the list takes it again for another message.
    property bool pooled: false
    visible: !pooled
    ListView.onPooled: pooled = true
    ListView.onReused: pooled = false
    implicitHeight: column.implicitHeight + (firstOfRun ? 6 : 0)
    Accessible.role: Accessible.StaticText
    Accessible.name: accessibleText
    Accessible.readOnly: true

    Column {
        id: column
        y: bubble.firstOfRun ? 6 : 0
        x: bubble.own ? bubble.width - width - 8 : 8
        width: Math.min(bubble.maxBubbleWidth,
                        Math.max(senderLabel.implicitWidth, frame.implicitWidth))
        spacing: 2

        Text {
            id: senderLabel
            objectName: "bubbleSender"
            visible: bubble.firstOfRun
            width: parent.width
            horizontalAlignment: bubble.own ? Text.AlignRight : Text.AlignLeft
            //% "%1 (not the visitor)"
            text: bubble.other ? qsTrId("CHAT_OTHER_SENDER").arg(bubble.sender) : bubble.sender
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: bubble.theme.fontSize
            font.bold: !bubble.other
            font.italic: bubble.other
            color: bubble.theme.secondaryText
        }

        Rectangle {
            id: frame
            objectName: "bubbleFrame"
            width: parent.width
            implicitWidth: Math.min(bubble.maxBubbleWidth,
                                    Math.max(bubble.kind === ChatViewHistory.Text ? bodyText.implicitWidth : 220,
                                             timeLabel.implicitWidth) + 20)
            implicitHeight: content.implicitHeight + 12
            height: implicitHeight
            radius: 10
            color: bubble.own ? bubble.theme.ownBubble
                              : bubble.other ? bubble.theme.otherBubble : bubble.theme.visitorBubble
            border.width: bubble.other ? 1 : 0
            border.color: bubble.theme.divider

            Column {
                id: content
                x: 10
                y: 6
                width: parent.width - 20
                spacing: 2

                TextEdit {
                    id: bodyText
                    objectName: "bubbleBody"
                    visible: bubble.kind === ChatViewHistory.Text
                    width: parent.width
                    text: visible ? bubble.body : ""
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    readOnly: true
                    selectByMouse: true
                    color: bubble.theme.text
                    selectionColor: bubble.theme.selected
                    selectedTextColor: bubble.theme.text
                    font.pixelSize: bubble.theme.fontSize
                    font.italic: bubble.other
                }

                // A pushed page or a sent link: its text and address, opened only when touched.
                // Made only for such messages: a text message costs no control.
                Loader {
                    width: parent.width
                    active: bubble.kind !== ChatViewHistory.Text
                    visible: active
                    Component.onCompleted: setSource(Qt.resolvedUrl("LinkChip.qml"), { bubble: bubble })
                }

                Text {
                    id: timeLabel
                    objectName: "bubbleTime"
                    width: parent.width
                    horizontalAlignment: Text.AlignRight
                    text: bubble.time
                    textFormat: Text.PlainText
                    font.pixelSize: bubble.theme.smallFontSize
                    color: bubble.theme.secondaryText
                }
            }
        }
    }
}
