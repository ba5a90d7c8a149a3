import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Convolo

// The three poll intervals in seconds; a refused one says why beneath its input.
Item {
    id: tab
    required property SettingsRefreshView controller
    // Announced by its title.
    Accessible.role: Accessible.Pane
    Accessible.name: tab.controller?.title ?? ""

    function problemText(problem) {
        switch (problem) {
        case SettingsRefreshView.Empty:
        case SettingsRefreshView.NotANumber:
        case SettingsRefreshView.UnderOneSecond:
            //% "Each interval must be a number of seconds, 1 or more."
            return qsTrId("SETTINGS_INVALID_INTERVAL")
        case SettingsRefreshView.TooLong:
            //% "An interval can be at most 4294967 seconds (about 49 days)."
            return qsTrId("SETTINGS_INTERVAL_TOO_LONG")
        default:
            return ""
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 4

            Label {
                //% "Refresh the visitors every (seconds)"
                text: qsTrId("SETTINGS_VISITOR_TRACKING_INTERVAL")
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
            }
            TextField {
                // A finger-sized target.
                implicitHeight: Math.max(48, contentHeight + topPadding + bottomPadding)
                objectName: "visitorTrackingIntervalInput"
                Accessible.name: qsTrId("SETTINGS_VISITOR_TRACKING_INTERVAL")
                Layout.fillWidth: true
                text: tab.controller.visitorTrackingInterval
                onTextEdited: tab.controller.visitorTrackingInterval = text
                inputMethodHints: Qt.ImhFormattedNumbersOnly
            }
            Label {
                objectName: "visitorTrackingIntervalError"
                Layout.fillWidth: true
                visible: text !== ""
                text: tab.problemText(tab.controller.visitorTrackingIntervalProblem)
                color: ConvoloMobile.theme.errorText
                wrapMode: Text.Wrap
            }

            Label {
                Layout.topMargin: 12
                //% "Refresh agents and chats every (seconds)"
                text: qsTrId("SETTINGS_USER_INTERVAL")
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
            }
            TextField {
                // A finger-sized target.
                implicitHeight: Math.max(48, contentHeight + topPadding + bottomPadding)
                objectName: "userIntervalInput"
                Accessible.name: qsTrId("SETTINGS_USER_INTERVAL")
                Layout.fillWidth: true
                text: tab.controller.userInterval
                onTextEdited: tab.controller.userInterval = text
                inputMethodHints: Qt.ImhFormattedNumbersOnly
            }
            Label {
                objectName: "userIntervalError"
                Layout.fillWidth: true
                visible: text !== ""
                text: tab.problemText(tab.controller.userIntervalProblem)
                color: ConvoloMobile.theme.errorText
                wrapMode: Text.Wrap
            }

            Label {
                Layout.topMargin: 12
                //% "Check for new chat messages every (seconds)"
                text: qsTrId("SETTINGS_CHAT_INTERVAL")
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
            }
            TextField {
                // A finger-sized target.
                implicitHeight: Math.max(48, contentHeight + topPadding + bottomPadding)
                objectName: "chatIntervalInput"
                Accessible.name: qsTrId("SETTINGS_CHAT_INTERVAL")
                Layout.fillWidth: true
                text: tab.controller.chatInterval
                onTextEdited: tab.controller.chatInterval = text
                inputMethodHints: Qt.ImhFormattedNumbersOnly
            }
            Label {
                objectName: "chatIntervalError"
                Layout.fillWidth: true
                visible: text !== ""
                text: tab.problemText(tab.controller.chatIntervalProblem)
                color: ConvoloMobile.theme.errorText
                wrapMode: Text.Wrap
            }

            RowLayout {
                Layout.topMargin: 16
                Layout.alignment: Qt.AlignRight
                BusyIndicator {
                    objectName: "busyIndicator"
                    running: tab.controller.busyIndicatorFlag
                    visible: running
                }
                Button {
                    id: saveConfigBtnControl
                    Accessible.onPressAction: saveConfigBtnControl.clicked()
                    objectName: "saveConfigBtn"
                    //% "Save"
                    text: qsTrId("BTN_TITLE_SAVE")
                    highlighted: true
                    // White on the darker teal: readable in both schemes.
                    Material.accent: ConvoloMobile.theme.accentFill
                    onClicked: tab.controller.saveConfigBtnClickHandler()
                }
            }
        }
    }
}
