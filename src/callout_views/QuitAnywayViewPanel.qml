import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Convolo

// Exit could not sign out: stay signed in, or quit all the same.
Item {
    id: panel
    required property QuitAnywayView controller
    objectName: "QuitAnywayViewPanel"
    implicitWidth: 280
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 12

        TextArea {
            objectName: "errorTextArea"
            Layout.fillWidth: true
            text: panel.controller.text
            textFormat: TextEdit.PlainText
            readOnly: true
            wrapMode: TextEdit.Wrap
            background: null
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Button {
                objectName: "cancelBtn"
                //% "Stay"
                text: qsTrId("BTN_TITLE_STAY")
                onClicked: panel.controller.cancelBtnClickHandler()
            }
            Button {
                objectName: "quitAnywayBtn"
                //% "Quit anyway"
                text: qsTrId("BTN_TITLE_QUIT_ANYWAY")
                onClicked: panel.controller.quitBtnClickHandler()
            }
        }
    }
}
