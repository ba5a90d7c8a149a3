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
    // Follows the desktop's colour scheme; every colour comes from the one palette.
    readonly property Theme theme: ConvoloMobile.theme
    Material.theme: theme.dark ? Material.Dark : Material.Light
    Material.accent: theme.accent
    Material.primary: theme.primary
    color: theme.window
    // Every control's text takes its size from the platform's font (the style's own sizes are
    // fixed pixels); what a screen sizes itself is a proportion of this.
    font.pixelSize: theme.fontSize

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

    // From about a tablet's width the sessions screen and the chat opened from it sit side by
    // side: the chat, on top of the screen stack as ever, is shown beside the list instead of
    // over it.
    readonly property bool wide: width >= 700
    property View sideChat: null

    StackView {
        id: stackView
        objectName: "screenStackView"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: window.sideChat ? Math.round(parent.width * 0.4) : parent.width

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
    Rectangle {
        anchors.left: stackView.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 1
        visible: window.sideChat !== null
        color: window.theme.divider
    }
    Loader {
        id: sideChatPage
        objectName: "sideChat"
        anchors.left: stackView.right
        anchors.leftMargin: 1
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        active: window.sideChat !== null
        // Held back while a modal panel is open over it (please wait, a message), as a modal
        // panel holds back the whole window on a phone; the list beside stays in reach.
        enabled: !window.chatPaneHeld
    }
    // Modal panels opened over the chat beside the list: they hold back the chat alone. Made
    // narrower meanwhile, the window shows the chat in the stack, still held back.
    property int chatPanePanels: 0
    readonly property bool chatPaneHeld: chatPanePanels > 0
    Rectangle {
        objectName: "sideChatDim"
        anchors.fill: window.sideChat ? sideChatPage as Item : stackView as Item
        visible: window.chatPaneHeld
        color: window.theme.dark ? "#80000000" : "#52000000"
        // Touches on the held chat go nowhere.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            onWheel: (wheel) => { wheel.accepted = true }
        }
    }
    onSideChatChanged: {
        if (sideChat)
            sideChatPage.setSource(sideChat.qmlSource, { controller: sideChat })
        else
            sideChatPage.source = ""
    }
    // A change of width moves the chat between the stack's mirror and its place beside.
    onWideChanged: {
        const beside = ConvoloMobile.chatBesideSessions()
        if (wide && beside && !sideChat) {
            stackView.pop(StackView.Immediate)
            sideChat = beside
        } else if (!wide && sideChat) {
            const chat = sideChat
            sideChat = null
            stackView.push(chat.qmlSource, { controller: chat }, StackView.Immediate)
        }
    }

    function operationFor(transition) {
        return transition === ScreenStack.CrossFade ? StackView.ReplaceTransition : StackView.Immediate
    }

    Connections {
        target: ConvoloMobile.screenStack
        function onPushed(view, transition) {
            if (window.wide && ConvoloMobile.chatBesideSessions() === view) {
                window.sideChat = view
                return
            }
            stackView.push(view.qmlSource, { controller: view },
                           stackView.depth === 0 ? StackView.Immediate : StackView.PushTransition)
        }
        function onPopped(view) {
            if (view === window.sideChat) {
                window.sideChat = null
                return
            }
            stackView.pop()
        }
        function onReplaced(view, transition) {
            if (window.sideChat) {
                // The chat beside the list was the top: the list's page is the mirror's top.
                window.sideChat = null
                if (window.wide && ConvoloMobile.chatBesideSessions() === view)
                    window.sideChat = view
                else
                    stackView.push(view.qmlSource, { controller: view }, window.operationFor(transition))
                return
            }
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
            id: panelPopup
            required property int index
            cascade: index
            inPane: window.sideChat !== null && host !== null && host.anchor === window.sideChat
            parent: panelPopup.inPane ? sideChatPage : window.panelLayer
            // Set once as it opens (see CalloutPopup).
            readonly property bool holdsChatPane: host !== null && host.modal && !modal
            onHoldsChatPaneChanged: window.chatPanePanels += holdsChatPane ? 1 : -1
            Component.onDestruction: if (holdsChatPane) window.chatPanePanels--
        }
    }

    Rectangle {
        id: splash
        objectName: "splash"
        anchors.fill: parent
        parent: Overlay.overlay
        color: window.theme.splash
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
