pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Convolo

// The Online tab: chats in progress.
Item {
    id: page
    required property OnlineVisitorsView controller
    // Announced by its title.
    Accessible.role: Accessible.Pane
    // Its tab's caption: the list screens have no title of their own.
    Accessible.name: qsTrId("SESSIONS_TAB_ONLINE")

    ListView {
        id: list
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

    Label {
        objectName: "noOnlineChatsLabel"
        anchors.centerIn: parent
        width: parent.width - 48
        visible: list.count === 0
        //% "No chats in progress. Chats you accept appear here."
        text: qsTrId("SESSIONS_EMPTY_ONLINE")
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: ConvoloMobile.theme.secondaryText
    }
}
