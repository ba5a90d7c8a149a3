pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Convolo

// The visitors on the site, one row each, following every tracking reply.
Page {
    id: page
    required property VisitorsView controller

    Binding {
        target: page.controller
        property: "title"
        //% "Visitors on the site"
        value: qsTrId("VISITORS_TITLE")
    }

    ListView {
        id: list
        objectName: "visitorsList"
        anchors.fill: parent
        clip: true
        model: page.controller.visitorsList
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
        //% "No visitors on the site right now"
        text: qsTrId("VISITORS_EMPTY_LIST")
        opacity: 0.6
    }
}
