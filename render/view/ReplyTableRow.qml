import QtQuick
import Noravi.Render
import Noravi.Theme

// One row of a reply's table, with the line under it; its cells take their widths from the table.
Item {
    id: row
    objectName: header ? "replyTableHeaderRow" : "replyTableRow"

    required property var cells
    required property bool header
    required property int index
    property var columnWidths: []
    property var alignments: []
    property real cellPadding: 8
    property real textScale: 1.0
    property var highlightWords: []

    // A cell's text got wider or narrower without wrapping: the columns may need new widths.
    signal naturalWidthsChanged()

    function naturalWidthOf(column) {
        const cell = cellRepeater.itemAt(column) as ReplyTableCell;
        return cell ? cell.naturalWidth : 0;
    }

    width: cellsRow.width
    height: cellsRow.height + 1

    Accessible.role: Accessible.Row
    Accessible.name: cells.join(" · ")

    Rectangle {
        visible: row.header
        width: parent.width
        height: cellsRow.height
        color: Theme.tableHeader
    }

    Row {
        id: cellsRow
        Repeater {
            id: cellRepeater
            model: row.alignments.length
            delegate: ReplyTableCell {
                required property int index
                // The row, which holds the repeater's row of cells: its ids are out of a delegate's reach.
                readonly property ReplyTableRow owner: parent?.parent as ReplyTableRow
                text: owner?.cells[index] ?? ""
                header: owner?.header ?? false
                alignment: owner?.alignments[index] ?? ""
                width: owner?.columnWidths[index] ?? 0
                cellPadding: owner?.cellPadding ?? 8
                textScale: owner?.textScale ?? 1
                highlightWords: owner?.highlightWords ?? []
                onNaturalWidthChanged: owner?.naturalWidthsChanged()
            }
        }
    }

    Rectangle {
        y: cellsRow.height
        width: parent.width
        height: 1
        color: Theme.border
    }
}
