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

    Label {
        objectName: "linkOpenAddress"
        width: dialog.availableWidth
        text: dialog.address
        textFormat: Text.PlainText
        wrapMode: Text.WrapAnywhere
        font.pixelSize: Theme.fontBody
        color: Theme.accent
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    footer: Row {
        layoutDirection: Qt.RightToLeft
        rightPadding: 16
        bottomPadding: 14
        spacing: 4

        // In reading order "Cancelar" comes first; the row is laid out from the right.
        Button {
            objectName: "linkOpenConfirm"
            text: "Abrir"
            flat: true
            Accessible.role: Accessible.Button
            Accessible.name: text
            onClicked: {
                WebLink.open(dialog.address);
                dialog.close();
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
