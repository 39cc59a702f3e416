import QtQuick
import QtQuick.Controls

// The standard context menu of selectable reply text. Its texts come from the toolkit's locale (English),
// like the text field menus elsewhere.
Menu {
    id: menu
    objectName: "replyLineMenu"

    // The text item the menu acts on: a TextEdit with a copyRange(from, to) function.
    property var target
    // The selection when the menu was opened: opening the menu takes the focus, which clears it.
    property int selectionFrom: 0
    property int selectionTo: 0

    MenuItem {
        objectName: "replyLineMenuCopy"
        text: "Copiar"
        enabled: menu.selectionFrom !== menu.selectionTo
        Accessible.name: text
        onTriggered: menu.target.copyRange(menu.selectionFrom, menu.selectionTo)
    }
    MenuItem {
        objectName: "replyLineMenuSelectAll"
        text: "Seleccionar todo"
        Accessible.name: text
        onTriggered: {
            menu.target.forceActiveFocus()
            menu.target.selectAll()
        }
    }
}
