import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Convolo

// Yes ends the chat of the chat screen that opened the panel; No leaves it as it was.
Item {
    id: panel
    required property TerminateChatConfirmationView controller
    objectName: "TerminateChatConfirmationViewPanel"
    implicitWidth: 280
    implicitHeight: column.implicitHeight
    Accessible.role: Accessible.Dialog
    Accessible.name: panel.controller.errorText

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 12

        // Read-only text, read out as the question itself.
        Label {
            objectName: "errorTextArea"
            Layout.fillWidth: true
            text: panel.controller.errorText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ConvoloMobile.theme.text
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Accessible.readOnly: true
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Button {
                id: noBtnControl
                Accessible.onPressAction: noBtnControl.clicked()
                objectName: "noBtn"
                //% "No"
                text: qsTrId("BTN_TITLE_NO")
                onClicked: panel.controller.noBtnClickHandler()
            }
            Button {
                id: yesBtnControl
                Accessible.onPressAction: yesBtnControl.clicked()
                objectName: "yesBtn"
                //% "Yes"
                text: qsTrId("BTN_TITLE_YES")
                onClicked: panel.controller.yesBtnClickHandler()
            }
        }
    }
}
