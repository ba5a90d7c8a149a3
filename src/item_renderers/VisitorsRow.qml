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
    // The row in the visitors list (the shown row while the list is narrowed by the filter).
    readonly property int listRow: view && view.shownVisitors ? view.listRow(index) : index

    objectName: "visitorRow"
    visible: !pooled
    ListView.onPooled: pooled = true
    ListView.onReused: pooled = false
    implicitHeight: column.implicitHeight + 8
    color: view && listRow === view.selectedRow ? ConvoloMobile.theme.selected
                                       : (index % 2 ? ConvoloMobile.theme.surfaceAlt : ConvoloMobile.theme.surface)

    VisitorsListItemRenderer {
        id: renderer
        // Its screen may be gone while the page fades out.
        list: visitorRow.view ? visitorRow.view.visitorsList : null
        row: visitorRow.listRow
        revision: visitorRow.revision
    }

    // Read as one row: whose it is, the page and the state; its buttons say whose they are.
    readonly property string visitorName: "#" + renderer.caption
    Accessible.role: Accessible.ListItem
    Accessible.name: visitorName + ": " + renderer.urlLabel + ", " + renderer.activityLabel
    Accessible.selectable: true
    Accessible.selected: view !== null && listRow === view.selectedRow
    Accessible.onPressAction: visitorRow.view.visitorsListChangeHandler(visitorRow.listRow)

    MouseArea {
        anchors.fill: parent
        onClicked: visitorRow.view.visitorsListChangeHandler(visitorRow.listRow)
    }

    // Two lines laid out by hand, as a row layout would: the page title as the main line with
    // the clocks beside it; the state chip, the visitor's id and the buttons below.
    // (Layouts cost every new row in a long list far more than these few bindings.)
    Item {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 12
        anchors.rightMargin: 8
        implicitHeight: firstLine.height + secondLine.height

        Item {
            id: firstLine
            width: parent.width
            height: Math.max(url.implicitHeight, clocks.implicitHeight) + 4

            Label {
                id: url
                objectName: "urlLabel"
                width: Math.max(0, clocks.x - 8)
                y: Math.round((parent.height - height) / 2)
                text: renderer.urlLabel
                textFormat: Text.PlainText
                font.bold: true
                elide: Text.ElideRight
                maximumLineCount: 1
                color: ConvoloMobile.theme.text
            }
            Label {
                id: clocks
                objectName: "timeOnSiteAndPageLabel"
                x: parent.width - width
                y: Math.round((parent.height - height) / 2)
                text: renderer.timeOnSiteAndPageLabel
                textFormat: Text.PlainText
                maximumLineCount: 1
                font.pixelSize: caption.font.pixelSize
                color: ConvoloMobile.theme.secondaryText
            }
        }
        Item {
            id: secondLine
            y: firstLine.height
            width: parent.width
            // At a large text size on a narrow screen the buttons go under the state and id
            // rather than squeeze the id away.
            readonly property bool stacked: width - chip.width - inviteBtn.implicitWidth
                                            - sendMessageBtn.implicitWidth - 20
                                            < Math.min(caption.implicitWidth, caption.font.pixelSize * 4)
            readonly property real labelsHeight: Math.max(chip.height, caption.implicitHeight)
            readonly property real buttonsHeight: Math.max(inviteBtn.implicitHeight,
                                                           sendMessageBtn.implicitHeight)
            height: stacked ? labelsHeight + buttonsHeight : Math.max(labelsHeight, buttonsHeight)

            Rectangle {
                id: chip
                objectName: "stateChip"
                visible: renderer.activityLabel !== ""
                y: Math.round(((secondLine.stacked ? secondLine.labelsHeight : parent.height) - height) / 2)
                width: visible ? activity.implicitWidth + 16 : 0
                height: activity.implicitHeight + 6
                radius: height / 2
                color: ConvoloMobile.theme.stateChip(renderer.stateKey, ConvoloMobile.theme.dark)
                Label {
                    id: activity
                    objectName: "activityLabel"
                    anchors.centerIn: parent
                    text: renderer.activityLabel
                    textFormat: Text.PlainText
                    font.pixelSize: caption.font.pixelSize
                    color: ConvoloMobile.theme.text
                }
            }
            Label {
                id: caption
                objectName: "captionLabel"
                x: chip.width + (chip.visible ? 8 : 0)
                width: Math.max(0, (secondLine.stacked ? parent.width : inviteBtn.x - 6) - x)
                y: Math.round(((secondLine.stacked ? secondLine.labelsHeight : parent.height) - height) / 2)
                text: visitorRow.visitorName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: ConvoloMobile.theme.captionFontSize
                color: ConvoloMobile.theme.secondaryText
            }
            CustomButtonSkinRow {
                id: inviteBtn
                objectName: "inviteBtn"
                x: sendMessageBtn.x - 6 - width
                y: secondLine.stacked ? secondLine.labelsHeight
                                      : Math.round((parent.height - height) / 2)
                text: renderer.inviteBtnLabel
                Accessible.description: visitorRow.visitorName
                chromeColor: ConvoloMobile.theme.rowButton
                onClicked: {
                    visitorRow.view.visitorsListChangeHandler(visitorRow.listRow)
                    visitorRow.view.inviteChatBtnClickHandler()
                }
            }
            CustomButtonSkinRow {
                id: sendMessageBtn
                objectName: "sendMessageBtn"
                x: parent.width - width
                y: secondLine.stacked ? secondLine.labelsHeight
                                      : Math.round((parent.height - height) / 2)
                text: renderer.sendMessageBtnLabel
                Accessible.description: visitorRow.visitorName
                chromeColor: ConvoloMobile.theme.rowButtonAlt
                onClicked: {
                    visitorRow.view.visitorsListChangeHandler(visitorRow.listRow)
                    visitorRow.view.sendMessageBtnClickHandler()
                }
            }
        }
    }
}
