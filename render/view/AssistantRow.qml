import QtQuick
import Noravi.Controls
import Noravi.Theme

// An assistant message: the "N" avatar, then the formatted reply across the rest of the width. No bubble.
// A stored reply has a copy button under the avatar, shown while the pointer is over the row or the
// button has the keyboard focus.
Item {
    id: row
    objectName: "assistantRow"

    required property string text
    property bool showCursor: false
    property real textScale: 1.0
    property var highlightWords: []
    property bool copyable: false
    // The part of the row inside the conversation's visible area (a negative height: no view tells it).
    property real shownTop: 0
    property real shownHeight: -1
    readonly property alias content: formatted

    signal copyRequested()

    // The copy button stays out of the height: under a one-line reply it reaches into the gap below.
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
            color: Theme.textOnAccent
            font.pixelSize: Theme.fontBody
            font.weight: 800
            Accessible.ignored: true
        }
    }

    IconButton {
        id: copyButton
        objectName: "copyReplyButton"
        quiet: true
        visible: row.copyable
        opacity: hover.hovered || hovered || activeFocus ? 1 : 0
        z: 1
        x: (avatar.width - width) / 2
        y: avatar.height + 4
        implicitWidth: 28
        implicitHeight: 28
        glyph: "content_copy"
        outlined: true
        glyphSize: 16
        toolTip: "Copiar respuesta"
        onClicked: row.copyRequested()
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
