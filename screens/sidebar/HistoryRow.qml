import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Noravi
import Noravi.Theme
import Noravi.Controls

// One saved conversation in the sidebar: a click opens it, the "more" menu exports it or deletes it at
// once.
ItemDelegate {
    id: row
    objectName: "historyRow"
    required property NoraviHomePageState homeState
    required property string conversationId
    required property string title
    readonly property bool isOpen: conversationId === homeState.currentConversationId

    implicitHeight: 40
    padding: 0
    leftPadding: 12
    rightPadding: 4
    hoverEnabled: true
    // Reached by Tab; a click leaves the focus where it was.
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.Button
    Accessible.name: title

    signal exportRequested()

    onClicked: homeState.openConversation(conversationId)

    function choose(value) {
        if (value === "delete")
            row.homeState.deleteConversation(row.conversationId);
        else if (value === "export")
            row.exportRequested();
    }

    background: Rectangle {
        objectName: "historyRowBackground"
        radius: 9
        color: row.isOpen ? "#FFE4EFEB" : row.pressed ? "#FFE9ECEB" : row.hovered ? "#FFF1F3F2" : "transparent"
        border.width: row.visualFocus ? 2 : 0
        border.color: Theme.seed
    }

    contentItem: RowLayout {
        spacing: 0

        IconGlyph {
            objectName: "historyRowIcon"
            glyph: "chat_bubble_outline"
            size: 16
            color: row.isOpen ? Theme.seed : "#FF858A88"
        }
        Item { implicitWidth: 8 }
        Text {
            objectName: "historyRowTitle"
            Layout.fillWidth: true
            text: row.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 12
            font.weight: row.isOpen ? Font.DemiBold : Font.Normal
            color: row.isOpen ? "#FF1C1F1E" : "#FF3F4342"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        IconButton {
            quiet: true
            id: moreButton
            objectName: "historyRowMore"
            implicitWidth: 28
            implicitHeight: 28
            glyph: "more_horiz"
            glyphSize: 18
            glyphColor: "#FF6B706E"
            toolTip: ""
            Accessible.name: "Más opciones"
            onClicked: rowMenu.open()

            Menu {
                id: rowMenu
                objectName: "historyRowMenu"
                y: moreButton.height + 2
                x: moreButton.width - width
                width: 150
                topPadding: 6
                bottomPadding: 6
                background: Rectangle {
                    radius: 12
                    color: "#FFFFFFFF"
                    border.color: "#FFE3E6E5"
                    border.width: 1
                    SoftShadow {
                        z: -1
                        radius: 12
                    }
                }

                MenuItem {
                    id: exportItem
                    objectName: "historyRowExport"
                    text: "Exportar…"
                    implicitHeight: 36
                    leftPadding: 14
                    Accessible.role: Accessible.MenuItem
                    Accessible.name: text
                    onTriggered: row.choose("export")
                    contentItem: RowLayout {
                        spacing: 10
                        IconGlyph {
                            glyph: "file_download"
                            outlined: true
                            size: 18
                            color: "#FF5F6462"
                        }
                        Text {
                            Layout.fillWidth: true
                            text: exportItem.text
                            font.pixelSize: 13
                            color: "#FF1C1F1E"
                        }
                    }
                    background: Rectangle {
                        anchors.fill: parent
                        anchors.leftMargin: 6
                        anchors.rightMargin: 6
                        radius: 8
                        color: exportItem.highlighted || exportItem.pressed ? "#FFF1F3F2" : "transparent"
                    }
                }

                MenuItem {
                    id: deleteItem
                    objectName: "historyRowDelete"
                    text: "Eliminar"
                    implicitHeight: 36
                    leftPadding: 14
                    Accessible.role: Accessible.MenuItem
                    Accessible.name: text
                    onTriggered: row.choose("delete")
                    contentItem: RowLayout {
                        spacing: 10
                        IconGlyph {
                            glyph: "delete_outline"
                            size: 18
                            color: "#FFB3261E"
                        }
                        Text {
                            Layout.fillWidth: true
                            text: deleteItem.text
                            font.pixelSize: 13
                            color: "#FF1C1F1E"
                        }
                    }
                    background: Rectangle {
                        anchors.fill: parent
                        anchors.leftMargin: 6
                        anchors.rightMargin: 6
                        radius: 8
                        color: deleteItem.highlighted || deleteItem.pressed ? "#FFF1F3F2" : "transparent"
                    }
                }
            }
        }
    }
}
