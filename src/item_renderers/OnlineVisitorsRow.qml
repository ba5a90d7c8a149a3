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
    // Read as the visitor's row; its buttons say whose they are.
    Accessible.name: renderer.label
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

    contentItem: RowLayout {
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
