pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Convolo

// The saved replies, each with Edit and Delete, and the input that adds or changes one.
Page {
    id: page
    // The controller may go before the page does (while the page slides out).
    required property QuickRepliesView controller
    // Announced by its title.
    Accessible.role: Accessible.Pane
    Accessible.name: page.controller?.title ?? ""

    Binding {
        target: page.controller
        property: "title"
        //% "Quick replies"
        value: qsTrId("QUICK_REPLIES_TITLE")
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        BusyIndicator {
            objectName: "quickRepliesBusyIndicator"
            Layout.alignment: Qt.AlignHCenter
            running: page.controller?.replies.loading ?? false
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
            text: page.controller?.replies.problem ?? ""
        }
        Label {
            objectName: "noQuickRepliesLabel"
            Layout.fillWidth: true
            visible: (page.controller?.replies.count ?? 1) === 0
                     && !(page.controller?.replies.loading ?? true)
            wrapMode: Text.WordWrap
            //% "No saved replies yet. Write one below and touch Add."
            text: qsTrId("QUICK_REPLIES_EMPTY")
        }

        ListView {
            id: list
            objectName: "quickRepliesList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 4
            model: page.controller?.replies ?? null
            keyNavigationEnabled: true
            activeFocusOnTab: true
            Accessible.role: Accessible.List
            //% "Saved replies"
            Accessible.name: qsTrId("QUICK_REPLIES_LIST")

            delegate: Frame {
                id: row
                required property int index
                required property string replyText
                width: ListView.view.width

                RowLayout {
                    anchors.fill: parent
                    spacing: 4
                    Label {
                        Layout.fillWidth: true
                        text: row.replyText
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                        // The one being changed in the input.
                        font.bold: (page.controller?.editingRow ?? -1) === row.index
                    }
                    Button {
                        id: editQuickReplyBtnControl
                        Accessible.onPressAction: editQuickReplyBtnControl.clicked()
                        objectName: "editQuickReplyBtn"
                        flat: true
                        //% "Edit"
                        text: qsTrId("QUICK_REPLIES_EDIT")
                        //% "Edit reply: %1"
                        Accessible.name: qsTrId("QUICK_REPLIES_EDIT_NAMED").arg(row.replyText)
                        onClicked: {
                            page.controller.editBtnClickHandler(row.index)
                            input.forceActiveFocus()
                        }
                    }
                    Button {
                        id: deleteQuickReplyBtnControl
                        Accessible.onPressAction: deleteQuickReplyBtnControl.clicked()
                        objectName: "deleteQuickReplyBtn"
                        flat: true
                        //% "Delete"
                        text: qsTrId("QUICK_REPLIES_DELETE")
                        //% "Delete reply: %1"
                        Accessible.name: qsTrId("QUICK_REPLIES_DELETE_NAMED").arg(row.replyText)
                        onClicked: page.controller.deleteBtnClickHandler(row.index)
                    }
                }
            }
        }

        TextArea {
            id: input
            objectName: "quickReplyTxtInput"
            Layout.fillWidth: true
            Layout.minimumHeight: 72
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            //% "A reply you send often"
            placeholderText: qsTrId("QUICK_REPLIES_PLACEHOLDER")
            placeholderTextColor: ConvoloMobile.theme.placeholderText
            Accessible.name: placeholderText
            text: page.controller?.draftText ?? ""
            onTextChanged: if (page.controller) page.controller.draftText = text
            // Tab moves on; Ctrl+Enter stores.
            KeyNavigation.priority: KeyNavigation.BeforeItem
            KeyNavigation.tab: saveButton
            Keys.onPressed: event => {
                if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                        && (event.modifiers & Qt.ControlModifier)) {
                    page.controller.saveBtnClickHandler()
                    event.accepted = true
                } else if (event.key === Qt.Key_Escape && (page.controller?.editingRow ?? -1) >= 0) {
                    page.controller.cancelBtnClickHandler()
                    event.accepted = true
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            Button {
                id: cancelQuickReplyBtnControl
                Accessible.onPressAction: cancelQuickReplyBtnControl.clicked()
                objectName: "cancelQuickReplyBtn"
                visible: (page.controller?.editingRow ?? -1) >= 0
                //% "Cancel"
                text: qsTrId("BTN_TITLE_CANCEL")
                onClicked: page.controller.cancelBtnClickHandler()
            }
            Button {
                Accessible.onPressAction: saveButton.clicked()
                id: saveButton
                objectName: "saveQuickReplyBtn"
                highlighted: true
                // White on the darker teal: readable in both schemes.
                Material.accent: ConvoloMobile.theme.accentFill
                enabled: page.controller?.saveBtnEnableFlag ?? false
                text: (page.controller?.editingRow ?? -1) >= 0
                      //% "Save"
                      ? qsTrId("BTN_TITLE_SAVE")
                      //% "Add"
                      : qsTrId("QUICK_REPLIES_ADD")
                onClicked: page.controller.saveBtnClickHandler()
            }
        }
    }
}
