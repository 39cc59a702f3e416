import QtQuick
import QtQuick.Controls.Basic
import Noravi.Theme

// A round icon button with an optional tooltip; an empty tooltip shows none.
AbstractButton {
    id: button
    property string glyph
    property real glyphSize: 20
    property color glyphColor: "#FF5F6462"
    property string toolTipText

    implicitWidth: 34
    implicitHeight: 34
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.Button
    Accessible.name: toolTipText
    Accessible.onPressAction: button.clicked()

    background: Rectangle {
        radius: width / 2
        color: !button.enabled ? "transparent"
                               : button.pressed ? "#1F1C1F1E" : button.hovered ? "#0F1C1F1E" : "transparent"
        border.width: button.visualFocus ? 2 : 0
        border.color: Theme.seed
        Behavior on color { ColorAnimation { duration: 90 } }
    }

    contentItem: IconGlyph {
        glyph: button.glyph
        size: button.glyphSize
        color: button.glyphColor
        opacity: button.enabled ? 1 : 0.38
    }

    PlainToolTip {
        visible: button.hovered && button.toolTipText.length > 0
        text: button.toolTipText
    }
}
