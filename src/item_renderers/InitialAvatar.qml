import QtQuick
import QtQuick.Controls
import Convolo

// A round picture of a name's first letter, in a colour that stays the same for the name.
Rectangle {
    id: avatar
    required property string name

    // Grows with the text beside it.
    implicitWidth: Math.round(ConvoloMobile.theme.fontSize * 2.6)
    implicitHeight: implicitWidth
    radius: width / 2
    color: ConvoloMobile.theme.avatar(name, ConvoloMobile.theme.dark)
    Accessible.ignored: true

    Label {
        anchors.centerIn: parent
        text: avatar.name.trim().charAt(0).toUpperCase()
        textFormat: Text.PlainText
        font.bold: true
        font.pixelSize: ConvoloMobile.theme.titleFontSize
        color: ConvoloMobile.theme.onAvatar
    }
}
