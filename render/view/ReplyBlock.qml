import QtQuick
import Noravi.Formula
import Noravi.Theme

// One block of a formatted reply, with the space it keeps above and below.
Item {
    id: block
    objectName: "replyBlock"

    required property string kind
    required property int headingLevel
    required property real headingSize
    required property string text
    required property string label
    required property int listDepth
    required property int quoteDepth
    required property string language
    required property var tableRows
    required property var tableAlignments
    property real textScale: 1.0
    property var highlightWords: []

    readonly property bool boxed: kind === "formula" || kind === "table" || kind === "code"
    readonly property real spaceAbove: kind === "heading" ? 9 : boxed ? 8 : kind === "rule" ? 6 : 0
    readonly property real spaceBelow: kind === "spacer" ? 0 : boxed ? 8 : kind === "rule" ? 6 : 5
    readonly property Item shown: loader.item as Item
    // A quote's lines stand right of its bars; a nested item right of its parent's text.
    readonly property real quoteIndent: quoteDepth * 14
    readonly property real listIndent: listDepth * 22

    // Whole pixels, so that every block starts on one: a table's and a rule's one-pixel lines stay sharp and
    // are not cut by the clip of a strip that ends at a fraction.
    implicitHeight: kind === "spacer" ? 7 : Math.ceil(spaceAbove + loader.height + spaceBelow)

    Repeater {
        model: block.quoteDepth
        delegate: Rectangle {
            required property int index
            // The block, which the repeater makes the parent: its ids are out of a delegate's reach.
            readonly property ReplyBlock owner: parent as ReplyBlock
            objectName: "replyQuoteBar"
            x: index * 14
            width: 3
            // Square ends: the bars of a quote's lines meet as one.
            height: owner ? owner.height : 0
            color: Theme.borderHover
        }
    }

    Loader {
        id: loader
        x: block.quoteIndent + block.listIndent
        y: block.spaceAbove
        width: block.width - x
        sourceComponent: {
            switch (block.kind) {
            case "heading": return heading
            case "bullet": return bullet
            case "numbered": return numbered
            case "paragraph": return paragraph
            case "formula": return formula
            case "table": return table
            case "code": return code
            case "rule": return rule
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
    Component {
        id: table
        ReplyTable {
            // The block, whose loader is the parent: its ids are out of a component's reach.
            readonly property ReplyBlock block: parent?.parent as ReplyBlock
            rows: block.tableRows
            alignments: block.tableAlignments
            source: block.text
            textScale: block.textScale
            highlightWords: block.highlightWords
        }
    }
    Component {
        id: code
        ReplyCodeBlock {
            // The block, whose loader is the parent: its ids are out of a component's reach.
            readonly property ReplyBlock block: parent?.parent as ReplyBlock
            code: block.text
            language: block.language
            textScale: block.textScale
        }
    }
    Component {
        id: rule
        ReplyRule {}
    }
}
