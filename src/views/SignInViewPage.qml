import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import QtQuick.Layouts
import Convolo

// The sign-in form. Every input shows a field of the settings record and writes each edit
// straight back into it; Sign In (the button or Enter in any input) runs the controller's action.
Page {
    id: page
    required property SignInView controller
    // Announced by its title.
    Accessible.role: Accessible.Pane
    //% "Sign in"
    Accessible.name: qsTrId("SIGN_IN_TITLE")
    // The controller may go before the page does (while the page fades out).
    readonly property UserSettings settings: controller ? controller.userSettings : null
    readonly property bool controlsEnabled: controller ? controller.allControlsEnableDisableFlag
                                                       : false

    function submit() {
        if (page.controlsEnabled)
            page.controller.signInBtnClickHandler()
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: form.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollIndicator.vertical: ScrollIndicator {}

        ColumnLayout {
            id: form
            y: 16
            width: Math.min(flick.width - 48, 440)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 2

            Image {
                objectName: "signInImg"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredHeight: 72
                Layout.preferredWidth: 72
                source: page.controller
                        ? ConvoloMobile.resManager.picture(page.controller.signInPicture) : ""
                fillMode: Image.PreserveAspectFit
                visible: status === Image.Ready
            }
            Label {
                objectName: "signInTitleLabel"
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: 8
                //% "Sign In"
                text: qsTrId("SIGN_IN_TITLE")
                textFormat: Text.PlainText
                font.pixelSize: ConvoloMobile.theme.headingFontSize
            }

            Label {
                Layout.topMargin: 4
                //% "Server address"
                text: qsTrId("SIGN_IN_SERVER_URL")
                textFormat: Text.PlainText
                font.pixelSize: ConvoloMobile.theme.captionFontSize
                opacity: 0.7
            }
            TextField {
                // A finger-sized target.
                implicitHeight: Math.max(48, contentHeight + topPadding + bottomPadding)
                objectName: "serverURLTextInput"
                Accessible.name: qsTrId("SIGN_IN_SERVER_URL")
                Layout.fillWidth: true
                enabled: page.controlsEnabled
                placeholderText: "https://"
                placeholderTextColor: ConvoloMobile.theme.placeholderText
                text: page.settings ? page.settings.serverURL : ""
                onTextEdited: page.settings.serverURL = text
                onAccepted: page.submit()
                inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            }
            Label {
                objectName: "unencryptedNoticeLabel"
                Layout.fillWidth: true
                visible: page.controller ? page.controller.unencryptedFlag : false
                //% "With http://, the sign-in and the chats travel unencrypted."
                text: qsTrId("SIGN_IN_UNENCRYPTED_NOTICE")
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.pixelSize: ConvoloMobile.theme.captionFontSize
                opacity: 0.7
            }
            Label {
                Layout.topMargin: 4
                //% "Server path"
                text: qsTrId("SIGN_IN_SERVER_PATH")
                textFormat: Text.PlainText
                font.pixelSize: ConvoloMobile.theme.captionFontSize
                opacity: 0.7
            }
            TextField {
                // A finger-sized target.
                implicitHeight: Math.max(48, contentHeight + topPadding + bottomPadding)
                objectName: "serverPathTextInput"
                Accessible.name: qsTrId("SIGN_IN_SERVER_PATH")
                Layout.fillWidth: true
                enabled: page.controlsEnabled
                text: page.settings ? page.settings.serverPath : ""
                onTextEdited: page.settings.serverPath = text
                onAccepted: page.submit()
                inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            }
            Label {
                Layout.topMargin: 4
                //% "Account"
                text: qsTrId("SIGN_IN_ACCOUNT")
                textFormat: Text.PlainText
                font.pixelSize: ConvoloMobile.theme.captionFontSize
                opacity: 0.7
            }
            TextField {
                // A finger-sized target.
                implicitHeight: Math.max(48, contentHeight + topPadding + bottomPadding)
                objectName: "accountTextInput"
                Accessible.name: qsTrId("SIGN_IN_ACCOUNT")
                Layout.fillWidth: true
                enabled: page.controlsEnabled
                text: page.settings ? page.settings.accountName : ""
                onTextEdited: page.settings.accountName = text
                onAccepted: page.submit()
                inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            }
            Label {
                Layout.topMargin: 4
                //% "User name"
                text: qsTrId("SIGN_IN_USERNAME")
                textFormat: Text.PlainText
                font.pixelSize: ConvoloMobile.theme.captionFontSize
                opacity: 0.7
            }
            TextField {
                // A finger-sized target.
                implicitHeight: Math.max(48, contentHeight + topPadding + bottomPadding)
                objectName: "usernameTextInput"
                Accessible.name: qsTrId("SIGN_IN_USERNAME")
                Layout.fillWidth: true
                enabled: page.controlsEnabled
                text: page.settings ? page.settings.username : ""
                onTextEdited: page.settings.username = text
                onAccepted: page.submit()
                inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            }
            Label {
                Layout.topMargin: 4
                //% "Password"
                text: qsTrId("SIGN_IN_PASSWORD")
                textFormat: Text.PlainText
                font.pixelSize: ConvoloMobile.theme.captionFontSize
                opacity: 0.7
            }
            TextField {
                // A finger-sized target.
                implicitHeight: Math.max(48, contentHeight + topPadding + bottomPadding)
                objectName: "passwordTextInput"
                Accessible.name: qsTrId("SIGN_IN_PASSWORD")
                Layout.fillWidth: true
                enabled: page.controlsEnabled
                // Never the saved password: only what the operator types over it.
                text: page.controller?.passwordInput ?? ""
                echoMode: TextInput.Password
                onTextEdited: page.controller.passwordInput = text
                //% "Password saved (type to replace it)"
                placeholderText: page.controller?.passwordSaved ? qsTrId("SIGN_IN_PASSWORD_SAVED") : ""
                placeholderTextColor: ConvoloMobile.theme.placeholderText
                // Qt drops the name of a field in password mode: the description says what it is.
                Accessible.description: page.controller?.passwordSaved
                                        ? qsTrId("SIGN_IN_PASSWORD") + ": " + placeholderText
                                        : qsTrId("SIGN_IN_PASSWORD")
                onAccepted: page.submit()
                inputMethodHints: Qt.ImhSensitiveData | Qt.ImhHiddenText | Qt.ImhNoPredictiveText
                                  | Qt.ImhNoAutoUppercase
            }

            FormCheckBox {
                objectName: "autoReconnectChkBox"
                enabled: page.controlsEnabled
                //% "Reconnect automatically"
                text: qsTrId("SIGN_IN_AUTO_RECONNECT")
                checked: page.settings ? page.settings.autoReconnectFlag : false
                onToggled: page.settings.autoReconnectFlag = checked
            }
            FormCheckBox {
                objectName: "skipForLoginChkBox"
                enabled: page.controlsEnabled
                //% "Sign in automatically at start"
                text: qsTrId("SIGN_IN_SKIP_LOGIN")
                checked: page.settings ? page.settings.skipLoginDialogFlag : false
                onToggled: page.settings.skipLoginDialogFlag = checked
            }
            FormCheckBox {
                objectName: "savePwdChkBox"
                enabled: page.controlsEnabled
                //% "Remember password"
                text: qsTrId("SIGN_IN_SAVE_PASSWORD")
                checked: page.settings ? page.settings.savePasswordFlag : false
                onToggled: page.settings.savePasswordFlag = checked
            }

            Button {
                Accessible.onPressAction: signInBtn.clicked()
                id: signInBtn
                objectName: "signInBtn"
                Layout.fillWidth: true
                Layout.topMargin: 8
                enabled: page.controlsEnabled
                Material.background: ConvoloMobile.theme.accentFill
                Material.foreground: ConvoloMobile.theme.onAccentFill
                //% "Sign In"
                text: qsTrId("SIGN_IN_BTN")
                onClicked: page.submit()
                // Flat: a solid fill in the accent colour, no shadow. The style's own face draws
                // its fill through a layer with a shadow effect, even at no elevation: a cost the
                // first frame waits for, and no fill at all on the software renderer, which has
                // no shader effects (white on white).
                background: Rectangle {
                    implicitWidth: 64
                    implicitHeight: signInBtn.Material.buttonHeight
                    radius: 2
                    color: signInBtn.enabled ? signInBtn.Material.buttonColor
                                             : signInBtn.Material.buttonDisabledColor
                    Ripple {
                        clipRadius: 2
                        width: parent.width
                        height: parent.height
                        pressed: signInBtn.pressed
                        anchor: signInBtn
                        active: enabled && (signInBtn.down || signInBtn.visualFocus || signInBtn.hovered)
                        color: signInBtn.Material.rippleColor
                    }
                }
            }
            BusyIndicator {
                objectName: "signInBusyIndicator"
                Layout.alignment: Qt.AlignHCenter
                running: !page.controlsEnabled
                visible: running
            }
        }
    }
}
