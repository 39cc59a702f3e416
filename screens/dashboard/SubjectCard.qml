import QtQuick
import QtQuick.Layouts
import Noravi.Theme
import Noravi.Render
import Noravi.Controls

// One subject of the dashboard: its icon, title and subtitle; a click suggests its prompt.
PressableCard {
    id: card
    objectName: "subjectCard"
    required property var subject
    property bool compact: false
    readonly property real inset: compact ? Theme.paddingCardCompact : Theme.paddingCard

    signal promptChosen(string prompt)

    implicitHeight: compact ? 106 : 116
    radius: Theme.radiusCard
    text: subject.title
    Accessible.name: subject.title + ", " + subject.subtitle
    onClicked: promptChosen(subject.prompt)

    contentItem: Item {
        Rectangle {
            objectName: "subjectIconTile"
            x: card.inset
            y: card.inset
            width: card.compact ? 32 : 38
            height: width
            radius: card.compact ? 9 : 10
            color: Theme.tileBackground

            IconGlyph {
                objectName: "subjectIcon"
                anchors.centerIn: parent
                glyph: card.subject.icon
                outlined: true
                size: card.compact ? 17 : 19
                color: Theme.textStrong
            }
        }

        IconGlyph {
            objectName: "subjectArrow"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.rightMargin: card.inset - 2
            anchors.topMargin: card.inset - 2
            glyph: "north_east"
            size: 15
            color: card.hovered ? Theme.seed : Theme.iconFaint
        }

        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: card.inset
            spacing: Theme.gapStacked

            Text {
                objectName: "subjectTitle"
                Layout.fillWidth: true
                text: card.subject.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pointSize: FontPixels.toPoints(card.compact ? 12.5 : 13.4)
                font.bold: true
                color: Theme.textTitle
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                objectName: "subjectSubtitle"
                Layout.fillWidth: true
                text: card.subject.subtitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pointSize: FontPixels.toPoints(card.compact ? 9.5 : 10.2)
                color: Theme.textSecondary
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
