import QtQuick
import Noravi.Render
import Noravi.Theme

// The formatted reply of an assistant row: its blocks top to bottom, all left-aligned, then the reveal
// cursor while the reply is still appearing. The model keeps the rows of unchanged blocks, so a reveal step
// rebuilds only the block that grew.
Column {
    id: formatted
    objectName: "formattedContent"

    // An alias, not a binding: the reveal sets the whole revealed text at every step, and a binding would
    // copy it into a script string each time.
    property alias text: blocks.text
    property bool showCursor: false
    property real textScale: 1.0
    // Search words marked in the reply's text (formulas and headings are not marked).
    property var highlightWords: []
    // The part of the reply inside the conversation's visible area, in this item's coordinates; a negative
    // height when no view tells it (the reveal, a reply shown alone): then every block is built.
    property real shownTop: 0
    property real shownHeight: -1

    readonly property int blockCount: blocks.count
    // A long reply builds only the blocks near the visible area: all of them at once would take seconds
    // and gigabytes for a reply of many thousand lines.
    readonly property bool windowed: shownHeight >= 0 && blocks.windowed
    readonly property alias blockExtents: extents

    Accessible.role: Accessible.Document
    Accessible.name: "Respuesta"

    ReplyBlockModel {
        id: blocks
        // The cursor shows while the reply is still appearing.
        revealing: formatted.showCursor
        windowedAbove: 200
    }

    Repeater {
        model: formatted.windowed ? null : blocks
        delegate: ReplyBlock {
            // The column, which the repeater makes the parent: its ids are out of a delegate's reach.
            readonly property FormattedContent formatted: parent as FormattedContent
            width: formatted.width
            textScale: formatted.textScale
            highlightWords: formatted.highlightWords
        }
    }

    // A long reply: its whole height from the start, every block's top from the heights of those built so
    // far and a guess for the others, and built only the blocks near the visible area, each at its top.
    // The height does not depend on which blocks are built, so whatever holds the reply can rely on it.
    ReplyBlockExtents {
        id: extents
        model: formatted.windowed ? blocks : null
        width: formatted.width
        textScale: formatted.textScale
    }

    ReplyBlockWindow {
        id: builtBlocks
        source: formatted.windowed ? blocks : null
    }

    Item {
        id: windowArea
        objectName: "replyBlockWindow"
        visible: formatted.windowed
        width: formatted.width
        // Not `visible`, which is false too while the conversation parks the row for reuse: the row would
        // come back as tall as an empty reply and grow by the whole reply after the list had placed it.
        height: formatted.windowed ? extents.totalHeight : 0

        // Blocks just outside the visible area kept built, so that a scroll shows finished blocks.
        readonly property real buffer: 400
        // The blocks in sight, then those with the buffer around them. The revision is passed so that the
        // bindings follow every change of the blocks' tops.
        readonly property point shownRange: rangeOf(0, extents.revision)
        readonly property point range: rangeOf(buffer, extents.revision)
        function rangeOf(margin: real, revision: int): point {
            if (!formatted.windowed || revision < 0)
                return Qt.point(0, 0);
            const from = Math.max(0, formatted.shownTop) - margin;
            const to = Math.max(0, formatted.shownTop + formatted.shownHeight) + margin;
            return Qt.point(extents.rowAt(from), extents.rowAt(to) + 1);
        }
        // A turn later: the blocks built report their heights, which can move the range again, and the
        // repeater is not to be changed while it builds.
        onRangeChanged: placeLater()
        function placeLater() {
            const later = Qt.callLater;
            later(placeRange);
        }
        // What comes into sight is built in this turn, keeping what is built next to it; the buffer around
        // it in a later one, so that a jump into the reply builds one screenful at a time.
        function placeRange() {
            const built = Qt.point(builtBlocks.first, builtBlocks.end);
            const shown = shownRange;
            if (built.x <= shown.x && built.y >= shown.y || shown.x >= shown.y) {
                builtBlocks.setRange(range.x, range.y);
                return;
            }
            const apart = built.y <= shown.x || built.x >= shown.y;
            builtBlocks.setRange(apart ? shown.x : Math.max(range.x, Math.min(built.x, shown.x)),
                                 apart ? shown.y : Math.min(range.y, Math.max(built.y, shown.y)));
            placeLater();
        }

        Repeater {
            model: formatted.windowed ? builtBlocks : null
            delegate: ReplyBlock {
                id: built
                required property int row
                // The area, which the repeater makes the parent: its ids are out of a delegate's reach.
                readonly property FormattedContent formatted: parent?.parent as FormattedContent
                readonly property ReplyBlockExtents extents: formatted?.blockExtents ?? null
                y: extents ? (extents.revision, extents.top(row)) : 0
                width: formatted?.width ?? 0
                textScale: formatted?.textScale ?? 1
                highlightWords: formatted?.highlightWords ?? []

                function report() {
                    if (extents)
                        extents.measured(row, implicitHeight);
                }
                onImplicitHeightChanged: report()
                onRowChanged: report()
                Component.onCompleted: report()
                Connections {
                    target: built.extents
                    function onEstimatesRenewed() {
                        built.report();
                    }
                }
            }
        }
    }

    // Drawn after the last block; it does not blink.
    Item {
        objectName: "replyCursor"
        visible: formatted.showCursor
        width: 6
        height: 3 + 17
        Accessible.ignored: true

        Rectangle {
            objectName: "replyCursorBar"
            y: 3
            width: 6
            height: 17
            radius: 2
            color: Theme.accent
        }
    }
}
