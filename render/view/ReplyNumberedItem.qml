import QtQuick
import Noravi.Render
import Noravi.Theme

// A numbered item: the number as written in a slot 25 wide (a longer label wraps inside it), then the item's
// rich text.
Item {
    id: item
    objectName: "replyNumberedItem"

    property string text
    property string label
    property real textScale: 1.0
    property var highlightWords: []

    implicitHeight: Math.max(number.y + number.implicitHeight, line.implicitHeight)

    Accessible.role: Accessible.ListItem
    Accessible.name: item.label + " " + line.plainText

    Text {
        id: number
        objectName: "replyNumberLabel"
        // On the baseline of the item's first line.
        y: Math.max(0, line.firstBaseline - baselineOffset)
        readonly property real pixelSize: Theme.fontBody * item.textScale
        width: 25
        text: item.label
        font.family: "Roboto"
        font.pointSize: FontPixels.toPoints(pixelSize)
        color: Theme.bodyText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    RichTextLine {
        id: line
        x: 25
        width: item.width - x
        lineText: item.text
        textScale: item.textScale
        highlightWords: item.highlightWords
    }
}
