import QtQuick
import Noravi.Render
import Noravi.Theme

// A bullet item: the glyph in the body style (the reply's text size does not apply to it), and the item's
// rich text beside it, wrapping under itself.
Item {
    id: item
    objectName: "replyBulletItem"

    property string text
    property real textScale: 1.0
    property var highlightWords: []

    implicitHeight: Math.max(glyph.y + glyph.implicitHeight, line.implicitHeight)

    Accessible.role: Accessible.ListItem
    Accessible.name: line.plainText

    Text {
        id: glyph
        objectName: "replyBulletGlyph"
        // On the baseline of the item's first line, as it would stand in that line's text.
        y: Math.max(0, line.firstBaseline - baselineOffset)
        readonly property real pixelSize: Theme.fontBody
        text: "•  "
        font.family: "Roboto"
        font.pointSize: FontPixels.toPoints(pixelSize)
        color: Theme.bodyText
        textFormat: Text.PlainText
        Accessible.ignored: true
    }

    RichTextLine {
        id: line
        x: glyph.implicitWidth
        width: item.width - x
        lineText: item.text
        textScale: item.textScale
        highlightWords: item.highlightWords
    }
}
