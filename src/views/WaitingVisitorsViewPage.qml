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
        // No rows made ahead beyond the screen: each poll that ends or adds a chat above them
        // would move those too; rows scrolled into sight come from the reuse pool.
        cacheBuffer: 0
        model: page.controller?.list ?? null
        currentIndex: page.controller?.selectedRow ?? -1
        delegate: WaitingVisitorsRow {
            listView: page.controller
        }
    }
}
