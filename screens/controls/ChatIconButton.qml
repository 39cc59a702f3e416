import QtQuick
import QtQuick.Controls.Basic
import Noravi.Theme

// A round icon button drawn from a Material Icons glyph, with a hover and press tint and an optional
// tooltip. The filled variant has the accent as its background.
AbstractButton {
    id: button

    property string glyph
    property real glyphSize: 24
    property color glyphColor: "#FF858A88"
    property bool filled: false
    property color fillColor: Theme.seed
    property string toolTip: ""

    implicitWidth: 40
    implicitHeight: 40
    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: toolTip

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
            const tint = button.down ? 0.12 : button.hovered ? 0.08 : 0;
            return Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, tint);
        }
    }

    contentItem: Item {
        Text {
            anchors.centerIn: parent
            text: button.glyph
            font.family: "Material Icons"
            font.pixelSize: button.glyphSize
            color: button.enabled ? button.glyphColor
                                  : Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.38)
            Accessible.ignored: true
        }
    }

    ChatToolTip {
        objectName: button.objectName.length > 0 ? button.objectName + "ToolTip" : ""
        text: button.toolTip
        visible: button.toolTip.length > 0 && button.hovered
    }
}
