import QtQuick
import QtQuick.Controls
import Noravi.Render
import Noravi.Theme

// A fenced code block: its code exactly as written, in monospace on a tinted box, never wrapped (a long
// line scrolls sideways), with its language and a copy button above it.
Rectangle {
    id: block
    objectName: "replyCodeBlock"

    property string code
    property string language
    property real textScale: 1.0

    implicitHeight: header.height + strip.height + 10
    radius: Theme.radiusHighlight
    color: Theme.tileBackground
    border.color: Theme.border

    Accessible.role: Accessible.Grouping
    Accessible.name: language !== "" ? "Código " + language : "Código"

    Item {
        id: header
        width: parent.width
        height: 30

        Text {
            objectName: "replyCodeLanguage"
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            text: block.language
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontSmall
            color: Theme.textSecondary
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Button {
            objectName: "replyCodeCopy"
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            text: "Copiar código"
            flat: true
            font.pixelSize: Theme.fontSmall
            Accessible.role: Accessible.Button
            Accessible.name: text
            onClicked: ReplyClipboard.copy(block.code)
        }
    }

    Flickable {
        id: strip
        objectName: "replyCodeStrip"
        x: 12
        y: header.height
        width: parent.width - 24
        height: code.implicitHeight + (scrollBar.visible ? scrollBar.height : 0)
        contentWidth: code.implicitWidth
        contentHeight: code.implicitHeight
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentWidth > width
        clip: true

        TextEdit {
            id: code
            objectName: "replyCodeText"
            text: block.code
            readOnly: true
            selectByMouse: true
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.NoWrap
            font.family: "DejaVu Sans Mono"
            font.pixelSize: 13 * block.textScale
            color: Theme.textPrimary
            selectionColor: Theme.selection
            selectedTextColor: Theme.textPrimary
            Accessible.role: Accessible.StaticText
            Accessible.name: text

            ShortcutPassage {
                target: code
            }
            Keys.onShortcutOverride: event => {
                event.accepted = event.matches(StandardKey.Copy) || event.matches(StandardKey.SelectAll);
            }
        }

        ScrollBar.horizontal: ScrollBar {
            id: scrollBar
            objectName: "replyCodeScrollBar"
            policy: strip.interactive ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        }
    }
}
