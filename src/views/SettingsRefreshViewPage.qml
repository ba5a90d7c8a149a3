import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Convolo

// The three poll intervals in seconds; a refused one says why beneath its input.
Item {
    id: tab
    required property SettingsRefreshView controller

    function problemText(problem) {
        switch (problem) {
        case SettingsRefreshView.Empty:
            //% "Enter a number of seconds."
            return qsTrId("SETTINGS_INTERVAL_EMPTY")
        case SettingsRefreshView.NotANumber:
            //% "This is not a number. Enter seconds, for example 15 or 2.5."
            return qsTrId("SETTINGS_INTERVAL_NOT_A_NUMBER")
        case SettingsRefreshView.UnderOneSecond:
            //% "The interval must be at least 1 second."
            return qsTrId("SETTINGS_INTERVAL_UNDER_ONE_SECOND")
        case SettingsRefreshView.TooLong:
            //% "The interval must be at most 4294967 seconds."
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
                //% "Visitor tracking interval (seconds)"
                text: qsTrId("SETTINGS_VISITOR_TRACKING_INTERVAL_CAPTION")
            }
            TextField {
                objectName: "visitorTrackingIntervalInput"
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
                color: "#C62828"
                wrapMode: Text.Wrap
            }

            Label {
                Layout.topMargin: 12
                //% "Agents and sessions interval (seconds)"
                text: qsTrId("SETTINGS_USER_INTERVAL_CAPTION")
            }
            TextField {
                objectName: "userIntervalInput"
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
                color: "#C62828"
                wrapMode: Text.Wrap
            }

            Label {
                Layout.topMargin: 12
                //% "Chat interval (seconds)"
                text: qsTrId("SETTINGS_CHAT_INTERVAL_CAPTION")
            }
            TextField {
                objectName: "chatIntervalInput"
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
                color: "#C62828"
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
                    objectName: "saveConfigBtn"
                    //% "Save"
                    text: qsTrId("SETTINGS_SAVE")
                    highlighted: true
                    onClicked: tab.controller.saveConfigBtnClickHandler()
                }
            }
        }
    }
}
