import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Convolo

// One visitor: caption, times and the two buttons above, state and page title below. A touch
// anywhere on the row, its buttons included, selects it first.
Rectangle {
    id: visitorRow
    required property int index
    required property int revision
    required property VisitorsView view
    // A row resting in the list's pool is out of sight, and so out of Tab's reach and of the
    // accessibility tree, until the list takes it again.
    property bool pooled: false

    objectName: "visitorRow"
    visible: !pooled
    ListView.onPooled: pooled = true
    ListView.onReused: pooled = false
    implicitHeight: column.implicitHeight + 12
    color: index === view.selectedRow ? "#B2DFDB" : (index % 2 ? "#FAFAFA" : "#FFFFFF")

    VisitorsListItemRenderer {
        id: renderer
        list: visitorRow.view.visitorsList
        row: visitorRow.index
        revision: visitorRow.revision
    }

    MouseArea {
        anchors.fill: parent
        onClicked: visitorRow.view.visitorsListChangeHandler(visitorRow.index)
    }

    // Two lines laid out by hand, as a row layout would: each item at its implicit size and
    // centred on its line, the clocks and the page title taking what is left of the width.
    // (Layouts cost every new row in a long list far more than these few bindings.)
    Item {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        implicitHeight: firstLine.height + 2 + secondLine.height

        Item {
            id: firstLine
            width: parent.width
            height: Math.max(caption.implicitHeight, clocks.implicitHeight,
                             inviteBtn.implicitHeight, sendMessageBtn.implicitHeight)

            Label {
                id: caption
                objectName: "captionLabel"
                y: Math.round((parent.height - height) / 2)
                text: "#" + renderer.caption
                textFormat: Text.PlainText
                font.bold: true
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Label {
                id: clocks
                objectName: "timeOnSiteAndPageLabel"
                x: Math.ceil(caption.width) + 6
                width: Math.max(0, inviteBtn.x - 6 - x)
                y: Math.round((parent.height - height) / 2)
                text: renderer.timeOnSiteAndPageLabel
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 12
                opacity: 0.7
            }
            CustomButtonSkinRow {
                id: inviteBtn
                objectName: "inviteBtn"
                x: sendMessageBtn.x - 6 - width
                y: Math.round((parent.height - height) / 2)
                text: renderer.inviteBtnLabel
                chromeColor: Material.color(Material.Teal)
                onClicked: {
                    visitorRow.view.visitorsListChangeHandler(visitorRow.index)
                    visitorRow.view.inviteChatBtnClickHandler()
                }
            }
            CustomButtonSkinRow {
                id: sendMessageBtn
                objectName: "sendMessageBtn"
                x: parent.width - width
                y: Math.round((parent.height - height) / 2)
                text: renderer.sendMessageBtnLabel
                chromeColor: Material.color(Material.BlueGrey)
                onClicked: {
                    visitorRow.view.visitorsListChangeHandler(visitorRow.index)
                    visitorRow.view.sendMessageBtnClickHandler()
                }
            }
        }
        Item {
            id: secondLine
            y: firstLine.height + 2
            width: parent.width
            height: Math.max(activity.implicitHeight, url.implicitHeight)

            Label {
                id: activity
                objectName: "activityLabel"
                y: Math.round((parent.height - height) / 2)
                text: renderer.activityLabel
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: "#00796B"
            }
            Label {
                id: url
                objectName: "urlLabel"
                x: Math.ceil(activity.width) + 6
                width: Math.max(0, parent.width - x)
                y: Math.round((parent.height - height) / 2)
                text: renderer.urlLabel
                textFormat: Text.PlainText
                font.pixelSize: 12
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
}
