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

    // The whole height of a long reply, with a list of its blocks as tall as the part of it in sight and
    // moved along with it; the list lays out the blocks there, and guesses the height of the others from
    // those it has laid out.
    Item {
        id: windowArea
        objectName: "replyBlockWindow"
        visible: formatted.windowed
        width: formatted.width
        height: visible ? shownBlocks.contentHeight : 0

        ListView {
            id: shownBlocks
            // Not held to the list's own height: the list guesses it anew as it lays blocks out.
            readonly property real shownFrom: Math.max(0, formatted.shownTop)
            readonly property real shownTo: Math.max(0, formatted.shownTop + formatted.shownHeight)

            y: shownFrom
            width: formatted.width
            height: placed ? Math.max(1, shownTo - shownFrom) : 1
            interactive: false
            // No current block: the list would keep the first one built wherever the reply is read.
            currentIndex: -1
            // Blocks just outside the visible area kept built, so that a scroll shows finished blocks; none
            // while nothing of the reply is in sight yet.
            cacheBuffer: placed && formatted.shownHeight > 0 ? 400 : 0
            reuseItems: true
            Accessible.ignored: true

            delegate: ReplyBlock {
                // The list, through the attached property: its ids are out of a delegate's reach.
                readonly property FormattedContent formatted: (ListView.view?.parent?.parent ?? null) as FormattedContent
                width: formatted?.width ?? 0
                textScale: formatted?.textScale ?? 1
                highlightWords: formatted?.highlightWords ?? []
            }

            // The list's offset follows the visible area; the list itself moves it too as it lays out.
            function follow() {
                if (Math.abs(contentY - (originY + shownFrom)) > 0.25)
                    contentY = originY + shownFrom;
            }

            // Handed the blocks, a list lays them out from its top; and a list with no block built fills
            // from its first block down to wherever it stands, which far down a long reply builds every
            // block on the way. So it takes the blocks once they are all there (the column of blocks has
            // let go of them before they came), one pixel tall: it builds the first block only, moves
            // where the reply is in sight (estimating past the blocks it has built) and grows there.
            readonly property bool shows: formatted.windowed && blocks.count > blocks.windowedAbove
            property bool placed: false
            onShowsChanged: attach()
            Component.onCompleted: attach()
            function attach() {
                if (!shows) {
                    model = null;
                    placed = false;
                } else if (!model) {
                    model = blocks;
                    follow();
                    placed = true;
                }
            }
            onShownFromChanged: follow()
            onOriginYChanged: follow()
            onContentYChanged: follow()
            onCountChanged: follow()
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
