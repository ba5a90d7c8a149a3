import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Convolo

// A row of the Waiting or the Transferred list: the visitor and Accept (busy once pressed).
ItemDelegate {
    id: rowItem
    required property int index
    required property var entry
    required property SessionsListView listView

    objectName: "waitingRow_" + index
    width: ListView.view ? ListView.view.width : implicitWidth
    highlighted: ListView.isCurrentItem
    onClicked: renderer.select()

    WaitingVisitorsListItemRenderer {
        id: renderer
        listView: rowItem.listView
        row: rowItem.index
        entry: rowItem.entry
    }

    contentItem: RowLayout {
        spacing: 8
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
