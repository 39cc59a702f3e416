import QtQuick
import QtQuick.Controls
import Noravi.Render
import Noravi.Theme

// Asked before a reply's link leaves the program for the browser; only web addresses are opened.
Dialog {
    id: dialog
    objectName: "linkOpenDialog"

    property string address

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(460, (parent ? parent.width : 460) - 2 * Theme.dialogMargin)
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    title: "¿Abrir este enlace en el navegador?"
    padding: Theme.paddingDialog

    background: Rectangle {
        radius: Theme.radiusPanel
        color: Theme.surface
        border.color: Theme.border
    }

    header: Label {
        objectName: "linkOpenTitle"
        text: dialog.title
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

    // Set when the desktop could not hand the address to a browser.
    property bool failed: false

    Column {
        width: dialog.availableWidth
        spacing: 10

        Label {
            objectName: "linkOpenAddress"
            width: parent.width
            text: dialog.address
            textFormat: Text.PlainText
            wrapMode: Text.WrapAnywhere
            font.pixelSize: Theme.fontBody
            color: Theme.accent
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Label {
            objectName: "linkOpenProblem"
            visible: dialog.failed
            width: parent.width
            text: "No se pudo abrir el navegador. Copiá la dirección y pegala en el navegador."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.fontSmall
            color: Theme.danger
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
    }

    footer: Row {
        layoutDirection: Qt.RightToLeft
        rightPadding: 16
        bottomPadding: 14
        spacing: 4

        // In reading order "Cancelar" comes first; the row is laid out from the right.
        Button {
            id: copyButton
            objectName: "linkOpenCopy"
            visible: dialog.failed
            text: "Copiar dirección"
            flat: true
            Accessible.role: Accessible.Button
            Accessible.name: text
            onClicked: {
                ReplyClipboard.copy(dialog.address);
                dialog.close();
            }
        }
        Button {
            objectName: "linkOpenConfirm"
            visible: !dialog.failed
            text: "Abrir"
            flat: true
            Accessible.role: Accessible.Button
            Accessible.name: text
            onClicked: {
                if (WebLink.open(dialog.address))
                    dialog.close();
                else {
                    dialog.failed = true;
                    copyButton.forceActiveFocus();
                }
            }
        }
        Button {
            objectName: "linkOpenCancel"
            text: "Cancelar"
            flat: true
            Accessible.role: Accessible.Button
            Accessible.name: text
            onClicked: dialog.close()
        }
    }
}
