import QtQuick
import Noravi.Controls
import Noravi.Render

// "Crear tarjeta" under the copy button of a stored reply: it opens the card editor with the reply on the
// back. Shown like the copy button, while the pointer is over the row or the button has the focus.
IconButton {
    id: button
    objectName: "createCardButton"

    // The copy button it stands under, and whether the pointer is over the row.
    required property Item below
    required property bool rowHovered

    quiet: true
    visible: below.visible
    opacity: rowHovered || hovered || activeFocus ? 1 : 0
    z: 1
    x: below.x
    y: below.y + below.height + 2
    implicitWidth: 28
    implicitHeight: 28
    glyph: "style"
    outlined: true
    glyphSize: 16
    toolTip: "Crear tarjeta"
    onClicked: CardRequests.request(button)
}
