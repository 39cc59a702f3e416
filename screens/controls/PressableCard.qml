import QtQuick
import QtQuick.Controls.Basic
import Noravi.Theme

// A white card that is one click target over its whole area; the pressed and hover highlight is a
// layer of the same shape, so it never spills past the rounded corners.
AbstractButton {
    id: card
    property real radius: Theme.radiusCard
    property color fill: Theme.surface
    property color borderColor: Theme.border

    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    padding: 0
    Accessible.role: Accessible.Button
    Accessible.onPressAction: card.clicked()
    // Enter does what Space does, as on every desktop button.
    Keys.onReturnPressed: card.clicked()
    Keys.onEnterPressed: card.clicked()

    background: Rectangle {
        radius: card.radius
        color: card.fill
        border.width: card.visualFocus ? 2 : 1
        border.color: card.visualFocus ? Theme.seed : card.hovered ? Theme.borderHover : card.borderColor
        Behavior on border.color { ColorAnimation { duration: 120 } }

        Rectangle {
            objectName: "pressHighlight"
            anchors.fill: parent
            radius: card.radius
            color: Theme.accent
            opacity: card.pressed ? 0.10 : card.hovered ? 0.035 : 0
            Behavior on opacity { NumberAnimation { duration: 110 } }
        }
    }
}
