import QtQuick
import Noravi.Formula

// One block of a formatted reply, with the space it keeps above and below.
Item {
    id: block
    objectName: "replyBlock"

    required property string kind
    required property int headingLevel
    required property real headingSize
    required property string text
    required property string label
    property real textScale: 1.0
    property var highlightWords: []

    readonly property real spaceAbove: kind === "heading" ? 9 : kind === "formula" ? 8 : 0
    readonly property real spaceBelow: kind === "spacer" ? 0 : kind === "formula" ? 8 : 5
    readonly property Item shown: loader.item as Item

    implicitHeight: kind === "spacer" ? 7 : spaceAbove + loader.height + spaceBelow

    Loader {
        id: loader
        y: block.spaceAbove
        width: block.width
        sourceComponent: {
            switch (block.kind) {
            case "heading": return heading
            case "bullet": return bullet
            case "numbered": return numbered
            case "paragraph": return paragraph
            case "formula": return formula
            default: return null
            }
        }
    }

    Component {
        id: heading
        ReplyHeading {
            // The block, whose loader is the parent: its ids are out of a component's reach.
            readonly property ReplyBlock block: parent?.parent as ReplyBlock
            text: block.text
            baseSize: block.headingSize
            textScale: block.textScale
        }
    }
    Component {
        id: bullet
        ReplyBulletItem {
            // The block, whose loader is the parent: its ids are out of a component's reach.
            readonly property ReplyBlock block: parent?.parent as ReplyBlock
            text: block.text
            textScale: block.textScale
            highlightWords: block.highlightWords
        }
    }
    Component {
        id: numbered
        ReplyNumberedItem {
            // The block, whose loader is the parent: its ids are out of a component's reach.
            readonly property ReplyBlock block: parent?.parent as ReplyBlock
            text: block.text
            label: block.label
            textScale: block.textScale
            highlightWords: block.highlightWords
        }
    }
    Component {
        id: paragraph
        ReplyParagraph {
            // The block, whose loader is the parent: its ids are out of a component's reach.
            readonly property ReplyBlock block: parent?.parent as ReplyBlock
            text: block.text
            textScale: block.textScale
            highlightWords: block.highlightWords
        }
    }
    Component {
        id: formula
        DisplayFormulaStrip {
            // The block, whose loader is the parent: its ids are out of a component's reach.
            readonly property ReplyBlock block: parent?.parent as ReplyBlock
            tex: block.text
        }
    }
}
