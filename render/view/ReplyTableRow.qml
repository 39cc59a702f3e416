import QtQuick
import Noravi.Render
import Noravi.Theme

// One row of a reply's table, with the line under it; its cells take their column's width from the table.
Item {
    id: row
    objectName: header ? "replyTableHeaderRow" : "replyTableRow"

    required property var cells
    required property bool header
    required property int index
    required property ReplyTable table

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
        color: Theme.surfaceSoft
    }

    Row {
        id: cellsRow
        Repeater {
            id: cellRepeater
            model: row.table.columnCount
            delegate: ReplyTableCell {
                required property int index
                row: row
                column: index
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
