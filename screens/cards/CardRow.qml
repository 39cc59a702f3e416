import QtQuick
import QtQuick.Controls
import Noravi.Controls
import Noravi.Render
import Noravi.Theme

// One card of the list: the front, the start of the back and the tags, with edit and delete.
Rectangle {
    id: row
    objectName: "cardRow"

    required property string cardId
    required property string front
    required property string backStart
    required property string tags
    signal editRequested()
    signal deleteRequested()

    implicitHeight: texts.implicitHeight + 2 * Theme.paddingCardCompact
    radius: Theme.radiusTile
    color: hover.hovered ? Theme.hoverFill : Theme.surface
    border.color: Theme.border
    Accessible.role: Accessible.ListItem
    Accessible.name: front

    HoverHandler {
        id: hover
    }

    Column {
        id: texts
        anchors.left: parent.left
        anchors.right: buttons.left
        anchors.top: parent.top
        anchors.margins: Theme.paddingCardCompact
        spacing: Theme.gapStacked

        Text {
            objectName: "cardRowFront"
            width: parent.width
            text: row.front.length > 0 ? row.front : "(sin frente)"
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 2
            wrapMode: Text.Wrap
            font.pointSize: FontPixels.toPoints(Theme.fontBody)
            font.weight: 600
            color: Theme.textPrimary
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            objectName: "cardRowBack"
            width: parent.width
            text: row.backStart
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pointSize: FontPixels.toPoints(Theme.fontSmall)
            color: Theme.textBody
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            objectName: "cardRowTags"
            width: parent.width
            visible: row.tags.length > 0
            text: row.tags
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pointSize: FontPixels.toPoints(Theme.fontCaption)
            color: Theme.accent
            Accessible.role: Accessible.StaticText
            Accessible.name: "Etiquetas: " + text
        }
    }

    Row {
        id: buttons
        anchors.right: parent.right
        anchors.rightMargin: Theme.paddingCardCompact - 4
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        IconButton {
            objectName: "cardRowEdit"
            quiet: true
            glyph: "edit"
            outlined: true
            glyphSize: 18
            toolTip: "Editar tarjeta"
            onClicked: row.editRequested()
        }
        IconButton {
            objectName: "cardRowDelete"
            quiet: true
            glyph: "delete"
            outlined: true
            glyphSize: 18
            toolTip: "Borrar tarjeta"
            onClicked: row.deleteRequested()
        }
    }
}
