import QtQuick
import QtQuick.Controls.Basic
import Noravi
import Noravi.Theme
import Noravi.Controls

// The search over every conversation. Its text is the state holder's; Esc empties it and hands the
// keyboard back to the composer.
TextField {
    id: field
    objectName: "searchField"
    required property NoraviHomePageState homeState

    function focusField() {
        forceActiveFocus(Qt.ShortcutFocusReason);
        selectAll();
    }
    function clearAndLeave() {
        homeState.clearSearch();
        if (homeState.composerFocus)
            homeState.composerFocus.requestFocus();
    }

    text: homeState.searchText
    onTextEdited: homeState.searchText = text
    placeholderText: "Buscar en las conversaciones"
    placeholderTextColor: Theme.textSecondary
    implicitHeight: Theme.sidebarRowHeight
    leftPadding: 38
    rightPadding: clearButton.visible ? 36 : 12
    verticalAlignment: TextInput.AlignVCenter
    font.pixelSize: Theme.fontControl
    color: Theme.textTitle
    selectionColor: Theme.selection
    selectedTextColor: Theme.textTitle
    selectByMouse: true
    hoverEnabled: true
    Accessible.role: Accessible.EditableText
    Accessible.name: placeholderText

    Keys.onEscapePressed: event => {
        field.clearAndLeave();
        event.accepted = true;
    }

    background: Rectangle {
        objectName: "searchFieldBackground"
        radius: 11
        color: field.activeFocus ? Theme.surface : field.hovered ? Theme.pressedFill : Theme.buttonFill
        border.width: field.activeFocus ? 2 : 0
        border.color: Theme.seed
        Behavior on color { ColorAnimation { duration: 90 } }

        IconGlyph {
            objectName: "searchFieldIcon"
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            glyph: "search"
            size: Theme.iconSidebarControl
            color: field.activeFocus ? Theme.seed : Theme.iconQuiet
        }
    }

    IconButton {
        id: clearButton
        objectName: "searchClearButton"
        quiet: true
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: 30
        implicitHeight: 30
        visible: field.text.length > 0
        glyph: "close"
        glyphSize: Theme.iconDismiss
        toolTip: "Borrar la búsqueda"
        onClicked: field.clearAndLeave()
    }
}
