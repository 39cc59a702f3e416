import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Noravi
import Noravi.Theme
import Noravi.Controls

// One saved conversation in the sidebar: a click opens it, the "more" menu renames it in place, exports
// it or deletes it at once.
ItemDelegate {
    id: row
    objectName: "historyRow"
    required property NoraviHomePageState homeState
    required property string conversationId
    required property string title
    readonly property bool isOpen: conversationId === homeState.currentConversationId

    implicitHeight: Theme.sidebarRowHeight
    padding: 0
    leftPadding: 12
    rightPadding: 4
    hoverEnabled: true
    // Reached by Tab through the list's stop, in the order on screen; a click leaves the focus where it
    // was.
    focusPolicy: Qt.NoFocus
    required property int index
    Accessible.role: Accessible.Button
    Accessible.name: title

    signal exportRequested()
    // While the title is a field: Enter keeps the new one, Escape the old.
    property bool renaming: false

    onClicked: homeState.openConversation(conversationId)
    // Enter does what Space does, as on every desktop button.
    Keys.onReturnPressed: row.clicked()
    Keys.onEnterPressed: row.clicked()

    // The row's menu opens from the row: the menu key, or Shift+F10.
    Keys.onMenuPressed: rowMenu.open()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_F10 && event.modifiers === Qt.ShiftModifier) {
            rowMenu.open();
            event.accepted = true;
        }
    }

    function choose(value) {
        if (value === "rename")
            startRenaming();
        else if (value === "delete")
            row.homeState.deleteConversation(row.conversationId);
        else if (value === "export")
            row.exportRequested();
    }

    function startRenaming() {
        renaming = true;
        titleField.text = title;
        titleField.selectAll();
        titleField.forceActiveFocus();
    }

    function endRenaming(keep) {
        if (!renaming)
            return;
        renaming = false;
        if (keep)
            row.homeState.renameConversation(row.conversationId, titleField.text);
        row.forceActiveFocus();
    }

    background: Rectangle {
        objectName: "historyRowBackground"
        radius: Theme.radiusRow
        color: row.isOpen ? Theme.selectedRow : row.pressed ? Theme.pressedFill : row.hovered ? Theme.hoverFill : "transparent"
        border.width: row.visualFocus ? 2 : 0
        border.color: Theme.seed
    }

    contentItem: RowLayout {
        spacing: 0

        IconGlyph {
            objectName: "historyRowIcon"
            glyph: "chat_bubble_outline"
            size: Theme.iconRow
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
            font.pixelSize: Theme.fontSmall
            font.weight: row.isOpen ? Font.DemiBold : Font.Normal
            color: row.isOpen ? Theme.textTitle : Theme.textRow
            visible: !row.renaming
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        TextField {
            id: titleField
            objectName: "historyRowTitleField"
            Layout.fillWidth: true
            visible: row.renaming
            font.pixelSize: Theme.fontSmall
            color: Theme.textTitle
            selectionColor: Theme.selection
            selectedTextColor: Theme.textPrimary
            topPadding: 2
            bottomPadding: 2
            leftPadding: 4
            rightPadding: 4
            selectByMouse: true
            Accessible.role: Accessible.EditableText
            Accessible.name: "Nuevo título"
            background: Rectangle {
                radius: Theme.radiusHighlight
                color: Theme.surface
                border.width: 1
                border.color: Theme.seed
            }
            Keys.onReturnPressed: event => { row.endRenaming(true); event.accepted = true; }
            Keys.onEnterPressed: event => { row.endRenaming(true); event.accepted = true; }
            Keys.onEscapePressed: event => { row.endRenaming(false); event.accepted = true; }
            // Leaving the field keeps what was typed, as Enter does.
            onActiveFocusChanged: if (!activeFocus) row.endRenaming(true)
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
            // The row is the one stop; the menu key opens this menu from it.
            focusPolicy: Qt.NoFocus
            Accessible.name: "Más opciones"
            onClicked: rowMenu.open()

            Menu {
                id: rowMenu
                objectName: "historyRowMenu"
                y: moreButton.height + 2
                x: moreButton.width - width
                width: 150
                topPadding: Theme.menuPadding
                bottomPadding: Theme.menuPadding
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
                    id: renameItem
                    objectName: "historyRowRename"
                    text: "Renombrar"
                    implicitHeight: Theme.menuItemHeight
                    leftPadding: Theme.menuItemPadding
                    Accessible.role: Accessible.MenuItem
                    Accessible.name: text
                    onTriggered: row.choose("rename")
                    contentItem: RowLayout {
                        spacing: Theme.gapMenuIcon
                        IconGlyph {
                            glyph: "edit"
                            outlined: true
                            size: Theme.iconMenu
                            color: Theme.iconQuiet
                        }
                        Text {
                            Layout.fillWidth: true
                            text: renameItem.text
                            font.pixelSize: Theme.fontControl
                            color: Theme.textTitle
                        }
                    }
                    background: Rectangle {
                        anchors.fill: parent
                        anchors.leftMargin: Theme.menuHighlightInset
                        anchors.rightMargin: Theme.menuHighlightInset
                        radius: Theme.radiusHighlight
                        color: renameItem.highlighted || renameItem.pressed ? Theme.hoverFill : "transparent"
                    }
                }

                MenuItem {
                    id: exportItem
                    objectName: "historyRowExport"
                    text: "Exportar…"
                    implicitHeight: Theme.menuItemHeight
                    leftPadding: Theme.menuItemPadding
                    Accessible.role: Accessible.MenuItem
                    Accessible.name: text
                    onTriggered: row.choose("export")
                    contentItem: RowLayout {
                        spacing: Theme.gapMenuIcon
                        IconGlyph {
                            glyph: "file_download"
                            outlined: true
                            size: Theme.iconMenu
                            color: Theme.iconQuiet
                        }
                        Text {
                            Layout.fillWidth: true
                            text: exportItem.text
                            font.pixelSize: Theme.fontControl
                            color: Theme.textTitle
                        }
                    }
                    background: Rectangle {
                        anchors.fill: parent
                        anchors.leftMargin: Theme.menuHighlightInset
                        anchors.rightMargin: Theme.menuHighlightInset
                        radius: Theme.radiusHighlight
                        color: exportItem.highlighted || exportItem.pressed ? Theme.hoverFill : "transparent"
                    }
                }

                MenuItem {
                    id: deleteItem
                    objectName: "historyRowDelete"
                    text: "Eliminar"
                    implicitHeight: Theme.menuItemHeight
                    leftPadding: Theme.menuItemPadding
                    Accessible.role: Accessible.MenuItem
                    Accessible.name: text
                    onTriggered: row.choose("delete")
                    contentItem: RowLayout {
                        spacing: Theme.gapMenuIcon
                        IconGlyph {
                            glyph: "delete_outline"
                            size: Theme.iconMenu
                            color: Theme.danger
                        }
                        Text {
                            Layout.fillWidth: true
                            text: deleteItem.text
                            font.pixelSize: Theme.fontControl
                            color: Theme.textTitle
                        }
                    }
                    background: Rectangle {
                        anchors.fill: parent
                        anchors.leftMargin: Theme.menuHighlightInset
                        anchors.rightMargin: Theme.menuHighlightInset
                        radius: Theme.radiusHighlight
                        color: deleteItem.highlighted || deleteItem.pressed ? Theme.hoverFill : "transparent"
                    }
                }
            }
        }
    }
}
