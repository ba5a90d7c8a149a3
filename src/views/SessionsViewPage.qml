pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Convolo

// The sessions screen: three tabs, each showing the one list screen of its own stack.
Page {
    id: page
    required property SessionsView controller

    header: TabBar {
        id: tabs
        objectName: "tabbedViewNavigator"
        currentIndex: page.controller.selectedIndex
        onCurrentIndexChanged: page.controller.selectedIndex = currentIndex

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
        currentIndex: page.controller.selectedIndex

        Repeater {
            model: [page.controller.onlineStack, page.controller.waitingStack,
                page.controller.transferredStack]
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
