import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Convolo

// One open panel host: a popup over the active screen that shows the host's content screen.
// It opens once it has its place in the window's overlay. Several open panels cascade, so that
// each stays readable.
Popup {
    id: popup
    required property CustomCallout host
    // The panel's place among those open (0 for the first).
    property int cascade: 0
    // Over the chat beside the sessions list (a tablet's width): the panel holds back that chat
    // only, not the list beside it (the window dims and blocks the chat's pane itself).
    property bool inPane: false

    objectName: "callout_" + (host ? host.firstViewClass : "")
    // Fixed as the panel opens: a popup whose modality changes while open leaves the window's
    // dimmer behind.
    modal: true
    // A panel takes the keyboard when it opens: it is what the operator deals with next, and
    // Tab moves among its own controls.
    focus: true
    readonly property KeyboardActivation keys: KeyboardActivation {}
    closePolicy: Popup.NoAutoClose
    width: Math.min(parent ? parent.width - 32 : 320, 360)
    x: parent ? (parent.width - width) / 2 + (cascade % 4) * 12 : 0
    y: parent ? (parent.height - height) / 2 + (cascade % 4) * 36 : 0
    padding: 16

    // Flat: a solid panel with a border, no shadow.
    background: Rectangle {
        color: popup.Material.dialogColor
        radius: 4
        border.width: 1
        border.color: popup.Material.dividerColor
    }

    contentItem: Loader {
        // A modal panel holds the window's shortcuts back; Escape is its own way out here.
        // (Over the chat beside the list the window's own Escape serves: two would be
        // ambiguous.)
        Shortcut {
            sequence: "Esc"
            enabled: popup.modal
            onActivated: popup.keys.escapePressed()
        }
        Component.onCompleted: {
            if (popup.host && popup.host.contentView)
                setSource(popup.host.contentView.qmlSource, { controller: popup.host.contentView })
        }
    }

    Component.onCompleted: {
        modal = host ? host.modal && !inPane : true
        open()
    }
}
