import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Convolo

// Language, sound alerts and screen light. The check boxes act on the record at once.
Item {
    id: tab
    required property SettingsCommonView controller
    // Announced by its title.
    Accessible.role: Accessible.Pane
    Accessible.name: tab.controller?.title ?? ""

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
                //% "Language"
                text: qsTrId("SETTINGS_LANGUAGE")
            }
            ComboBox {
                objectName: "spinnerList"
                //% "Language"
                Accessible.name: qsTrId("SETTINGS_LANGUAGE")
                Layout.fillWidth: true
                model: tab.controller.languageNames
                currentIndex: tab.controller.selectedLanguageIndex
                onActivated: index => tab.controller.selectedLanguageIndex = index
                Component.onCompleted: tab.controller.spinnerListCreationCompleteHandler()
            }

            FormCheckBox {
                objectName: "soundAlertOnNewChatRequestCheckBox"
                Layout.fillWidth: true
                Layout.topMargin: 12
                //% "Play a sound for a new chat request"
                text: qsTrId("SETTINGS_SOUND_NEW_CHAT_REQUEST")
                checked: tab.controller.settings.soundAlertOnNewChatRequestFlag
                onToggled: tab.controller.settings.soundAlertOnNewChatRequestFlag = checked
            }
            FormCheckBox {
                objectName: "soundAlertWhenNewChatMsgArrivedCheckBox"
                Layout.fillWidth: true
                //% "Play a sound for a new chat message"
                text: qsTrId("SETTINGS_SOUND_NEW_CHAT_MESSAGE")
                checked: tab.controller.settings.soundAlertWhenNewChatMsgArrivedFlag
                onToggled: tab.controller.settings.soundAlertWhenNewChatMsgArrivedFlag = checked
            }
            FormCheckBox {
                objectName: "screenLightCheckBox"
                Layout.fillWidth: true
                //% "Keep the screen on"
                text: qsTrId("SETTINGS_SCREEN_LIGHT")
                checked: tab.controller.settings.screenLightFlag
                onToggled: tab.controller.settings.screenLightFlag = checked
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

            Label {
                Layout.topMargin: 24
                //% "Quick replies"
                text: qsTrId("QUICK_REPLIES_TITLE")
            }
            Button {
                id: quickRepliesBtnControl
                Accessible.onPressAction: quickRepliesBtnControl.clicked()
                objectName: "quickRepliesBtn"
                Layout.fillWidth: true
                flat: true
                //% "Manage the saved replies"
                text: qsTrId("SETTINGS_QUICK_REPLIES")
                onClicked: tab.controller.quickRepliesBtnClickHandler()
            }
        }
    }
}
