import QtQuick
import QtQuick.Layouts
import Noravi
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
