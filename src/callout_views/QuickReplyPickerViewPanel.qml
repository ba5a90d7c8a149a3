pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Convolo

// The saved replies, one button each; the one touched goes into the chat's input.
Item {
    id: panel
    required property QuickReplyPickerView controller
    Accessible.role: Accessible.Dialog
    Accessible.name: qsTrId("QUICK_REPLIES_TITLE")
    implicitWidth: 300
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 8

        Label {
            Layout.fillWidth: true
            //% "Quick replies"
            text: qsTrId("QUICK_REPLIES_TITLE")
            font.bold: true
        }
        BusyIndicator {
            objectName: "quickRepliesBusyIndicator"
            Layout.alignment: Qt.AlignHCenter
            running: panel.controller?.replies.loading ?? false
            visible: running
            //% "Reading your saved replies"
            Accessible.name: qsTrId("QUICK_REPLIES_LOADING")
        }
        Label {
            objectName: "quickRepliesProblemLabel"
            Layout.fillWidth: true
            visible: text !== ""
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            text: panel.controller?.replies.problem ?? ""
        }
        Label {
            objectName: "noQuickRepliesLabel"
            Layout.fillWidth: true
            visible: (panel.controller?.replies.count ?? 1) === 0
                     && !(panel.controller?.replies.loading ?? true)
            wrapMode: Text.WordWrap
            //% "No saved replies yet. Add them under Settings, Alerts."
            text: qsTrId("QUICK_REPLIES_NONE_IN_CHAT")
        }
        ListView {
            id: list
            objectName: "quickReplyPickerList"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentHeight, 320)
            clip: true
            spacing: 2
            model: panel.controller?.replies ?? null
            ScrollIndicator.vertical: ScrollIndicator {}
            delegate: ItemDelegate {
                Accessible.onPressAction: reply.clicked()
                id: reply
                required property int index
                required property string replyText
                objectName: "quickReplyBtn"
                // Reached with Tab like any button; Enter puts the reply in.
                focusPolicy: Qt.StrongFocus
                width: ListView.view.width
                text: reply.replyText
                Accessible.name: reply.replyText
                contentItem: Label {
                    text: reply.replyText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                }
                onClicked: panel.controller.replyBtnClickHandler(reply.index)
            }
        }
        Button {
            id: closeBtnControl
            Accessible.onPressAction: closeBtnControl.clicked()
            objectName: "closeBtn"
            Layout.alignment: Qt.AlignRight
            //% "Close"
            text: qsTrId("BTN_TITLE_CLOSE")
            onClicked: panel.controller.closeBtnClickHandler()
        }
    }
}
