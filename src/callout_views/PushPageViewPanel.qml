import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Convolo

// The address of a page to open in the visitor's browser.
Item {
    id: panel
    required property PushPageView controller
    Accessible.role: Accessible.Dialog
    Accessible.name: qsTrId("PUSH_PAGE_TITLE")
    objectName: "PushPageViewPanel"
    implicitWidth: 280
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 8

        Label {
            //% "Push a page"
            text: qsTrId("PUSH_PAGE_TITLE")
            font.bold: true
        }
        Label {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            //% "Address of the page to open for the visitor"
            text: qsTrId("PUSH_PAGE_URL")
        }
        TextField {
            // A finger-sized target.
            implicitHeight: Math.max(48, contentHeight + topPadding + bottomPadding)
            objectName: "linkURLTxtInput"
            Accessible.name: qsTrId("PUSH_PAGE_URL")
            Layout.fillWidth: true
            inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
            text: panel.controller.linkURL
            onTextEdited: panel.controller.linkURL = text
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
