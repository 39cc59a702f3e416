import QtQuick
import Noravi.Render
import Noravi.Theme

// The formatted reply of an assistant row: its blocks top to bottom, all left-aligned, then the reveal
// cursor while the reply is still appearing. The model keeps the rows of unchanged blocks, so a reveal step
// rebuilds only the block that grew.
Column {
    id: formatted
    objectName: "formattedContent"

    // An alias, not a binding: the reveal sets the whole revealed text at every step, and a binding would
    // copy it into a script string each time.
    property alias text: blocks.text
    property bool showCursor: false
    property real textScale: 1.0
    // Search words marked in the reply's text (formulas and headings are not marked).
    property var highlightWords: []

    readonly property int blockCount: blocks.count

    Accessible.role: Accessible.Document
    Accessible.name: "Respuesta"

    ReplyBlockModel {
        id: blocks
        // The cursor shows while the reply is still appearing.
        revealing: formatted.showCursor
    }

    Repeater {
        model: blocks
        delegate: ReplyBlock {
            // The column, which the repeater makes the parent: its ids are out of a delegate's reach.
            readonly property FormattedContent formatted: parent as FormattedContent
            width: formatted.width
            textScale: formatted.textScale
            highlightWords: formatted.highlightWords
        }
    }

    // Drawn after the last block; it does not blink.
    Item {
        objectName: "replyCursor"
        visible: formatted.showCursor
        width: 6
        height: 3 + 17
        Accessible.ignored: true

        Rectangle {
            objectName: "replyCursorBar"
            y: 3
            width: 6
            height: 17
            radius: 2
            color: Theme.accent
        }
    }
}
