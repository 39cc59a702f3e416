import QtQuick
import Noravi.Theme

// An assistant message: the "N" avatar, then the formatted reply across the rest of the width. No bubble.
Item {
    id: row
    objectName: "assistantRow"

    required property string text
    property bool showCursor: false
    property real textScale: 1.0
    readonly property alias content: formatted

    implicitHeight: Math.max(avatar.height, formatted.height) + 22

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

    FormattedContent {
        id: formatted
        x: 30 + 12
        width: Math.max(0, row.width - x)
        text: row.text
        showCursor: row.showCursor
        textScale: row.textScale
    }
}
