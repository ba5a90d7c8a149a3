import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Convolo

// The face of the buttons inside list rows: the ordinary button face, and over it one rounded
// rectangle filled with the button's chrome colour, inset on every side by the face's border
// width and rounded like the face.
Button {
    Accessible.onPressAction: control.clicked()
    id: control

    // The one solid colour of the fill.
    property color chromeColor: ConvoloMobile.theme.rowButton
    // The face's border width (the inset of the fill) and corner size.
    property real faceBorderWidth: 1
    property real faceCornerSize: 2

    Material.foreground: ConvoloMobile.theme.onRowButton

    // The ordinary face, flat: drawn without an offscreen layer for a shadow, which would make
    // every new row in a list costly to build and to draw.
    background: Rectangle {
        implicitWidth: 64
        implicitHeight: control.Material.buttonHeight
        radius: control.faceCornerSize
        color: !control.enabled ? control.Material.buttonDisabledColor
                                : control.Material.buttonColor
    }
    // The caption alone, as the ordinary face's icon label shows a button without an icon:
    // centred, elided on the right, in the face's colours. A plain text costs each new row less.
    contentItem: Text {
        text: control.text
        font: control.font
        color: !control.enabled ? control.Material.hintTextColor
                                : control.flat && control.highlighted ? control.Material.accentColor
                                : control.highlighted ? control.Material.primaryHighlightedTextColor
                                : control.Material.foreground
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    font.family: "RobotoBold"
    font.bold: true
    font.capitalization: Font.MixedCase

    Rectangle {
        objectName: "chromeFill"
        // Over the face, which the control keeps at the back, and under the caption. The face
        // fills the control less its insets.
        z: -0.5
        x: control.leftInset + control.faceBorderWidth
        y: control.topInset + control.faceBorderWidth
        width: Math.max(0, control.width - control.leftInset - control.rightInset
                           - 2 * control.faceBorderWidth)
        height: Math.max(0, control.height - control.topInset - control.bottomInset
                            - 2 * control.faceBorderWidth)
        radius: control.faceCornerSize
        color: !control.enabled
               ? Qt.rgba(control.chromeColor.r, control.chromeColor.g, control.chromeColor.b, 0.4)
               : control.down ? Qt.darker(control.chromeColor, 1.25) : control.chromeColor
    }
}
