pragma ComponentBehavior: Bound

import QtQuick
import Convolo

// The Waiting tab: chat requests to accept.
Item {
    id: page
    required property WaitingVisitorsView controller

    ListView {
        objectName: "waitingList"
        anchors.fill: parent
        clip: true
        reuseItems: true
        model: page.controller?.list ?? null
        currentIndex: page.controller?.selectedRow ?? -1
        delegate: WaitingVisitorsRow {
            listView: page.controller
        }
    }
}
