pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Convolo

// Choose the agent to hand the chat to; busy until the transfer is answered.
Item {
    id: panel
    required property TransferView controller
    Accessible.role: Accessible.Dialog
    Accessible.name: qsTrId("TRANSFER_TITLE")
    objectName: "TransferViewPanel"
    implicitWidth: 280
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                //% "Transfer chat"
                text: qsTrId("TRANSFER_TITLE")
                font.bold: true
            }
            BusyIndicator {
                objectName: "busyIndicator"
                visible: panel.controller.busyIndicatorVisible
                running: visible
                Layout.preferredHeight: 28
                Layout.preferredWidth: 28
            }
        }
        Label {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            //% "Choose the agent who takes over this chat"
            text: qsTrId("TRANSFER_CAPTION")
        }
        ListView {
            objectName: "onlineAgentsSpinnerList"
            Layout.fillWidth: true
            Layout.preferredHeight: 200
            clip: true
            model: panel.controller.agents
            currentIndex: panel.controller.selectedAgentRow
            ScrollBar.vertical: ScrollBar {}
            delegate: ItemDelegate {
                Accessible.onPressAction: agentRow.clicked()
                id: agentRow
                required property int index
                required property string entryId
                required property string entryText
                objectName: "agentRow_" + index
                width: ListView.view.width
                highlighted: ListView.isCurrentItem
                text: panel.controller.agentLabel(entryId, entryText)
                // The operator's own entry shows no label; read out, it says whose it is.
                //% "You (%1)"
                Accessible.name: text !== "" ? text : qsTrId("TRANSFER_OWN_ENTRY").arg(entryText)
                // The label is plain text, whatever the server put in a name.
                contentItem: Label {
                    text: agentRow.text
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: panel.controller.selectAgent(agentRow.index)
            }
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
                //% "OK"
                text: qsTrId("BTN_TITLE_OK")
                onClicked: panel.controller.okBtnClickHandler()
            }
        }
    }
}
