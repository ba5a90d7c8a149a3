pragma ComponentBehavior: Bound

import QtQuick
import Convolo

// The Transferred tab: chats other agents handed to this operator.
Item {
    id: page
    required property TransferredVisitorsView controller

    ListView {
        objectName: "transferredVisitorsList"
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
