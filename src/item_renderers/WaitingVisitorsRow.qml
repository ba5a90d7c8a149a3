import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Convolo

// A row of the Waiting or the Transferred list: the visitor and Accept (busy once pressed).
ItemDelegate {
    Accessible.onPressAction: rowItem.clicked()
    id: rowItem
    required property int index
    required property int revision
    required property SessionsListView listView
    // A row resting in the list's pool is out of sight, and so out of Tab's reach and of the
    // accessibility tree, until the list takes it again.
    property bool pooled: false

    objectName: "waitingRow"
    width: ListView.view ? ListView.view.width : implicitWidth
    visible: !pooled
    highlighted: ListView.isCurrentItem
    onClicked: renderer.select()
    // Read as the visitor's row; its buttons say whose they are.
    Accessible.name: renderer.label
    ListView.onPooled: {
        pooled = true
        renderer.reset()
    }
    ListView.onReused: pooled = false

    WaitingVisitorsListItemRenderer {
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
        CustomButtonSkinRow {
            objectName: "acceptBtn"
            Accessible.description: renderer.label
            visible: renderer.acceptBtnVisible
            text: renderer.acceptBtnLabel
            onClicked: renderer.acceptBtnClickHandler()
        }
        BusyIndicator {
            objectName: "busyIndicator"
            visible: renderer.busyIndicatorVisible
            running: visible
            Layout.preferredHeight: 32
            Layout.preferredWidth: 32
        }
    }
}
