pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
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

    readonly property bool actionBarShown: window.activeView ? window.activeView.actionBarVisible : false
    // The sign-in screen, the first one, shows no title bar: the bar is made once the first frame
    // is up, or at once for a screen that shows it.
    header: Loader {
        active: firstFrame.shown || window.actionBarShown
        visible: window.actionBarShown
        source: "components/ActionBar.qml"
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

    // The local store is taking its time (a locked file, a slow keyring): the window goes on
    // answering and says it is busy.
    BusyIndicator {
        objectName: "storeBusyIndicator"
        parent: Overlay.overlay
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 8
        z: 900
        width: 36
        height: 36
        running: ConvoloMobile.storeBusy
        visible: running
        Accessible.role: Accessible.Indicator
        Accessible.name: qsTrId("STORE_BUSY")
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
        // Every screen goes: the new one is the bottom of the stack.
        function onWasReset(view, transition) {
            stackView.replace(null, view.qmlSource, { controller: view }, window.operationFor(transition))
        }
    }

    Component.onCompleted: {
        // Mirror what the C++ stack already holds.
        const views = ConvoloMobile.screenStack.depth
        if (views > 0 && stackView.depth === 0)
            stackView.push(ConvoloMobile.activeView.qmlSource, { controller: ConvoloMobile.activeView },
                           StackView.Immediate)
    }

    // Closing the window signs out as Exit does; the application ends once that is done.
    onClosing: (close) => { close.accepted = ConvoloMobile.windowCloseRequested() }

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
    FirstFrame {
        id: firstFrame
        window: window
    }

    // One popup per open panel; a panel that opens or closes leaves the others' popups alone.
    Instantiator {
        model: ConvoloMobile.openCalloutsModel
        delegate: CalloutPopup {
            required property int index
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
            source: ConvoloMobile.resManager.picture(SplashImage.source)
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
