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
    Accessible.role: Accessible.Dialog
    Accessible.name: panel.controller.text

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 12

        // Read-only text, read out as the message itself.
        Label {
            objectName: "errorTextArea"
            Layout.fillWidth: true
            text: panel.controller.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ConvoloMobile.theme.text
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Accessible.readOnly: true
        }
        Button {
            id: closeBtnControl
            Accessible.onPressAction: closeBtnControl.clicked()
            objectName: "closeBtn"
            Layout.alignment: Qt.AlignRight
            visible: panel.controller.hasCloseButton
            //% "Close"
            text: qsTrId("BTN_TITLE_CLOSE")
            onClicked: panel.controller.closeBtnClickHandler()
        }
    }
}
