import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Convolo

// The style's check box with its box and check mark drawn, not pictured: the style's own mark is
// a picture, and the first picture a run shows makes Qt Quick load every image-format plugin
// there is, before the screen can be drawn.
CheckBox {
    id: control

    // The style's label, wrapping: a long caption at a large text size takes more lines rather
    // than running off the screen.
    contentItem: Text {
        leftPadding: control.indicator && !control.mirrored ? control.indicator.width + control.spacing : 0
        rightPadding: control.indicator && control.mirrored ? control.indicator.width + control.spacing : 0
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: control.enabled ? control.Material.foreground : control.Material.hintTextColor
        wrapMode: Text.WordWrap
        verticalAlignment: Text.AlignVCenter
    }

    indicator: Rectangle {
        readonly property color tone: !control.enabled ? control.Material.hintTextColor
                                    : control.checkState !== Qt.Unchecked
                                      ? control.Material.accentColor
                                      : control.Material.secondaryTextColor

        x: control.text ? (control.mirrored ? control.width - width - control.rightPadding
                                            : control.leftPadding)
                        : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        implicitWidth: 18
        implicitHeight: 18
        radius: 2
        color: control.checkState !== Qt.Unchecked ? tone : "transparent"
        border.color: tone
        border.width: 2

        // The check mark: a short and a long stroke meeting at the bottom.
        Item {
            x: 2
            y: 2
            width: 14
            height: 14
            visible: control.checkState === Qt.Checked
            Rectangle {
                x: 0.5
                y: 7.3
                width: 6.2
                height: 2.6
                rotation: 45
                antialiasing: true
                color: ConvoloMobile.theme.onAccent
            }
            Rectangle {
                x: 3.4
                y: 5.6
                width: 11
                height: 2.6
                rotation: -47
                antialiasing: true
                color: ConvoloMobile.theme.onAccent
            }
        }
        Rectangle {
            anchors.centerIn: parent
            width: 12
            height: 3
            visible: control.checkState === Qt.PartiallyChecked
            color: ConvoloMobile.theme.onAccent
        }

        Ripple {
            x: (parent.width - width) / 2
            y: (parent.height - height) / 2
            width: 28
            height: 28
            z: -1
            anchor: control
            pressed: control.pressed
            active: enabled && (control.down || control.visualFocus || control.hovered)
            color: control.checked ? control.Material.highlightedRippleColor
                                   : control.Material.rippleColor
        }
    }
}
