import QtQuick
import QtQuick.Layouts
import Noravi.Theme
import Noravi.Render
import Noravi.Controls

// One setting: its icon in a tinted tile, title and description, and the control given as the card's
// child at the right end.
Rectangle {
    id: card
    objectName: "settingsCard"
    property string icon
    property string title
    property string description
    property color descriptionColor: Theme.textSecondary
    property real descriptionSize: 9.8
    default property alias control: row.data

    implicitHeight: row.implicitHeight + 2 * Theme.paddingCard
    radius: Theme.radiusSettingsCard
    color: Theme.surfaceSoft
    border.width: 1
    border.color: Theme.divider
    Accessible.role: Accessible.Grouping
    Accessible.name: title

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: Theme.paddingCard
        anchors.rightMargin: Theme.paddingCard
        spacing: Theme.gap

        Rectangle {
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: 39
            implicitHeight: 39
            radius: Theme.radiusTile
            color: Theme.accentTile

            IconGlyph {
                anchors.centerIn: parent
                glyph: card.icon
                size: Theme.iconSize
                color: Theme.seed
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: Theme.gapCaption

            Text {
                objectName: "settingsCardTitle"
                Layout.fillWidth: true
                text: card.title
                elide: Text.ElideRight
                font.pointSize: FontPixels.toPoints(12.5)
                font.bold: true
                color: Theme.textTitle
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                objectName: "settingsCardDescription"
                Layout.fillWidth: true
                text: card.description
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pointSize: FontPixels.toPoints(card.descriptionSize)
                color: card.descriptionColor
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
