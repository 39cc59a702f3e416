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
        color: row.isOpen ? Theme.selectedRow : row.pressed ? Theme.pressedFill : row.hovered ? Theme.hoverFill : "transparent"
        border.width: row.visualFocus ? 2 : 0
        border.color: Theme.seed
    }

    contentItem: RowLayout {
        spacing: 0

        IconGlyph {
            objectName: "historyRowIcon"
            glyph: "chat_bubble_outline"
            size: 16
            color: row.isOpen ? Theme.seed : Theme.textSecondary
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
            color: row.isOpen ? Theme.textTitle : Theme.textRow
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
            glyphColor: Theme.textMuted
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
                    radius: Theme.radiusPopup
                    color: Theme.surface
                    border.color: Theme.border
                    border.width: 1
                    SoftShadow {
                        z: -1
                        radius: Theme.radiusPopup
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
                            color: Theme.iconQuiet
                        }
                        Text {
                            Layout.fillWidth: true
                            text: exportItem.text
                            font.pixelSize: 13
                            color: Theme.textTitle
                        }
                    }
                    background: Rectangle {
                        anchors.fill: parent
                        anchors.leftMargin: 6
                        anchors.rightMargin: 6
                        radius: 8
                        color: exportItem.highlighted || exportItem.pressed ? Theme.hoverFill : "transparent"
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
                            color: Theme.danger
                        }
                        Text {
                            Layout.fillWidth: true
                            text: deleteItem.text
                            font.pixelSize: 13
                            color: Theme.textTitle
                        }
                    }
                    background: Rectangle {
                        anchors.fill: parent
                        anchors.leftMargin: 6
                        anchors.rightMargin: 6
                        radius: 8
                        color: deleteItem.highlighted || deleteItem.pressed ? Theme.hoverFill : "transparent"
                    }
                }
            }
        }
    }
}
