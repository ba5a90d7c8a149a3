pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Convolo

// The chat screen: the history, the message input and the four actions.
Page {
    id: page
    // May turn null while the page slides away after its screen was popped.
    required property ChatView controller

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 6

        Label {
            objectName: "languageLabel"
            Layout.fillWidth: true
            //% "Language: %1"
            text: qsTrId("CHAT_VISITOR_LANGUAGE").arg(page.controller?.language ?? "")
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: "#607d8b"
        }

        ListView {
            id: history
            objectName: "chatHistoryTxtArea"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: page.controller?.chatHistory ?? null
            // Follow the conversation unless the operator scrolled back to read.
            property bool followEnd: true
            onMovementEnded: followEnd = atYEnd
            onCountChanged: if (followEnd) toEnd.restart()
            Timer {
                id: toEnd
                interval: 0
                onTriggered: history.positionViewAtEnd()
            }
            ScrollBar.vertical: ScrollBar {}
            delegate: TextEdit {
                required property string line
                width: ListView.view.width
                text: line
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                readOnly: true
                selectByMouse: true
                font.pixelSize: 15
                bottomPadding: 4
            }
        }

        // The operator's lines on their way: sending, not sent (with Retry and Discard), sent.
        Repeater {
            model: page.controller?.outbox ?? null
            delegate: RowLayout {
                id: outboxLine
                required property int index
                required property string text
                required property int state
                objectName: "outboxLine"
                Layout.fillWidth: true
                readonly property bool failed: state === ChatOutbox.Failed
                Label {
                    objectName: "outboxText"
                    Layout.fillWidth: true
                    text: outboxLine.text
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Label {
                    objectName: "outboxState"
                    color: outboxLine.failed ? "#c62828" : "#607d8b"
                    text: outboxLine.failed
                          //% "Not sent"
                          ? qsTrId("CHAT_LINE_NOT_SENT")
                          : outboxLine.state === ChatOutbox.Sent
                            //% "Sent"
                            ? qsTrId("CHAT_LINE_SENT")
                            //% "Sending…"
                            : qsTrId("CHAT_LINE_SENDING")
                }
                Button {
                    objectName: "retryBtn"
                    visible: outboxLine.failed
                    flat: true
                    //% "Retry"
                    text: qsTrId("CHAT_LINE_RETRY")
                    onClicked: page.controller.outbox.retry(outboxLine.index)
                }
                Button {
                    objectName: "discardBtn"
                    visible: outboxLine.failed
                    flat: true
                    //% "Discard"
                    text: qsTrId("CHAT_LINE_DISCARD")
                    onClicked: page.controller.outbox.discard(outboxLine.index)
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            TextField {
                objectName: "chatToBeSentTxtInput"
                Accessible.name: qsTrId("CHAT_MESSAGE_PLACEHOLDER")
                Layout.fillWidth: true
                //% "Write a message"
                placeholderText: qsTrId("CHAT_MESSAGE_PLACEHOLDER")
                text: page.controller?.chatToBeSentText ?? ""
                onTextEdited: page.controller.chatToBeSentText = text
                Keys.onReleased: (event) => page.controller.chatToBeSentTxtInputKeyUpHandler(event.key)
            }
            ToolButton {
                objectName: "quickRepliesBtn"
                // A speech bubble: the saved replies.
                text: "\uF075"
                font.family: "FontAwesome"
                font.pixelSize: 20
                //% "Quick replies"
                Accessible.name: qsTrId("QUICK_REPLIES_TITLE")
                ToolTip.visible: hovered
                ToolTip.text: Accessible.name
                onClicked: page.controller.quickRepliesBtnClickHandler()
            }
            Button {
                objectName: "sendChatBtn"
                enabled: page.controller?.sendBtnEnableFlag ?? false
                //% "Send"
                text: qsTrId("BTN_TITLE_SEND")
                onClicked: page.controller.sendChatBtnClickHandler()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 4
            ToolButton {
                objectName: "pushBtn"
                Layout.fillWidth: true
                icon.source: page.controller?.icon("chat_session_push") ?? ""
                //% "Push a page"
                text: qsTrId("CHAT_PUSH")
                display: AbstractButton.TextUnderIcon
                onClicked: page.controller.pushBtnClickHandler()
            }
            ToolButton {
                objectName: "sendLinkBtn"
                Layout.fillWidth: true
                icon.source: page.controller?.icon("chat_session_send_link") ?? ""
                //% "Send a link"
                text: qsTrId("CHAT_SEND_LINK")
                display: AbstractButton.TextUnderIcon
                onClicked: page.controller.sendLinkBtnClickHandler()
            }
            ToolButton {
                objectName: "terminateChatBtn"
                Layout.fillWidth: true
                enabled: page.controller?.terminateChatBtnEnableFlag ?? false
                icon.source: page.controller?.icon("chat_session_kill") ?? ""
                //% "End chat"
                text: qsTrId("CHAT_TERMINATE")
                display: AbstractButton.TextUnderIcon
                onClicked: page.controller.terminateChatBtnClickHandler()
            }
            ToolButton {
                objectName: "closeChatBtn"
                Layout.fillWidth: true
                icon.source: page.controller?.icon("chat_session_close") ?? ""
                //% "Close"
                text: qsTrId("CHAT_CLOSE")
                display: AbstractButton.TextUnderIcon
                onClicked: page.controller.closeChatBtnClickHandler()
            }
        }
    }
}
