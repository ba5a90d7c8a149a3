pragma ComponentBehavior: Bound

import QtQuick
import Convolo

// The Online tab: chats in progress.
Item {
    id: page
    required property OnlineVisitorsView controller

    ListView {
        objectName: "onlineUsersList"
        anchors.fill: parent
        clip: true
        reuseItems: true
        // No rows made ahead beyond the screen: each poll that ends or adds a chat above them
        // would move those too; rows scrolled into sight come from the reuse pool.
        cacheBuffer: 0
        model: page.controller?.list ?? null
        currentIndex: page.controller?.selectedRow ?? -1
        delegate: OnlineVisitorsRow {
            listView: page.controller
        }
    }
}
