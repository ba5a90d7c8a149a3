pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQml
import Convolo

// The one window: the shared title bar, the screen stack's mirror, the open panels, the splash.
ApplicationWindow {
    id: window
    width: 400
    height: 720
    visible: true
    // The status and what waits for the operator, at a glance.
    title: ConvoloMobile.sessionCounts.windowTitle
    // Follows the desktop's colour scheme.
    Material.theme: ConvoloMobile.appearance.dark ? Material.Dark : Material.Light
    Material.accent: Material.Teal
    Material.primary: Material.BlueGrey

    readonly property View activeView: ConvoloMobile.activeView
    // Where the panels show: the window's overlay (a delegate outside the window cannot reach it).
    readonly property Item panelLayer: Overlay.overlay

    header: ToolBar {
        objectName: "actionBar"
        visible: window.activeView ? window.activeView.actionBarVisible : false
        // Flat: a solid fill, no shadow.
        Material.elevation: 0
        RowLayout {
            anchors.fill: parent
            spacing: 4
            ToolButton {
                objectName: "backBtn"
                //% "Back"
                Accessible.name: qsTrId("BTN_TITLE_BACK")
                text: "\u2039"
                font.pixelSize: 28
                visible: ConvoloMobile.backButtonShown && ConvoloMobile.screenStack.depth > 1
                onClicked: ConvoloMobile.backBtnClickHandler()
            }
            Label {
                objectName: "titleLabel"
                Layout.fillWidth: true
                Layout.leftMargin: 8
                text: window.activeView ? window.activeView.title : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 18
            }
            Image {
                objectName: "newMsgArrivedImg"
                //% "New messages"
                Accessible.name: qsTrId("NEW_MSG_ARRIVED_ICON")
                visible: ConvoloMobile.newMsgArrivedIconVisibilityFlag
                source: ConvoloMobile.newMsgArrivedIcon
                sourceSize.height: 24
                Layout.preferredHeight: 24
                Layout.preferredWidth: 24
                fillMode: Image.PreserveAspectFit
            }
            Image {
                objectName: "agentStatusImg"
                visible: String(ConvoloMobile.agentStatusABIcon) !== ""
                source: ConvoloMobile.agentStatusABIcon
                sourceSize.height: 24
                Layout.preferredHeight: 24
                Layout.preferredWidth: 24
                fillMode: Image.PreserveAspectFit
            }
            ToolButton {
                id: statusMenuButton
                objectName: "agentStatusCallOutBtn"
                //% "Change status"
                Accessible.name: qsTrId("STATUS_MENU_TITLE")
                visible: ConvoloMobile.agentStatusBtnVisibilityFlag
                text: "\u25BE"
                font.pixelSize: 22
                onClicked: statusMenu.open()
                StatusMenu {
                    id: statusMenu
                    y: statusMenuButton.height
                }
            }
        }
    }

    StackView {
        id: stackView
        objectName: "screenStackView"
        anchors.fill: parent

        replaceEnter: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 250 }
        }
        replaceExit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 250 }
        }
    }

    function operationFor(transition) {
        return transition === ScreenStack.CrossFade ? StackView.ReplaceTransition : StackView.Immediate
    }

    Connections {
        target: ConvoloMobile.screenStack
        function onPushed(view, transition) {
            stackView.push(view.qmlSource, { controller: view },
                           stackView.depth === 0 ? StackView.Immediate : StackView.PushTransition)
        }
        function onPopped(view) {
            stackView.pop()
        }
        function onReplaced(view, transition) {
            stackView.replace(view.qmlSource, { controller: view }, window.operationFor(transition))
        }
    }

    Component.onCompleted: {
        // Mirror what the C++ stack already holds.
        const views = ConvoloMobile.screenStack.depth
        if (views > 0 && stackView.depth === 0)
            stackView.push(ConvoloMobile.activeView.qmlSource, { controller: ConvoloMobile.activeView },
                           StackView.Immediate)
    }

    Shortcut {
        sequences: ["Back", "Alt+Left"]
        onActivated: ConvoloMobile.backBtnClickHandler()
    }
    // Escape closes the panel on top first, and goes back when there is none.
    Shortcut {
        sequence: "Esc"
        onActivated: keyboard.escapePressed()
    }
    // Enter presses the focused button.
    KeyboardActivation {
        id: keyboard
        window: window
    }

    Instantiator {
        model: ConvoloMobile.openCallouts
        delegate: CalloutPopup {
            required property CustomCallout modelData
            required property int index
            host: modelData
            cascade: index
            parent: window.panelLayer
        }
    }

    Rectangle {
        id: splash
        objectName: "splash"
        anchors.fill: parent
        parent: Overlay.overlay
        color: "#263238"
        z: 1000
        Image {
            anchors.fill: parent
            source: SplashImage.source
            fillMode: Image.PreserveAspectFit
            // Decoded on the image thread: the first frame (the splash's ground) does not wait
            // for it.
            asynchronous: true
        }
        Timer {
            interval: 1000
            running: true
            onTriggered: splash.visible = false
        }
    }
}
