import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Convolo

// The sign-in picture and four labels: name, version, what the console is, font credits.
Page {
    id: page
    required property AboutUsView controller
    // Announced by its title.
    Accessible.role: Accessible.Pane
    Accessible.name: page.controller?.title ?? ""

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollIndicator.vertical: ScrollIndicator {}

        ColumnLayout {
            id: column
            y: 24
            width: Math.min(flick.width - 48, 440)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 12

            Image {
                objectName: "aboutSignInImg"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 96
                Layout.preferredHeight: 96
                source: page.controller ? page.controller.signInPicture : ""
                fillMode: Image.PreserveAspectFit
                visible: status === Image.Ready
            }
            Label {
                objectName: "aboutNameLabel"
                Layout.alignment: Qt.AlignHCenter
                //% "Convolo Mobile"
                text: qsTrId("ABOUT_NAME")
                textFormat: Text.PlainText
                font.pixelSize: ConvoloMobile.theme.headingFontSize
                font.bold: true
            }
            Label {
                objectName: "aboutVersionLabel"
                Layout.alignment: Qt.AlignHCenter
                //% "Version %1"
                text: qsTrId("ABOUT_VERSION").arg(page.controller ? page.controller.version : "")
                textFormat: Text.PlainText
            }
            Label {
                objectName: "aboutDescriptionLabel"
                Layout.fillWidth: true
                //% "The operator console for your web site's visitor chat: watch your visitors, answer their chats and hand chats over, from your phone or tablet."
                text: qsTrId("ABOUT_DESCRIPTION")
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
            }
            Label {
                objectName: "aboutCreditsLabel"
                Layout.fillWidth: true
                //% "Typefaces: Lato and Font Awesome, under the SIL Open Font License 1.1; Roboto, under the Apache License 2.0."
                text: qsTrId("ABOUT_CREDITS")
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: ConvoloMobile.theme.captionFontSize
                opacity: 0.75
            }
        }
    }
}
