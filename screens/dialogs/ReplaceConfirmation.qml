import QtQuick
import QtQuick.Controls
import Noravi.Theme
import Noravi.Dialogs

// Asked before a save replaces a file that is already there. "Cancelar" has the focus, so that Enter
// does not throw the old file away.
Dialog {
    id: confirmation
    objectName: "replaceConfirmation"

    property string path: ""
    property bool replacing: false

    signal replaceConfirmed(string path)
    signal kept

    function ask(target: string) {
        confirmation.path = target;
        confirmation.replacing = false;
        confirmation.open();
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    // The body's wrapping width is taken from here, not from the popup's width or availableWidth, which
    // pass through other values while the popup lays itself out and made its height a binding loop.
    readonly property real dialogWidth: Math.min(440, (parent ? parent.width : 440) - 2 * Theme.dialogMargin)
    width: dialogWidth
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    title: "¿Reemplazar «" + FilePaths.fileName(path) + "»?"
    padding: Theme.paddingDialog
    onOpened: keepButton.forceActiveFocus()
    onClosed: {
        if (!confirmation.replacing)
            confirmation.kept();
    }

    background: Rectangle {
        radius: Theme.radiusPanel
        color: Theme.surface
        border.color: Theme.border
    }

    header: Label {
        objectName: "replaceConfirmationTitle"
        text: confirmation.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        leftPadding: Theme.paddingDialog
        rightPadding: Theme.paddingDialog
        topPadding: 22
        font.pixelSize: Theme.fontDialogTitle
        font.bold: true
        color: Theme.textPrimary
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Label {
        objectName: "replaceConfirmationText"
        width: confirmation.dialogWidth - confirmation.leftPadding - confirmation.rightPadding
        text: "Ya hay un archivo con ese nombre en «" + FilePaths.folderTitle(FilePaths.parentFolder(confirmation.path))
              + "». Si lo reemplazás, se pierde lo que tiene ahora."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: Theme.fontBody
        color: Theme.textBody
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    footer: Row {
        layoutDirection: Qt.RightToLeft
        rightPadding: 16
        bottomPadding: 14
        spacing: 4

        Button {
            objectName: "replaceConfirmationReplace"
            text: "Reemplazar"
            flat: true
            Accessible.role: Accessible.Button
            Accessible.name: text
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: {
                confirmation.replacing = true;
                confirmation.close();
                confirmation.replaceConfirmed(confirmation.path);
            }
        }
        Button {
            id: keepButton
            objectName: "replaceConfirmationCancel"
            text: "Cancelar"
            flat: true
            Accessible.role: Accessible.Button
            Accessible.name: text
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: confirmation.close()
        }
    }
}
