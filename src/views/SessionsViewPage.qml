pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Convolo

// The sessions screen: three tabs, each showing the one list screen of its own stack.
Page {
    id: page
    // May turn null while the page slides away after its screen was popped.
    required property SessionsView controller
    // Announced by its title.
    Accessible.role: Accessible.Pane
    Accessible.name: page.controller?.title ?? ""

    // Each tab says how many of its chats ask for the operator: chats in progress with new
    // messages, waiting requests, transferred chats.
    readonly property SessionCounts counts: ConvoloMobile.sessionCounts
    // A tab whose caption, centred, would run under its count badge (a large text size) puts
    // the caption beside the badge instead, elided there.
    function badgeRoom(tab: TabButton, badge: Item): real {
        const room = badge.visible ? badge.width + 8 : 0
        // The bar shares its width out evenly (the tab's own width would loop through this).
        const width = tabs.width / Math.max(1, tabs.count)
        return tab.implicitContentWidth > width - 24 - 2 * room ? Math.max(12, room) : 12
    }

    function counted(caption: string, count: int): string {
        return count > 0 ? caption + " (" + count + ")" : caption
    }

    // A small round count in the tab's corner, shown while there is something to count.
    component CountBadge: Rectangle {
        required property int count
        visible: count > 0
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 4
        height: Math.max(18, countLabel.implicitHeight + 2)
        width: Math.max(height, countLabel.implicitWidth + 8)
        radius: height / 2
        color: ConvoloMobile.theme.badge
        Label {
            id: countLabel
            anchors.centerIn: parent
            text: parent.count
            color: ConvoloMobile.theme.onBadge
            font.pixelSize: ConvoloMobile.theme.smallFontSize
            font.bold: true
        }
    }

    header: TabBar {
        id: tabs
        objectName: "tabbedViewNavigator"
        currentIndex: page.controller?.selectedIndex ?? 0
        onCurrentIndexChanged: if (page.controller) page.controller.selectedIndex = currentIndex

        TabButton {
            id: onlineTabBtnControl
            Accessible.onPressAction: onlineTabBtnControl.checked = true
            objectName: "onlineTabBtn"
            rightPadding: page.badgeRoom(this, onlineBadge)
            //% "In progress"
            text: qsTrId("SESSIONS_TAB_ONLINE")
            Accessible.name: page.counted(text, page.counts.unseenCount)
            CountBadge {
                id: onlineBadge
                objectName: "onlineCountBadge"
                count: page.counts.unseenCount
            }
        }
        TabButton {
            id: waitingTabBtnControl
            Accessible.onPressAction: waitingTabBtnControl.checked = true
            objectName: "waitingTabBtn"
            rightPadding: page.badgeRoom(this, waitingBadge)
            //% "Waiting"
            text: qsTrId("SESSIONS_TAB_WAITING")
            Accessible.name: page.counted(text, page.counts.waitingCount)
            CountBadge {
                id: waitingBadge
                objectName: "waitingCountBadge"
                count: page.counts.waitingCount
            }
        }
        TabButton {
            id: transferredTabBtnControl
            Accessible.onPressAction: transferredTabBtnControl.checked = true
            objectName: "transferredTabBtn"
            rightPadding: page.badgeRoom(this, transferredBadge)
            //% "Transferred"
            text: qsTrId("SESSIONS_TAB_TRANSFERRED")
            Accessible.name: page.counted(text, page.counts.transferredCount)
            CountBadge {
                id: transferredBadge
                objectName: "transferredCountBadge"
                count: page.counts.transferredCount
            }
        }
    }

    StackLayout {
        anchors.fill: parent
        currentIndex: page.controller?.selectedIndex ?? 0

        Repeater {
            model: page.controller ? [page.controller.onlineStack, page.controller.waitingStack,
                page.controller.transferredStack] : []
            delegate: Loader {
                id: tab
                required property ScreenStack modelData
                Component.onCompleted: {
                    const view = modelData.activeView
                    if (view)
                        setSource(view.qmlSource, { controller: view })
                }
            }
        }
    }
}
