import QtQuick
import QtQuick.Controls.Basic
import Noravi.Theme

// A round icon button drawn from a Material Icons glyph, with a hover and press tint, a focus ring and an
// optional tooltip (an empty one shows none). The filled variant has the accent as its background; the
// quiet variant of the side sections is smaller and greyer, with a lighter hover. Every variant is reached
// by Tab, and a click takes no focus away from where the student types.
AbstractButton {
    id: button

    property bool quiet: false
    property string glyph
    property bool outlined: false
    property real glyphSize: quiet ? 20 : 24
    property color glyphColor: quiet ? Theme.iconQuiet : Theme.textSecondary
    property bool filled: false
    property color fillColor: Theme.seed
    property string toolTip: ""
    // The colour that darkens an unfilled button under the pointer, and how much.
    property color tint: quiet ? Theme.textTitle : Theme.onSurface
    property real hoverTint: quiet ? 0.06 : 0.08
    property real pressTint: 0.12

    implicitWidth: quiet ? 34 : 40
    implicitHeight: quiet ? 34 : 40
    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: toolTip
    Accessible.onPressAction: button.clicked()
    // Enter does what Space does, as on every desktop button.
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()

    background: Rectangle {
        anchors.centerIn: parent
        width: Math.min(button.width, button.height)
        height: width
        radius: width / 2
        color: {
            if (button.filled) {
                if (!button.enabled)
                    return Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.12);
                return button.down ? Qt.darker(button.fillColor, 1.12)
                                   : button.hovered ? Qt.darker(button.fillColor, 1.06) : button.fillColor;
            }
            const alpha = button.down ? button.pressTint : button.hovered ? button.hoverTint : 0;
            return Qt.rgba(button.tint.r, button.tint.g, button.tint.b, alpha);
        }
        border.width: button.visualFocus ? 2 : 0
        border.color: button.filled ? Theme.onSurface : Theme.seed
    }

    contentItem: IconGlyph {
        glyph: button.glyph
        outlined: button.outlined
        size: button.glyphSize
        color: button.enabled || !button.filled ? button.glyphColor
                                                : Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.38)
        opacity: button.enabled || button.filled ? 1 : 0.38
    }

    HoverToolTip {
        objectName: button.objectName.length > 0 ? button.objectName + "ToolTip" : ""
        text: button.toolTip
        visible: button.toolTip.length > 0 && button.hovered
    }
}
