import QtQuick
import QtQuick.Controls
import Convolo

// One open panel host: a popup over the active screen that shows the host's content screen.
Popup {
    id: popup
    required property CustomCallout host
    objectName: "callout_" + (host ? host.firstViewClass : "")
    modal: host ? host.modal : true
    visible: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 32 : 320, 360)
    padding: 16

    contentItem: Loader {
        Component.onCompleted: {
            if (popup.host && popup.host.contentView)
                setSource(popup.host.contentView.qmlSource, { controller: popup.host.contentView })
        }
    }
}
