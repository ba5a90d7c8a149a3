import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Convolo

// The private message form: the text goes out as typed.
Item {
    id: panel
    required property SendMessagePageView controller
    Accessible.role: Accessible.Dialog
    Accessible.name: qsTrId("SEND_MESSAGE_CAPTION")
    implicitWidth: 300
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 8

        Label {
            objectName: "captionLabel"
            //% "Message to the visitor"
            text: qsTrId("SEND_MESSAGE_CAPTION")
            font.bold: true
        }
        TextArea {
            objectName: "messageTextArea"
            Accessible.name: qsTrId("SEND_MESSAGE_CAPTION")
            Layout.fillWidth: true
            Layout.preferredHeight: 120
            text: panel.controller.message
            onTextChanged: panel.controller.message = text
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            focus: true
            // Tab moves on to the buttons instead of writing a tab.
            KeyNavigation.priority: KeyNavigation.BeforeItem
            KeyNavigation.tab: cancelButton
        }
        Label {
            objectName: "failureText"
            Layout.fillWidth: true
            visible: text !== ""
            text: panel.controller.failureText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ConvoloMobile.theme.errorText
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Button {
                Accessible.onPressAction: cancelButton.clicked()
                id: cancelButton
                objectName: "cancelBtn"
                //% "Cancel"
                text: qsTrId("BTN_TITLE_CANCEL")
                flat: true
                onClicked: panel.controller.cancelBtnClickHandler()
            }
            Button {
                id: sendBtnControl
                Accessible.onPressAction: sendBtnControl.clicked()
                objectName: "sendBtn"
                enabled: !panel.controller.busy
                //% "Send"
                text: qsTrId("BTN_TITLE_SEND")
                highlighted: true
                // White on the darker teal: readable in both schemes.
                Material.accent: ConvoloMobile.theme.accentFill
                onClicked: panel.controller.sendBtnClickHandler()
            }
        }
    }
}
