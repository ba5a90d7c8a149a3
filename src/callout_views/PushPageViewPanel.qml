import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Convolo

// The address of a page to open in the visitor's browser.
Item {
    id: panel
    required property PushPageView controller
    implicitWidth: 280
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 8

        Label {
            //% "Page address"
            text: qsTrId("CHAT_PUSH_PAGE_URL_CAPTION")
        }
        TextField {
            objectName: "linkURLTxtInput"
            Layout.fillWidth: true
            inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
            text: panel.controller.linkURL
            onTextEdited: panel.controller.linkURL = text
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Button {
                objectName: "cancelBtn"
                //% "Cancel"
                text: qsTrId("CHAT_PUSH_PAGE_CANCEL")
                onClicked: panel.controller.cancelBtnClickHandler()
            }
            Button {
                objectName: "okBtn"
                //% "Push"
                text: qsTrId("CHAT_PUSH_PAGE_OK")
                onClicked: panel.controller.okBtnClickHandler()
            }
        }
    }
}
