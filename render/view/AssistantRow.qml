import QtQuick
import Noravi.Controls
import Noravi.Theme

// An assistant message: the "N" avatar, then the formatted reply across the rest of the width. No bubble.
// A stored reply has its actions under the text (copy, a card; regenerate for the newest), shown while the
// pointer is over the row or one of them has the keyboard focus.
Item {
    id: row
    objectName: "assistantRow"

    required property string text
    property bool showCursor: false
    property real textScale: 1.0
    property var highlightWords: []
    property bool copyable: false
    property bool regenerable: false
    // The part of the row inside the conversation's visible area (a negative height: no view tells it).
    property real shownTop: 0
    property real shownHeight: -1
    readonly property alias content: formatted

    signal copyRequested()
    signal regenerateRequested()

    // The actions stay out of the height: they stand in the gap below the text.
    implicitHeight: Math.max(avatar.height, formatted.height) + 22

    HoverHandler {
        id: hover
    }

    Rectangle {
        id: avatar
        objectName: "assistantAvatar"
        width: 30
        height: 30
        radius: 9
        color: Theme.brandDark
        Accessible.role: Accessible.Graphic
        Accessible.name: "Noravi IA"

        Text {
            anchors.centerIn: parent
            text: "N"
            color: Theme.textOnAvatar
            font.pixelSize: Theme.fontBody
            font.weight: 800
            Accessible.ignored: true
        }
    }

    ReplyActions {
        visible: row.copyable
        hovered: hover.hovered
        regenerable: row.regenerable
        z: 1
        x: formatted.x - 4
        y: Math.max(avatar.height, formatted.height) - 1
        onCopyRequested: row.copyRequested()
        onRegenerateRequested: row.regenerateRequested()
    }

    FormattedContent {
        id: formatted
        x: 30 + 12
        width: Math.max(0, row.width - x)
        text: row.text
        showCursor: row.showCursor
        textScale: row.textScale
        highlightWords: row.highlightWords
        shownTop: row.shownTop - y
        shownHeight: row.shownHeight
    }
}
