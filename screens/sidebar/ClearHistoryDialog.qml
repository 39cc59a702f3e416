import QtQuick
import QtQuick.Controls
import Noravi
import Noravi.Theme

// The confirmation asked before the whole history is deleted. It opens when the state holder asks and
// gives the answer back when it closes; Escape and a click outside close it with a no.
Dialog {
    id: dialog
    objectName: "clearHistoryDialog"
    required property NoraviHomePageState homeState
    readonly property var request: homeState.clearHistoryConfirmation
    property bool confirmed: false

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(420, (parent ? parent.width : 420) - 2 * Theme.dialogMargin)
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    title: "Borrar historial"
    padding: Theme.paddingDialog
    // The popup itself reads as a dialog named by its title.

    background: Rectangle {
        radius: Theme.radiusPanel
        color: Theme.surface
        border.color: Theme.border
    }

    header: Label {
        objectName: "clearHistoryTitle"
        text: dialog.title
        textFormat: Text.PlainText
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
        objectName: "clearHistoryText"
        width: dialog.availableWidth
        text: "¿Querés eliminar todas las conversaciones guardadas?"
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

        // In reading order "Cancelar" comes first; the row is laid out from the right.
        Button {
            objectName: "clearHistoryConfirm"
            text: "Borrar"
            flat: true
            Accessible.role: Accessible.Button
            Accessible.name: text
            onClicked: dialog.answer(true)
        }
        Button {
            objectName: "clearHistoryCancel"
            text: "Cancelar"
            flat: true
            Accessible.role: Accessible.Button
            Accessible.name: text
            onClicked: dialog.answer(false)
        }
    }

    function answer(yes) {
        confirmed = yes;
        close();
    }

    onAboutToShow: confirmed = false
    onClosed: request.answer(confirmed)

    Connections {
        target: dialog.request
        function onPendingChanged() {
            if (dialog.request.pending)
                dialog.open();
        }
    }
}
