pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Convolo

// The visitors on the site, one row each, following every tracking reply.
Page {
    id: page
    required property VisitorsView controller
    // Announced by its title.
    Accessible.role: Accessible.Pane
    Accessible.name: page.controller?.title ?? ""

    Binding {
        target: page.controller
        property: "title"
        //% "Visitors on the site"
        value: qsTrId("VISITORS_TITLE")
    }

    // Narrows the list by page title or id as the operator types; sends nothing.
    header: TextField {
        // A finger-sized target.
        implicitHeight: Math.max(48, contentHeight + topPadding + bottomPadding)
        objectName: "visitorsFilterInput"
        leftPadding: 16
        rightPadding: 16
        //% "Filter by page or visitor number"
        placeholderText: qsTrId("VISITORS_FILTER")
        placeholderTextColor: ConvoloMobile.theme.placeholderText
        Accessible.name: qsTrId("VISITORS_FILTER")
        inputMethodHints: Qt.ImhNoPredictiveText
        text: page.controller?.filterText ?? ""
        onTextEdited: page.controller.filterText = text
    }

    ListView {
        id: list
        objectName: "visitorsList"
        anchors.fill: parent
        clip: true
        model: page.controller ? (page.controller.shownVisitors ?? page.controller.visitorsList) : null
        reuseItems: true
        // No rows made ahead beyond the screen: a refresh that brings many visitors into sight
        // would make those too, at once; rows scrolled into sight come from the reuse pool.
        cacheBuffer: 0
        delegate: VisitorsRow {
            width: list.width
            view: page.controller
        }
        ScrollIndicator.vertical: ScrollIndicator {}
    }

    Label {
        objectName: "noVisitorsLabel"
        anchors.centerIn: parent
        visible: list.count === 0
        text: page.controller?.filterText
              //% "No visitor matches the filter"
              ? qsTrId("VISITORS_FILTER_EMPTY")
              //% "No visitors on the site right now"
              : qsTrId("VISITORS_EMPTY_LIST")
        width: parent.width - 48
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: ConvoloMobile.theme.secondaryText
    }
}
