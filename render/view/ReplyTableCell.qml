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

    // Whole pixels, so that every row's line falls on one and the last meets the table's outline.
    height: Math.ceil(line.height) + 2 * cellPadding

    Accessible.role: Accessible.Cell
    Accessible.name: line.plainText

    // A line that fits stands where its column's alignment puts it, as wide as its text: the text item
    // aligns text, not the formulas in it. A wrapped line fills the cell and aligns its lines itself.
    RichTextLine {
        id: line
        readonly property real room: Math.max(0, cell.width - 2 * cell.cellPadding - 1)
        x: cell.cellPadding + (cell.alignment === "center" ? (room - width) / 2
                               : cell.alignment === "right" ? room - width : 0)
        y: cell.cellPadding
        width: Math.min(room, Math.ceil(implicitWidth))
        lineText: cell.text
        textScale: cell.textScale
        highlightWords: cell.highlightWords
        bold: cell.header
        horizontalAlignment: cell.alignment === "center" ? TextEdit.AlignHCenter
                             : cell.alignment === "right" ? TextEdit.AlignRight : TextEdit.AlignLeft
    }
}
