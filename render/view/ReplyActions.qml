import QtQuick
import Noravi.Controls
import Noravi.Render

// The buttons under a stored reply, side by side: copy, a flash card from it, and for the newest reply,
// regenerate. Another action is one more button in the row.
Row {
    id: actions
    objectName: "replyActions"

    property bool regenerable: false
    // Shown while the pointer is over the reply; a button with the keyboard focus shows the row too.
    property bool hovered: false
    readonly property bool shown: hovered || copyButton.hovered || copyButton.activeFocus
                                  || cardButton.hovered || cardButton.activeFocus
                                  || regenerateButton.hovered || regenerateButton.activeFocus

    signal copyRequested()
    signal regenerateRequested()

    spacing: 2

    component ActionButton: IconButton {
        quiet: true
        implicitWidth: 24
        implicitHeight: 24
        outlined: true
        glyphSize: 16
    }

    ActionButton {
        id: copyButton
        objectName: "copyReplyButton"
        opacity: actions.shown ? 1 : 0
        glyph: "content_copy"
        toolTip: "Copiar respuesta"
        onClicked: actions.copyRequested()
    }
    ActionButton {
        id: cardButton
        objectName: "createCardButton"
        opacity: actions.shown ? 1 : 0
        glyph: "style"
        toolTip: "Crear tarjeta"
        // The card editor opens with this reply on the back.
        onClicked: CardRequests.request(cardButton)
    }
    ActionButton {
        id: regenerateButton
        objectName: "regenerateButton"
        visible: actions.regenerable
        opacity: actions.shown ? 1 : 0
        glyph: "refresh"
        toolTip: "Regenerar respuesta"
        onClicked: actions.regenerateRequested()
    }
}
