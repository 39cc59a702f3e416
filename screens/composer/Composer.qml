import QtQuick
import Noravi
import Noravi.Theme
import Noravi.Render
import Noravi.Controls

// Where the student writes: the chosen file's card, the attach button and the input box with the send
// button, and the disclaimer. Its text, caret and focus live in the state holder.
Rectangle {
    id: composer
    objectName: "composer"

    required property NoraviHomePageState homeState
    // The screen's own redraws (a resize, a drag over the window, a notice).
    property var screenRedraw
    // Changes whenever the composer redraws for a change of the state or of the screen, so that the card
    // looks at the disk again.
    readonly property var redraw: [homeState.isSending, homeState.isTyping, homeState.selectedAttachmentPath,
                                   homeState.currentNotice, screenRedraw]
    // The preview card's widest: past the attach button, and never wider than the column.
    readonly property real previewMaxWidth: Math.max(0, Math.min(390, column.width - 48))

    color: Theme.background
    implicitHeight: 7 + column.implicitHeight + 6
    Accessible.role: Accessible.Grouping
    Accessible.name: "Redactar mensaje"

    Column {
        id: column
        x: 27
        y: 7
        width: Math.max(0, composer.width - 2 * 27)
        spacing: 0

        // Over the field while a question taken back is edited: the next send replaces it.
        Item {
            objectName: "questionEditBar"
            visible: composer.homeState.isEditingQuestion
            width: column.width
            height: visible ? 30 : 0
            Accessible.role: Accessible.StaticText
            Accessible.name: editLabel.text

            IconGlyph {
                id: editGlyph
                x: 48 + 8
                anchors.verticalCenter: parent.verticalCenter
                glyph: "edit"
                outlined: true
                size: 16
                color: Theme.seed
                Accessible.ignored: true
            }
            Text {
                id: editLabel
                anchors.left: editGlyph.right
                anchors.leftMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                text: "Editando la pregunta"
                font.pixelSize: Theme.fontSmall
                font.weight: Font.DemiBold
                color: Theme.seed
                Accessible.ignored: true
            }
            IconButton {
                objectName: "cancelEditButton"
                anchors.left: editLabel.right
                anchors.leftMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                quiet: true
                implicitWidth: 26
                implicitHeight: 26
                glyph: "close"
                glyphSize: 16
                toolTip: "Cancelar edición"
                onClicked: composer.homeState.cancelQuestionEdit()
            }
        }

        Item {
            objectName: "attachmentPreviewSlot"
            visible: composer.homeState.hasSelectedAttachment
            width: column.width
            height: visible ? previewLoader.height + 8 : 0

            Loader {
                id: previewLoader
                x: 48
                active: composer.homeState.hasSelectedAttachment
                sourceComponent: AttachmentPreviewCard {
                    // The composer, above the loader, its slot and the column: its ids are out of a
                    // component's reach.
                    readonly property Composer composer: parent?.parent?.parent?.parent as Composer
                    homeState: composer.homeState
                    maxWidth: composer.previewMaxWidth
                    recheck: composer.redraw
                }
            }
        }

        Item {
            id: inputRow
            width: column.width
            height: inputBox.height

            IconButton {
                id: attachButton
                objectName: "attachButton"
                x: 0
                anchors.bottom: parent.bottom
                anchors.bottomMargin: (47 - height) / 2
                width: 45
                height: 40
                glyph: "add"
                glyphSize: 22
                glyphColor: Theme.textSecondary
                toolTip: "Adjuntar archivo o arrastrarlo a la ventana"
                onClicked: composer.homeState.pickAttachment()
            }

            ComposerInputBox {
                id: inputBox
                x: 45 + 3
                width: Math.max(0, inputRow.width - x)
                homeState: composer.homeState
            }
        }

        Item {
            width: 1
            height: 4
        }

        Row {
            objectName: "composerDisclaimer"
            x: 48
            spacing: Theme.gapIconCaption

            Text {
                objectName: "composerDisclaimerIcon"
                anchors.verticalCenter: parent.verticalCenter
                text: "shield"
                font.family: "Material Icons Outlined"
                font.pixelSize: 10
                color: Theme.textFaint
                Accessible.ignored: true
            }
            Text {
                objectName: "composerDisclaimerText"
                anchors.verticalCenter: parent.verticalCenter
                text: "Herramienta educativa. Verificá la información médica relevante."
                textFormat: Text.PlainText
                font.pointSize: FontPixels.toPoints(9.2)
                color: Theme.textFaint
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
