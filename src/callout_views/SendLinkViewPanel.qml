import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Convolo

// A link for the visitor: the address and the text it shows.
Item {
    id: panel
    required property SendLinkView controller
    Accessible.role: Accessible.Dialog
    Accessible.name: qsTrId("SEND_LINK_TITLE")
    objectName: "SendLinkViewPanel"
    implicitWidth: 280
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 8

        Label {
            //% "Send a link"
            text: qsTrId("SEND_LINK_TITLE")
            font.bold: true
        }
        Label {
            //% "Link address"
            text: qsTrId("SEND_LINK_URL")
        }
        TextField {
            // A finger-sized target.
            implicitHeight: Math.max(48, contentHeight + topPadding + bottomPadding)
            objectName: "linkURLTxtInput"
            Accessible.name: qsTrId("SEND_LINK_URL")
            Layout.fillWidth: true
            inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
            text: panel.controller.linkURL
            onTextEdited: panel.controller.linkURL = text
        }
        Label {
            //% "Link text"
            text: qsTrId("SEND_LINK_DESC")
        }
        TextField {
            // A finger-sized target.
            implicitHeight: Math.max(48, contentHeight + topPadding + bottomPadding)
            objectName: "linkDescTxtInput"
            Accessible.name: qsTrId("SEND_LINK_DESC")
            Layout.fillWidth: true
            text: panel.controller.linkDesc
            onTextEdited: panel.controller.linkDesc = text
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
                id: cancelBtnControl
                Accessible.onPressAction: cancelBtnControl.clicked()
                objectName: "cancelBtn"
                //% "Cancel"
                text: qsTrId("BTN_TITLE_CANCEL")
                onClicked: panel.controller.cancelBtnClickHandler()
            }
            Button {
                id: okBtnControl
                Accessible.onPressAction: okBtnControl.clicked()
                objectName: "okBtn"
                enabled: !panel.controller.busy
                //% "OK"
                text: qsTrId("BTN_TITLE_OK")
                onClicked: panel.controller.okBtnClickHandler()
            }
        }
    }
}
