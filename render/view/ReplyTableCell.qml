import QtQuick
import Noravi.Render

// One cell of a reply's table: its inline markup and formulas, aligned as its column says.
Item {
    id: cell
    objectName: header ? "replyTableHeaderCell" : "replyTableCell"

    property string text
    property bool header: false
    // "left", "center", "right" or "" (left).
    property string alignment
    property real cellPadding: 8
    property real textScale: 1.0
    property var highlightWords: []
    readonly property real naturalWidth: line.implicitWidth
    readonly property alias plainText: line.plainText

    height: line.height + 2 * cellPadding

    Accessible.role: Accessible.Cell
    Accessible.name: line.plainText

    RichTextLine {
        id: line
        x: cell.cellPadding
        y: cell.cellPadding
        width: Math.max(0, cell.width - 2 * cell.cellPadding - 1)
        lineText: cell.text
        textScale: cell.textScale
        highlightWords: cell.highlightWords
        bold: cell.header
        horizontalAlignment: cell.alignment === "center" ? TextEdit.AlignHCenter
                             : cell.alignment === "right" ? TextEdit.AlignRight : TextEdit.AlignLeft
    }
}
