import QtQuick

// A paragraph of a reply: one rich-text line across the whole width.
Item {
    id: paragraph
    objectName: "replyParagraph"

    property string text
    property real textScale: 1.0
    property var highlightWords: []

    // Wrapped in an item so that nobody asks the text for its unwrapped width, which would make it lay
    // itself out twice at every change.
    implicitHeight: line.implicitHeight

    RichTextLine {
        id: line
        width: paragraph.width
        lineText: paragraph.text
        textScale: paragraph.textScale
        highlightWords: paragraph.highlightWords
    }
}
