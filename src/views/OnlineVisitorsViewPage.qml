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
        model: page.controller?.list ?? null
        currentIndex: page.controller?.selectedRow ?? -1
        delegate: OnlineVisitorsRow {
            listView: page.controller
        }
    }
}
