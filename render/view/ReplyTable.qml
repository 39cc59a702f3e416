import QtQuick
import QtQuick.Controls
import Noravi.Render
import Noravi.Theme

// A reply's table: a bold header row, lines of the theme between the cells, each column as wide as its
// widest cell up to a limit past which its cells wrap. A table wider than the reply scrolls sideways; the
// copy button gives it as its Markdown.
Item {
    id: table
    objectName: "replyTable"

    property var rows: []
    property var alignments: []
    property string source
    property real textScale: 1.0
    property var highlightWords: []

    readonly property int columnCount: alignments.length
    readonly property real maxColumnWidth: 320
    readonly property real cellPadding: 8
    // Per column, the widest cell's text without wrapping; filled by measure().
    property var naturalWidths: []
    readonly property alias rowCount: rowRepeater.count
    // Each column's width, its line at the right included.
    readonly property var columnWidths: {
        const widths = [];
        for (let c = 0; c < columnCount; ++c)
            widths.push(Math.min(maxColumnWidth, naturalWidths[c] ?? 0) + 2 * cellPadding + 1);
        return widths;
    }
    readonly property real gridWidth: columnWidths.reduce((sum, w) => sum + w, 1)

    function measure() {
        const widths = [];
        for (let r = 0; r < rowRepeater.count; ++r) {
            const row = rowRepeater.itemAt(r) as ReplyTableRow;
            if (!row)
                continue;
            for (let c = 0; c < columnCount; ++c)
                widths[c] = Math.max(widths[c] ?? 0, row.naturalWidthOf(c));
        }
        naturalWidths = widths;
    }

    implicitHeight: strip.height + copyRow.height

    Accessible.role: Accessible.Table
    Accessible.name: "Tabla"

    ReplyTableRows {
        id: tableRows
        rows: table.rows
    }

    Flickable {
        id: strip
        objectName: "replyTableStrip"
        width: parent.width
        // A pixel to spare: the strip may start at a fraction of one, and its clip must not cut the last line.
        height: grid.height + 1 + (scrollBar.visible ? scrollBar.height : 0)
        contentWidth: table.gridWidth
        contentHeight: grid.height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentWidth > width
        clip: true

        // The rows first, the lines over them: a header's fill must not hide a line.
        Item {
            id: grid
            width: table.gridWidth
            height: column.height + 1

            Column {
                id: column
                x: 1
                y: 1
                Repeater {
                    id: rowRepeater
                    model: tableRows
                    delegate: ReplyTableRow {
                        // Column, grid, content item, strip, table: its ids are out of a delegate's reach.
                        readonly property ReplyTable owner: parent?.parent?.parent?.parent?.parent as ReplyTable
                        columnWidths: owner?.columnWidths ?? []
                        alignments: owner?.alignments ?? []
                        cellPadding: owner?.cellPadding ?? 8
                        textScale: owner?.textScale ?? 1
                        highlightWords: owner?.highlightWords ?? []
                        onNaturalWidthsChanged: owner?.measure()
                        Component.onCompleted: owner?.measure()
                    }
                }
            }

            // The lines between the columns, across every row.
            Repeater {
                model: table.columnCount - 1
                delegate: Rectangle {
                    required property int index
                    // Grid, content item, strip, table: the table's ids are out of a delegate's reach.
                    readonly property ReplyTable owner: parent?.parent?.parent?.parent as ReplyTable
                    x: owner ? owner.columnWidths.slice(0, index + 1).reduce((sum, w) => sum + w, 0) : 0
                    width: 1
                    height: parent?.height ?? 0
                    color: Theme.border
                }
            }

            Rectangle {
                objectName: "replyTableOutline"
                anchors.fill: parent
                color: "transparent"
                border.color: Theme.border
            }
        }

        ScrollBar.horizontal: ScrollBar {
            id: scrollBar
            objectName: "replyTableScrollBar"
            policy: strip.interactive ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        }
    }

    Item {
        id: copyRow
        y: strip.height
        width: parent.width
        height: 30

        Button {
            objectName: "replyTableCopy"
            anchors.verticalCenter: parent.verticalCenter
            text: "Copiar tabla"
            flat: true
            font.pixelSize: Theme.fontSmall
            Accessible.role: Accessible.Button
            Accessible.name: text
            onClicked: ReplyClipboard.copy(table.source)
        }
    }
}
