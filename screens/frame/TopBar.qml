import QtQuick
import QtQuick.Layouts
import Noravi
import Noravi.Controls
import Noravi.Render
import Noravi.Theme

// Names what the main pane shows; the status pill is fixed and reflects no check.
Item {
    id: bar
    objectName: "topBar"
    required property NoraviHomePageState homeState
    implicitHeight: 57

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 22
        anchors.rightMargin: 22
        spacing: 12

        Text {
            objectName: "topBarTitle"
            Layout.fillWidth: true
            text: bar.homeState.hasCurrentConversation ? bar.homeState.currentConversationTitle : "Noravi IA"
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pointSize: FontPixels.toPoints(15.5)
            font.bold: true
            color: Theme.textPrimary
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        // The flash cards: opens and closes their screen in the content area.
        IconButton {
            id: cardsButton
            objectName: "cardsButton"
            readonly property int count: bar.homeState.cards.count
            quiet: true
            glyph: "style"
            outlined: true
            glyphSize: 20
            toolTip: "Tarjetas"
            checkable: false
            Accessible.description: count === 1 ? "1 tarjeta" : count + " tarjetas"
            onClicked: bar.homeState.cards.screenShown = !bar.homeState.cards.screenShown

            Rectangle {
                objectName: "cardsButtonCount"
                visible: cardsButton.count > 0
                x: parent.width - width + 2
                y: 0
                height: 15
                width: Math.max(height, countText.implicitWidth + 8)
                radius: height / 2
                color: bar.homeState.cards.screenShown ? Theme.brandDark : Theme.accent
                Accessible.ignored: true
                Text {
                    id: countText
                    anchors.centerIn: parent
                    text: cardsButton.count > 999 ? "999+" : cardsButton.count
                    font.pixelSize: Theme.fontTiny
                    font.bold: true
                    color: Theme.textOnAccent
                    Accessible.ignored: true
                }
            }
        }

        Rectangle {
            objectName: "statusPill"
            radius: 20
            color: Theme.tileBackground
            implicitWidth: pillRow.implicitWidth + 20
            implicitHeight: pillRow.implicitHeight + 10
            Accessible.role: Accessible.StaticText
            Accessible.name: "En línea"

            Row {
                id: pillRow
                anchors.centerIn: parent
                spacing: 7
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 7.2
                    height: 7.2
                    radius: 3.6
                    color: Theme.statusDot
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "En línea"
                    font.pointSize: FontPixels.toPoints(Theme.fontCaption)
                    color: Theme.textMuted
                    Accessible.ignored: true
                }
            }
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.divider
    }
}
