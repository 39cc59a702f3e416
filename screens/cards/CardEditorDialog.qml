import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Noravi
import Noravi.Cards
import Noravi.Render
import Noravi.Theme

// The card editor: the question on the front, the reply (or the part chosen) on the back, the tags, and
// beside them the card as the reply renderer draws it. It closes once the card is stored; when it cannot
// be stored it stays open and says so, the card kept for this run.
Dialog {
    id: dialog
    objectName: "cardEditorDialog"
    required property NoraviHomePageState homeState
    property string cardId: ""
    property string conversationId: ""
    property bool saving: false
    property string problem: ""

    function openForReply(index: int, selection: string) {
        const draft = homeState.cardDraft(index, selection);
        if (draft["conversationId"] === undefined)
            return;
        openWith("", draft["conversationId"], draft["front"], draft["back"], draft["tags"]);
    }
    function openForCard(id: string, front: string, back: string, tags: string) {
        openWith(id, "", front, back, tags);
    }
    function openWith(id: string, conversation: string, front: string, back: string, tags: string) {
        cardId = id;
        conversationId = conversation;
        frontField.text = front;
        backField.text = back;
        tagsField.text = tags;
        problem = "";
        saving = false;
        open();
        frontField.input.forceActiveFocus();
    }
    function save() {
        if (saving)
            return;
        saving = true;
        problem = "";
        const task = homeState.cards.saveCard(cardId, frontField.text, backField.text, tagsField.text,
                                              conversationId);
        task.then(written => {
            dialog.saving = false;
            if (written)
                dialog.close();
            else
                dialog.problem = "No se pudo guardar la tarjeta en el disco. Sigue en la lista por ahora; revisá el espacio libre y volvé a guardar.";
        });
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(860, (parent ? parent.width : 860) - 2 * Theme.dialogMargin)
    height: Math.min(600, (parent ? parent.height : 600) - 2 * Theme.dialogMargin)
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    title: cardId.length > 0 ? "Editar tarjeta" : "Crear tarjeta"
    padding: Theme.paddingDialog

    background: Rectangle {
        radius: Theme.radiusPanel
        color: Theme.surface
        border.color: Theme.border
    }

    header: Label {
        objectName: "cardEditorTitle"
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

    RowLayout {
        anchors.fill: parent
        spacing: Theme.gapSection

        Column {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.alignment: Qt.AlignTop
            spacing: Theme.gap

            CardField {
                id: frontField
                objectName: "cardFront"
                width: parent.width
                label: "Frente"
                maxHeight: 90
            }
            CardField {
                id: backField
                objectName: "cardBack"
                width: parent.width
                label: "Dorso"
                maxHeight: 200
            }
            CardField {
                id: tagsField
                objectName: "cardTags"
                width: parent.width
                label: "Etiquetas"
                singleLine: true
            }
            Label {
                objectName: "cardEditorProblem"
                width: parent.width
                visible: dialog.problem.length > 0
                text: dialog.problem
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pointSize: FontPixels.toPoints(Theme.fontSmall)
                color: Theme.danger
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
        }

        // The card as the student will study it.
        ScrollView {
            objectName: "cardPreview"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            contentWidth: availableWidth
            Accessible.role: Accessible.Pane
            Accessible.name: "Vista previa"

            Column {
                width: parent.width
                spacing: Theme.gap
                Label {
                    text: "Vista previa"
                    font.pointSize: FontPixels.toPoints(Theme.fontSmall)
                    font.bold: true
                    color: Theme.textMuted
                    Accessible.ignored: true
                }
                FormattedContent {
                    objectName: "cardPreviewFront"
                    width: parent.width
                    text: frontField.text
                }
                Rectangle {
                    width: parent.width
                    height: 1
                    color: Theme.divider
                }
                FormattedContent {
                    objectName: "cardPreviewBack"
                    width: parent.width
                    text: backField.text
                }
            }
        }
    }

    footer: Row {
        layoutDirection: Qt.RightToLeft
        rightPadding: 16
        bottomPadding: 14
        spacing: 4

        Button {
            objectName: "cardEditorSave"
            text: "Guardar tarjeta"
            flat: true
            enabled: !dialog.saving && (frontField.text.trim().length > 0 || backField.text.trim().length > 0)
            Accessible.role: Accessible.Button
            Accessible.name: text
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: dialog.save()
        }
        Button {
            objectName: "cardEditorCancel"
            text: "Cancelar"
            flat: true
            Accessible.role: Accessible.Button
            Accessible.name: text
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: dialog.close()
        }
    }
}
