import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Noravi
import Noravi.Cards
import Noravi.Controls
import Noravi.Render
import Noravi.Theme

// The student's flash cards in the content area, newest first: search, edit, delete, and the export to
// Anki. Deleting asks first.
Rectangle {
    id: screen
    objectName: "cardsScreen"
    required property NoraviHomePageState homeState
    readonly property CardService cards: homeState.cards
    signal editRequested(string cardId, string front, string back, string tags)
    signal exportRequested()

    color: Theme.background
    Accessible.role: Accessible.Pane
    Accessible.name: "Tarjetas"
    Component.onDestruction: cards.model.query = ""

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 30
        anchors.rightMargin: 30
        anchors.topMargin: 22
        anchors.bottomMargin: 16
        spacing: Theme.gap

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gap

            Text {
                objectName: "cardsScreenTitle"
                Layout.fillWidth: true
                text: screen.cards.count === 1 ? "1 tarjeta" : screen.cards.count + " tarjetas"
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pointSize: FontPixels.toPoints(Theme.fontDialogTitle)
                font.bold: true
                color: Theme.textPrimary
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Button {
                objectName: "cardsExportButton"
                text: "Exportar a Anki…"
                enabled: screen.cards.count > 0 && !screen.cards.exporting
                Accessible.role: Accessible.Button
                Accessible.name: text
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: screen.exportRequested()
            }
            IconButton {
                objectName: "cardsScreenClose"
                quiet: true
                glyph: "close"
                toolTip: "Cerrar tarjetas"
                onClicked: screen.cards.screenShown = false
            }
        }

        TextField {
            objectName: "cardsSearchField"
            Layout.fillWidth: true
            text: screen.cards.model.query
            onTextEdited: screen.cards.model.query = text
            placeholderText: "Buscar en las tarjetas"
            selectByMouse: true
            font.pixelSize: Theme.fontControl
            Accessible.role: Accessible.EditableText
            Accessible.name: placeholderText
            Keys.onEscapePressed: event => {
                if (text.length === 0) {
                    event.accepted = false;
                    return;
                }
                screen.cards.model.query = "";
            }
        }

        CardList {
            id: list
            objectName: "cardsList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: Theme.gapListRow * 2
            model: screen.cards.model
            boundsBehavior: Flickable.StopAtBounds
            Accessible.role: Accessible.List
            Accessible.name: "Lista de tarjetas"
            ScrollBar.vertical: ScrollBar {}

            onEditAsked: (cardId, front, back, tags) => screen.editRequested(cardId, front, back, tags)
            onDeleteAsked: (cardId, front) => {
                confirmDelete.cardId = cardId;
                confirmDelete.front = front;
                confirmDelete.open();
            }

            delegate: CardRow {
                required property string back
                readonly property CardList view: ListView.view as CardList
                width: view.width
                onEditRequested: view.editAsked(cardId, front, back, tags)
                onDeleteRequested: view.deleteAsked(cardId, front)
            }

            Text {
                objectName: "cardsEmptyText"
                anchors.centerIn: parent
                width: Math.min(parent.width, 420)
                visible: list.count === 0
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: screen.cards.count === 0
                      ? "Todavía no tenés tarjetas. Creá una desde cualquier respuesta con el botón «Crear tarjeta»."
                      : "Ninguna tarjeta coincide con la búsqueda."
                textFormat: Text.PlainText
                font.pointSize: FontPixels.toPoints(Theme.fontBody)
                color: Theme.textMuted
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    Dialog {
        id: confirmDelete
        objectName: "cardDeleteDialog"
        property string cardId: ""
        property string front: ""
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(420, (parent ? parent.width : 420) - 2 * Theme.dialogMargin)
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        title: "Borrar tarjeta"
        padding: Theme.paddingDialog
        background: Rectangle {
            radius: Theme.radiusPanel
            color: Theme.surface
            border.color: Theme.border
        }
        header: Label {
            text: confirmDelete.title
            textFormat: Text.PlainText
            leftPadding: Theme.paddingDialog
            topPadding: 22
            font.pixelSize: Theme.fontDialogTitle
            font.bold: true
            color: Theme.textPrimary
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Label {
            width: confirmDelete.availableWidth
            text: "¿Querés borrar la tarjeta «" + confirmDelete.front + "»?"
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
                objectName: "cardDeleteConfirm"
                text: "Borrar"
                flat: true
                Accessible.role: Accessible.Button
                Accessible.name: text
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: {
                    screen.cards.deleteCard(confirmDelete.cardId);
                    confirmDelete.close();
                }
            }
            Button {
                objectName: "cardDeleteCancel"
                text: "Cancelar"
                flat: true
                Accessible.role: Accessible.Button
                Accessible.name: text
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: confirmDelete.close()
            }
        }
    }
}
