import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Convolo

// A link for the visitor: the address and the text it shows.
Item {
    id: panel
    required property SendLinkView controller
    implicitWidth: 280
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 8

        Label {
            //% "Link address"
            text: qsTrId("CHAT_SEND_LINK_URL_CAPTION")
        }
        TextField {
            objectName: "linkURLTxtInput"
            Layout.fillWidth: true
            inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
            text: panel.controller.linkURL
            onTextEdited: panel.controller.linkURL = text
        }
        Label {
            //% "Link text"
            text: qsTrId("CHAT_SEND_LINK_DESC_CAPTION")
        }
        TextField {
            objectName: "linkDescTxtInput"
            Layout.fillWidth: true
            text: panel.controller.linkDesc
            onTextEdited: panel.controller.linkDesc = text
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Button {
                objectName: "cancelBtn"
                //% "Cancel"
                text: qsTrId("CHAT_SEND_LINK_CANCEL")
                onClicked: panel.controller.cancelBtnClickHandler()
            }
            Button {
                objectName: "okBtn"
                //% "Send"
                text: qsTrId("CHAT_SEND_LINK_OK")
                onClicked: panel.controller.okBtnClickHandler()
            }
        }
    }
}
