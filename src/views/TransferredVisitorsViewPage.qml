pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Convolo

// The Transferred tab: chats other agents handed to this operator.
Item {
    id: page
    required property TransferredVisitorsView controller
    // Announced by its title.
    Accessible.role: Accessible.Pane
    // Its tab's caption: the list screens have no title of their own.
    Accessible.name: qsTrId("SESSIONS_TAB_TRANSFERRED")

    ListView {
        id: list
        objectName: "transferredVisitorsList"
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
        objectName: "noTransferredChatsLabel"
        anchors.centerIn: parent
        width: parent.width - 48
        visible: list.count === 0
        //% "No chats were transferred to you."
        text: qsTrId("SESSIONS_EMPTY_TRANSFERRED")
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: ConvoloMobile.theme.secondaryText
    }
}
