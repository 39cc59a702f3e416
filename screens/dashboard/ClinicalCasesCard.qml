import QtQuick
import QtQuick.Layouts
import Noravi.Theme
import Noravi.Controls

// The clinical-cases starting point, across the full width of the dashboard.
PressableCard {
    id: card
    objectName: "clinicalCasesCard"
    property bool compact: false
    readonly property string prompt: "Quiero resolver un caso clínico. Guiame con signos, síntomas, laboratorio, fisiopatología y razonamiento diagnóstico."

    signal promptChosen(string prompt)

    implicitHeight: compact ? 61 : 72
    radius: Theme.radiusCard
    leftPadding: compact ? Theme.paddingCardCompact : Theme.paddingCard
    rightPadding: 16
    text: "Casos Clínicos"
    Accessible.name: text
    onClicked: promptChosen(prompt)

    contentItem: RowLayout {
        spacing: 14

        Rectangle {
            objectName: "clinicalCasesIconTile"
            implicitWidth: card.compact ? 38 : 44
            implicitHeight: implicitWidth
            radius: card.compact ? 10 : 12
            color: Theme.accentTile

            IconGlyph {
                objectName: "clinicalCasesIcon"
                anchors.centerIn: parent
                glyph: "monitor_heart"
                outlined: true
                size: card.compact ? 20 : 22
                color: Theme.seed
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: Theme.gapStacked

            Text {
                objectName: "clinicalCasesTitle"
                Layout.fillWidth: true
                text: "Casos Clínicos"
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: Theme.fontCardTitle
                font.bold: true
                color: Theme.textTitle
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                objectName: "clinicalCasesDescription"
                Layout.fillWidth: true
                text: "Integrá signos, síntomas, laboratorio y fisiopatología."
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: Theme.fontNote
                color: Theme.textSecondary
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
