import QtQuick
import Noravi.Render

// One cell of a reply's table: its inline markup and formulas, aligned as its column says.
Item {
    id: cell
    objectName: row.header ? "replyTableHeaderCell" : "replyTableCell"

    required property ReplyTableRow row
    required property int column
    readonly property ReplyTable table: row.table
    readonly property real naturalWidth: line.implicitWidth
    readonly property alias plainText: line.plainText

    width: table.columnWidth(column)
    height: line.height + 2 * table.cellPadding

    onNaturalWidthChanged: Qt.callLater(table.measure)

    Accessible.role: Accessible.Cell
    Accessible.name: line.plainText

    RichTextLine {
        id: line
        x: cell.table.cellPadding
        y: cell.table.cellPadding
        width: cell.width - 2 * cell.table.cellPadding - 1
        lineText: cell.row.cells[cell.column] ?? ""
        textScale: cell.table.textScale
        highlightWords: cell.table.highlightWords
        bold: cell.row.header
        horizontalAlignment: {
            switch (cell.table.alignments[cell.column]) {
            case "center": return TextEdit.AlignHCenter
            case "right": return TextEdit.AlignRight
            default: return TextEdit.AlignLeft
            }
        }
    }
}
