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

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 12

        TextArea {
            objectName: "errorTextArea"
            Layout.fillWidth: true
            text: panel.controller.errorText
            textFormat: TextEdit.PlainText
            readOnly: true
            wrapMode: TextEdit.Wrap
            background: null
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Button {
                objectName: "noBtn"
                //% "No"
                text: qsTrId("BTN_TITLE_NO")
                onClicked: panel.controller.noBtnClickHandler()
            }
            Button {
                objectName: "yesBtn"
                //% "Yes"
                text: qsTrId("BTN_TITLE_YES")
                onClicked: panel.controller.yesBtnClickHandler()
            }
        }
    }
}
