import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Convolo

// A row of the Online list: the visitor, the new-message marker, Chat and Transfer.
ItemDelegate {
    Accessible.onPressAction: rowItem.clicked()
    id: rowItem
    required property int index
    required property int revision
    required property SessionsListView listView
    // A row resting in the list's pool is out of sight, and so out of Tab's reach and of the
    // accessibility tree, until the list takes it again.
    property bool pooled: false

    objectName: "onlineRow"
    width: ListView.view ? ListView.view.width : implicitWidth
    visible: !pooled
    highlighted: ListView.isCurrentItem
    onClicked: renderer.select()
    // Read as the visitor's row, with the lines not seen yet; its buttons say whose they are.
    Accessible.name: renderer.unseenLines === 1
                     //% "%1, 1 new message"
                     ? qsTrId("SESSION_ROW_ONE_NEW_LINE").arg(renderer.label)
                     : renderer.unseenLines > 1
                       //% "%1, %2 new messages"
                       ? qsTrId("SESSION_ROW_NEW_LINES").arg(renderer.label).arg(renderer.unseenLines)
                       : renderer.label
    ListView.onPooled: pooled = true
    ListView.onReused: pooled = false

    OnlineVisitorsListItemRenderer {
        id: renderer
        listView: rowItem.listView
        row: rowItem.index
        revision: rowItem.revision
        // Out of sight (its tab hidden, or pooled): the texts wait until the row is shown.
        shown: rowItem.visible
    }

    // At a large text size on a narrow screen the buttons go under the name rather than squeeze
    // it away.
    FontMetrics {
        id: buttonMetrics
        font.family: "RobotoBold"
        font.bold: true
        font.pixelSize: rowItem.font.pixelSize
    }
    readonly property real buttonsWidth: buttonMetrics.advanceWidth(renderer.chatBtnLabel)
                                         + buttonMetrics.advanceWidth(renderer.transferVisitorBtnLabel)
                                         + 4 * 16 + 12
    readonly property bool stacked: availableWidth - buttonsWidth - ConvoloMobile.theme.fontSize * 2.6
                                    - 48 < rowItem.font.pixelSize * 4

    contentItem: GridLayout {
        columns: rowItem.stacked ? 1 : 2
        columnSpacing: 12
        rowSpacing: 4
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            InitialAvatar {
                name: renderer.label
            }
            Label {
                objectName: "rowLabel"
                Layout.fillWidth: true
                text: renderer.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Image {
                objectName: "newMsgArrivedMsgImg"
                visible: renderer.newMsgArrivedMsgImgVisible
                source: renderer.newMsgArrivedMsgImgSource
                sourceSize.height: 24
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
                fillMode: Image.PreserveAspectFit
            }
            // How many lines came from the visitor or others since the chat was last on screen.
            UnseenLinesBadge {
                objectName: "unseenLinesBadge"
                visible: renderer.unseenLines > 0
                count: renderer.unseenLines
            }
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
            spacing: 12
            CustomButtonSkinRow {
                objectName: "chatBtn"
                Accessible.description: renderer.label
                text: renderer.chatBtnLabel
                onClicked: renderer.chatBtnClickHandler()
            }
            CustomButtonSkinRow {
                objectName: "transferVisitorBtn"
                Accessible.description: renderer.label
                text: renderer.transferVisitorBtnLabel
                onClicked: renderer.transferVisitorBtnClickHandler()
            }
        }
    }
}
