import QtQuick
import Noravi.Theme
import Noravi.Render
import Noravi.Controls

// One study tool of the dashboard: an icon and a short label, centred; a click suggests its prompt.
PressableCard {
    id: tile
    objectName: "studyToolCard"
    property string glyph
    property string label
    property string prompt

    signal promptChosen(string prompt)

    implicitHeight: 40
    radius: Theme.radiusTile
    text: label
    Accessible.name: label
    onClicked: promptChosen(prompt)

    contentItem: Item {
        Row {
            anchors.centerIn: parent
            spacing: Theme.gapIconLabel

            IconGlyph {
                id: toolIcon
                objectName: "studyToolIcon"
                anchors.verticalCenter: parent.verticalCenter
                glyph: tile.glyph
                outlined: true
                size: 15
                color: Theme.seed
            }
            Text {
                objectName: "studyToolLabel"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, tile.width - toolIcon.width - Theme.gapIconLabel - 16)
                text: tile.label
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pointSize: FontPixels.toPoints(10.8)
                font.weight: Font.DemiBold
                color: Theme.textStrong
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
