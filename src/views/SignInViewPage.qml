import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Convolo

Page {
    id: page
    required property SignInView controller

    ColumnLayout {
        anchors.centerIn: parent
        Label {
            //% "Sign In"
            text: qsTrId("SIGN_IN_TITLE")
            textFormat: Text.PlainText
        }
    }
}
