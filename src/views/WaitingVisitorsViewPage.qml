pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Convolo

// The Waiting tab: chat requests to accept.
Item {
    id: page
    required property WaitingVisitorsView controller
    // Announced by its title.
    Accessible.role: Accessible.Pane
    // Its tab's caption: the list screens have no title of their own.
    Accessible.name: qsTrId("SESSIONS_TAB_WAITING")

    ListView {
        id: list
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

    Label {
        objectName: "noWaitingChatsLabel"
        anchors.centerIn: parent
        width: parent.width - 48
        visible: list.count === 0
        //% "No visitor is waiting for a chat."
        text: qsTrId("SESSIONS_EMPTY_WAITING")
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: ConvoloMobile.theme.secondaryText
    }
}
