import QtQuick
import QtQuick.Controls
import Noravi.Render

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
        objectName: "replyLineMenuCreateCard"
        text: "Crear tarjeta con la selección"
        // Only in stored replies; a selection of nothing makes no card.
        readonly property bool offered: CardRequests.messageIndexOf(menu.target as Item) >= 0
        visible: offered
        height: visible ? implicitHeight : 0
        enabled: menu.selectionFrom !== menu.selectionTo
        Accessible.name: text
        onTriggered: CardRequests.request(menu.target as Item,
                                          menu.target.textInRange(menu.selectionFrom, menu.selectionTo))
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
