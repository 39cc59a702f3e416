import QtQuick
import Noravi.Render
import Noravi.Theme

// The file inside a student's bubble, display only: a cropped preview of an image that is still on disk,
// a chip for a PDF (whether or not its copy is still there), or a plain row for anything else, saying when
// the file is gone.
Item {
    id: attachment
    objectName: "messageAttachment"

    required property string name
    required property string path
    required property bool isImage
    required property bool isPdf
    // Changed by the screen whenever it redraws the row: the disk is looked at again each time, off the
    // window's thread, so that a file deleted meanwhile is noticed.
    property var recheck
    // The colour around the preview: the rounded corners are cut by a ring of it.
    property color backdrop: Theme.userBubble

    readonly property bool fileExists: probe.exists
    readonly property bool probing: probe.probing

    onRecheckChanged: probe.probe()

    FileProbe {
        id: probe
        path: attachment.path
    }
    readonly property string form: isImage && fileExists ? "image" : isPdf ? "pdf" : "plain"

    implicitWidth: (shown.item as Item)?.implicitWidth ?? 0
    implicitHeight: (shown.item as Item)?.implicitHeight ?? 0

    Loader {
        id: shown
        width: attachment.width
        sourceComponent: attachment.form === "image" ? imageForm : attachment.form === "pdf" ? pdfForm
                                                                                               : plainForm
    }

    Component {
        id: imageForm
        Item {
            id: imageBox
            objectName: "attachmentImage"
            // The attachment, whose loader is the parent: its ids are out of a component's reach.
            readonly property MessageAttachment attachment: parent?.parent as MessageAttachment
            implicitWidth: 250
            implicitHeight: 170 + 6 + caption.height

            Item {
                width: 250
                height: 170
                clip: true

                Image {
                    objectName: "attachmentImagePreview"
                    anchors.fill: parent
                    // Decoded on the image loader's thread, at the size it is shown and never larger.
                    asynchronous: true
                    sourceSize.width: 250
                    sourceSize.height: 170
                    fillMode: Image.PreserveAspectCrop
                    autoTransform: true
                    smooth: true
                    source: LocalFiles.urlOf(imageBox.attachment.path)
                    Accessible.role: Accessible.Graphic
                    Accessible.name: imageBox.attachment.name
                }

                // Cuts the corners to radius 12: a ring in the bubble's colour whose inner edge is the
                // rounded outline.
                Rectangle {
                    anchors.fill: parent
                    anchors.margins: -6
                    radius: 12 + 6
                    color: "transparent"
                    border.width: 6
                    border.color: imageBox.attachment.backdrop
                    antialiasing: true
                }
            }

            Row {
                id: caption
                y: 170 + 6
                width: 250
                spacing: Theme.gapIconCaption

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "image"
                    font.family: "Material Icons"
                    font.pixelSize: 14
                    color: Theme.textSecondary
                    Accessible.ignored: true
                }
                Text {
                    objectName: "attachmentImageName"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 250 - 14 - Theme.gapIconCaption
                    text: imageBox.attachment.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pointSize: FontPixels.toPoints(Theme.fontCaption)
                    color: Theme.textSecondary
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }

    Component {
        id: pdfForm
        Rectangle {
            objectName: "attachmentPdfChip"
            id: chip
            // The attachment, whose loader is the parent: its ids are out of a component's reach.
            readonly property MessageAttachment attachment: parent?.parent as MessageAttachment
            implicitWidth: Math.min(280, 24 + 28 + 9 + pdfName.implicitWidth)
            implicitHeight: pdfRow.implicitHeight + 20
            radius: 10
            color: Theme.surface
            border.width: 1
            border.color: Theme.borderInput
            Accessible.role: Accessible.StaticText
            Accessible.name: attachment.name

            Row {
                id: pdfRow
                x: 12
                y: 10
                spacing: 9

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "picture_as_pdf"
                    font.family: "Material Icons"
                    font.pixelSize: 28
                    color: Theme.accent
                    Accessible.ignored: true
                }
                Text {
                    id: pdfName
                    objectName: "attachmentPdfName"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(0, chip.width - 24 - 28 - 9)
                    text: chip.attachment.name
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    maximumLineCount: 2
                    font.pointSize: FontPixels.toPoints(11)
                    font.weight: Font.DemiBold
                    color: Theme.textPrimary
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }

    Component {
        id: plainForm
        Item {
            id: plainRow
            // The attachment, whose loader is the parent: its ids are out of a component's reach.
            readonly property MessageAttachment attachment: parent?.parent as MessageAttachment
            objectName: "attachmentPlainRow"
            implicitWidth: 17 + Theme.gapIconLabel + plainText.implicitWidth
            implicitHeight: Math.max(plainIcon.implicitHeight, plainText.height)

            Text {
                id: plainIcon
                anchors.verticalCenter: parent.verticalCenter
                text: "insert_drive_file"
                font.family: "Material Icons"
                font.pixelSize: 17
                color: Theme.textSecondary
                Accessible.ignored: true
            }
            Text {
                id: plainText
                objectName: "attachmentPlainText"
                x: 17 + Theme.gapIconLabel
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, plainRow.width - 17 - Theme.gapIconLabel)
                text: plainRow.attachment.fileExists ? plainRow.attachment.name : plainRow.attachment.name + " · archivo no disponible"
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pointSize: FontPixels.toPoints(Theme.fontCaption)
                color: Theme.textSecondary
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
