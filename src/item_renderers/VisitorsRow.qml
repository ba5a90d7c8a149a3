import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Convolo

// One visitor: caption, times and the two buttons above, state and page title below. A touch
// anywhere on the row, its buttons included, selects it first.
Rectangle {
    id: visitorRow
    required property int index
    required property int revision
    required property VisitorsView view

    objectName: "visitorRow"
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

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 2

        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            Label {
                objectName: "captionLabel"
                text: "#" + renderer.caption
                textFormat: Text.PlainText
                font.bold: true
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Label {
                objectName: "timeOnSiteAndPageLabel"
                Layout.fillWidth: true
                text: renderer.timeOnSiteAndPageLabel
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 12
                opacity: 0.7
            }
            CustomButtonSkinRow {
                objectName: "inviteBtn"
                text: renderer.inviteBtnLabel
                chromeColor: Material.color(Material.Teal)
                onClicked: {
                    visitorRow.view.visitorsListChangeHandler(visitorRow.index)
                    visitorRow.view.inviteChatBtnClickHandler()
                }
            }
            CustomButtonSkinRow {
                objectName: "sendMessageBtn"
                text: renderer.sendMessageBtnLabel
                chromeColor: Material.color(Material.BlueGrey)
                onClicked: {
                    visitorRow.view.visitorsListChangeHandler(visitorRow.index)
                    visitorRow.view.sendMessageBtnClickHandler()
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            Label {
                objectName: "activityLabel"
                text: renderer.activityLabel
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: "#00796B"
            }
            Label {
                objectName: "urlLabel"
                Layout.fillWidth: true
                text: renderer.urlLabel
                textFormat: Text.PlainText
                font.pixelSize: 12
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
}
