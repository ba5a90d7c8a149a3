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

    header: TabBar {
        id: tabs
        objectName: "tabbedViewNavigator"
        currentIndex: page.controller?.selectedIndex ?? 0
        onCurrentIndexChanged: if (page.controller) page.controller.selectedIndex = currentIndex

        TabButton {
            objectName: "onlineTabBtn"
            //% "In progress"
            text: qsTrId("SESSIONS_TAB_ONLINE")
        }
        TabButton {
            objectName: "waitingTabBtn"
            //% "Waiting"
            text: qsTrId("SESSIONS_TAB_WAITING")
        }
        TabButton {
            objectName: "transferredTabBtn"
            //% "Transferred"
            text: qsTrId("SESSIONS_TAB_TRANSFERRED")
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
