import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Convolo

// InformationView, SignInLaterView and AutoHideView: the host's text and, for two of them, Close.
Item {
    id: panel
    required property MessageViewBase controller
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
        Button {
            objectName: "closeBtn"
            Layout.alignment: Qt.AlignRight
            visible: panel.controller.hasCloseButton
            //% "Close"
            text: qsTrId("BTN_TITLE_CLOSE")
            onClicked: panel.controller.closeBtnClickHandler()
        }
    }
}
