pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Convolo

// The chat screen: the history, the message input and the four actions.
Page {
    id: page
    // May turn null while the page slides away after its screen was popped.
    required property ChatView controller
    // Announced by its title.
    Accessible.role: Accessible.Pane
    Accessible.name: page.controller?.title ?? ""

    FontMetrics {
        id: actionMetrics
        font: pushBtnControl.font
    }
    readonly property bool actionsFit: {
        const captions = [pushBtnControl.text, sendLinkBtnControl.text, terminateChatBtnControl.text,
                          closeChatBtnControl.text]
        let widest = 0
        for (const caption of captions)
            widest = Math.max(widest, actionMetrics.advanceWidth(caption.toUpperCase()))
        return widest + pushBtnControl.leftPadding + pushBtnControl.rightPadding <= (width - 28) / 4
    }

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
            color: ConvoloMobile.theme.secondaryText
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ListView {
                id: history
                objectName: "chatHistoryTxtArea"
                anchors.fill: parent
                clip: true
                spacing: 2
                model: page.controller?.chatHistory ?? null
                // Bubbles scrolled away are taken again for the new lines: a long conversation
                // costs no new items per line.
                reuseItems: true
                //% "Conversation"
                Accessible.name: qsTrId("CHAT_HISTORY_NAME")
                Accessible.role: Accessible.List
                // Follow the conversation unless the operator scrolled back to read; what came
                // meanwhile waits behind the "new messages" button.
                property bool followEnd: true
                property bool unseen: false
                onMovementEnded: {
                    followEnd = atYEnd
                    if (followEnd)
                        unseen = false
                }
                onCountChanged: {
                    if (followEnd)
                        toEnd.restart()
                    else if (count > 0)
                        unseen = true
                }
                function jumpToEnd() {
                    followEnd = true
                    unseen = false
                    positionViewAtEnd()
                }
                Timer {
                    id: toEnd
                    interval: 0
                    onTriggered: history.positionViewAtEnd()
                }
                ScrollBar.vertical: ScrollBar {}
                delegate: ChatBubble {
                    width: ListView.view.width
                    onOpenRequested: (row) => page.controller.openLink(row)
                }
            }

            Button {
                objectName: "newMessagesBtn"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 8
                visible: history.unseen
                highlighted: true
                Material.accent: ConvoloMobile.theme.accentFill
                //% "New messages"
                text: qsTrId("CHAT_NEW_MESSAGES") + " \u2193"
                Accessible.name: qsTrId("CHAT_NEW_MESSAGES")
                Accessible.onPressAction: history.jumpToEnd()
                onClicked: history.jumpToEnd()
            }
        }

        // The operator's lines on their way, as the operator's own bubbles: sending, not sent
        // (marked, with Retry and Discard), sent (until the history has them).
        Repeater {
            model: page.controller?.outbox ?? null
            delegate: Item {
                id: outboxLine
                required property int index
                required property string text
                required property int state
                objectName: "outboxLine"
                Layout.fillWidth: true
                implicitHeight: outboxBubble.height
                readonly property bool failed: state === ChatOutbox.Failed
                readonly property string stateText: failed
                      //% "Not sent"
                      ? qsTrId("CHAT_LINE_NOT_SENT")
                      : state === ChatOutbox.Sent
                        //% "Sent"
                        ? qsTrId("CHAT_LINE_SENT")
                        //% "Sending…"
                        : qsTrId("CHAT_LINE_SENDING")
                Accessible.role: Accessible.StaticText
                Accessible.name: outboxLine.text + " (" + outboxLine.stateText + ")"

                Rectangle {
                    id: outboxBubble
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    width: Math.min(parent.width * 0.8,
                                    Math.max(outboxText.implicitWidth, outboxRow.implicitWidth) + 20)
                    height: outboxColumn.implicitHeight + 12
                    radius: 10
                    color: ConvoloMobile.theme.ownBubble
                    border.width: outboxLine.failed ? 2 : 0
                    border.color: ConvoloMobile.theme.errorText
                    opacity: outboxLine.state === ChatOutbox.Failed || outboxLine.state === ChatOutbox.Sent ? 1 : 0.85

                    Column {
                        id: outboxColumn
                        x: 10
                        y: 6
                        width: parent.width - 20
                        spacing: 2
                        Label {
                            id: outboxText
                            objectName: "outboxText"
                            width: parent.width
                            text: outboxLine.text
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            maximumLineCount: 6
                            elide: Text.ElideRight
                            color: ConvoloMobile.theme.text
                        }
                        Row {
                            id: outboxRow
                            anchors.right: parent.right
                            spacing: 4
                            Label {
                                objectName: "outboxState"
                                anchors.verticalCenter: parent.verticalCenter
                                color: outboxLine.failed ? ConvoloMobile.theme.errorText
                                                         : ConvoloMobile.theme.secondaryText
                                font.bold: outboxLine.failed
                                text: outboxLine.stateText
                            }
                            Button {
                                id: retryBtn
                                objectName: "retryBtn"
                                visible: outboxLine.failed
                                flat: true
                                //% "Retry"
                                text: qsTrId("CHAT_LINE_RETRY")
                                Accessible.description: outboxLine.text
                                Accessible.onPressAction: retryBtn.clicked()
                                onClicked: page.controller.outbox.retry(outboxLine.index)
                            }
                            Button {
                                id: discardBtn
                                objectName: "discardBtn"
                                visible: outboxLine.failed
                                flat: true
                                //% "Discard"
                                text: qsTrId("CHAT_LINE_DISCARD")
                                Accessible.description: outboxLine.text
                                Accessible.onPressAction: discardBtn.clicked()
                                onClicked: page.controller.outbox.discard(outboxLine.index)
                            }
                        }
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            ScrollView {
                Layout.fillWidth: true
                // Grows with the message up to about four lines, then scrolls.
                Layout.preferredHeight: Math.min(input.implicitHeight, input.font.pixelSize * 6 + 24)
                Layout.minimumHeight: 48
                TextArea {
                    id: input
                    objectName: "chatToBeSentTxtInput"
                    Accessible.name: qsTrId("CHAT_MESSAGE_PLACEHOLDER")
                    //% "Write a message"
                    placeholderText: qsTrId("CHAT_MESSAGE_PLACEHOLDER")
                    placeholderTextColor: ConvoloMobile.theme.placeholderText
                    wrapMode: TextArea.Wrap
                    textFormat: TextArea.PlainText
                    text: page.controller?.chatToBeSentText ?? ""
                    onTextChanged: if (page.controller) page.controller.chatToBeSentText = text
                    // Tab moves on to the next control, as in every other input.
                    Keys.onTabPressed: (event) => {
                        event.accepted = true
                        input.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                    }
                    Keys.onBacktabPressed: (event) => {
                        event.accepted = true
                        input.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                    }
                    // Enter sends; Shift+Enter breaks the line.
                    Keys.onPressed: (event) => {
                        if (page.controller && page.controller.chatToBeSentTxtInputKeyDownHandler(event.key, event.modifiers))
                            event.accepted = true
                    }
                    Keys.onReleased: (event) => page.controller.chatToBeSentTxtInputKeyUpHandler(event.key, event.modifiers)
                }
            }
            ToolButton {
                id: quickRepliesBtnControl
                Accessible.onPressAction: quickRepliesBtnControl.clicked()
                objectName: "quickRepliesBtn"
                // A speech bubble: the saved replies.
                text: "\uF075"
                font.family: "FontAwesome"
                font.pixelSize: Math.round(ConvoloMobile.theme.fontSize * 1.43)
                //% "Quick replies"
                Accessible.name: qsTrId("QUICK_REPLIES_TITLE")
                ToolTip.visible: hovered
                ToolTip.text: Accessible.name
                onClicked: page.controller.quickRepliesBtnClickHandler()
            }
            Button {
                id: sendChatBtnControl
                Accessible.onPressAction: sendChatBtnControl.clicked()
                objectName: "sendChatBtn"
                enabled: page.controller?.sendBtnEnableFlag ?? false
                //% "Send"
                text: qsTrId("BTN_TITLE_SEND")
                onClicked: page.controller.sendChatBtnClickHandler()
            }
        }

        // Four across, or two rows of two when the captions (a large text size) would not fit.
        GridLayout {
            Layout.fillWidth: true
            columns: page.actionsFit ? 4 : 2
            columnSpacing: 4
            rowSpacing: 0
            ToolButton {
                id: pushBtnControl
                Accessible.onPressAction: pushBtnControl.clicked()
                objectName: "pushBtn"
                Layout.fillWidth: true
                icon.source: page.controller?.icon("chat_session_push") ?? ""
                //% "Push a page"
                text: qsTrId("CHAT_PUSH")
                display: AbstractButton.TextUnderIcon
                onClicked: page.controller.pushBtnClickHandler()
            }
            ToolButton {
                id: sendLinkBtnControl
                Accessible.onPressAction: sendLinkBtnControl.clicked()
                objectName: "sendLinkBtn"
                Layout.fillWidth: true
                icon.source: page.controller?.icon("chat_session_send_link") ?? ""
                //% "Send a link"
                text: qsTrId("CHAT_SEND_LINK")
                display: AbstractButton.TextUnderIcon
                onClicked: page.controller.sendLinkBtnClickHandler()
            }
            ToolButton {
                id: terminateChatBtnControl
                Accessible.onPressAction: terminateChatBtnControl.clicked()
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
                id: closeChatBtnControl
                Accessible.onPressAction: closeChatBtnControl.clicked()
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
