import QtQuick
import Noravi
import Noravi.Render
import Noravi.Controls
import Noravi.Theme

// The file chosen for the next message, above the input: a thumbnail (the picture itself for an image
// still on disk, a tinted tile otherwise), the name, the extension in capitals and a button to drop it.
Rectangle {
    id: card
    objectName: "attachmentPreviewCard"

    required property NoraviHomePageState homeState
    property real maxWidth: 390
    // Re-read by the composer whenever it redraws, so that a file deleted meanwhile is noticed.
    property var recheck

    readonly property string name: homeState.selectedAttachmentName
    readonly property string path: homeState.selectedAttachmentPath
    readonly property bool fileExists: {
        recheck;
        return LocalFiles.exists(path);
    }
    readonly property bool showsPicture: homeState.selectedAttachmentIsImage && fileExists
    readonly property real textNaturalWidth: Math.max(nameText.implicitWidth, extensionText.implicitWidth)

    width: Math.min(maxWidth, 8 + 46 + 10 + Math.ceil(textNaturalWidth) + 8 + closeButton.width + 8)
    height: 8 + Math.max(46, texts.implicitHeight, closeButton.height) + 8
    radius: Theme.radiusPopup
    color: Theme.surface
    border.width: 1
    border.color: Theme.borderInput
    Accessible.role: Accessible.Grouping
    Accessible.name: "Archivo adjunto: " + name

    Item {
        id: thumbnail
        objectName: "attachmentThumbnail"
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        width: 46
        height: 46

        Image {
            objectName: "attachmentThumbnailImage"
            anchors.fill: parent
            visible: card.showsPicture
            // Decoded on the image loader's thread at the thumbnail's size.
            asynchronous: true
            sourceSize.width: 46
            sourceSize.height: 46
            fillMode: Image.PreserveAspectCrop
            autoTransform: true
            source: card.showsPicture ? LocalFiles.urlOf(card.path) : ""
            Accessible.role: Accessible.Graphic
            Accessible.name: card.name
        }

        // Cuts the picture's corners to radius 7 with a ring in the card's colour.
        Rectangle {
            visible: card.showsPicture
            anchors.fill: parent
            anchors.margins: -4
            radius: 7 + 4
            color: "transparent"
            border.width: 4
            border.color: card.color
            antialiasing: true
        }

        Rectangle {
            objectName: "attachmentThumbnailTile"
            anchors.fill: parent
            visible: !card.showsPicture
            radius: 7
            color: Theme.attachmentTile
            Accessible.role: Accessible.Graphic
            Accessible.name: card.homeState.selectedAttachmentIsPdf ? "Documento PDF" : "Archivo"

            Text {
                objectName: "attachmentThumbnailIcon"
                anchors.centerIn: parent
                text: card.homeState.selectedAttachmentIsPdf ? "picture_as_pdf" : "insert_drive_file"
                font.family: "Material Icons"
                font.pixelSize: 24
                color: Theme.accent
                Accessible.ignored: true
            }
        }
    }

    Column {
        id: texts
        x: 8 + 46 + 10
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, closeButton.x - 8 - x)
        spacing: Theme.gapCaption

        Text {
            id: nameText
            objectName: "attachmentPreviewName"
            width: parent.width
            text: card.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pointSize: FontPixels.toPoints(Theme.fontSmall)
            font.weight: Font.DemiBold
            color: Theme.textPrimary
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            id: extensionText
            objectName: "attachmentPreviewExtension"
            width: parent.width
            text: card.homeState.selectedAttachmentExtension.toUpperCase()
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pointSize: FontPixels.toPoints(Theme.fontNote)
            color: Theme.textSecondary
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    IconButton {
        id: closeButton
        objectName: "attachmentRemoveButton"
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        width: 32
        height: 32
        glyph: "close"
        glyphSize: Theme.iconDismiss
        glyphColor: Theme.textMuted
        toolTip: "Quitar archivo"
        onClicked: card.homeState.removeAttachment()
    }
}
