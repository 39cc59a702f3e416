import QtQuick
import Noravi.Theme

// Shown while files are dragged over the window. It takes no pointer input: everything passes through.
Item {
    id: overlay
    objectName: "dropOverlay"

    Rectangle {
        anchors.fill: parent
        anchors.margins: 14
        radius: Theme.radiusPanel
        color: Theme.dropOverlay
        border.width: 2
        border.color: Theme.seed

        Column {
            anchors.centerIn: parent
            spacing: 0

            Text {
                objectName: "dropOverlayIcon"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "file_download"
                font.family: "Material Icons"
                font.pixelSize: 44
                color: Theme.seed
                Accessible.ignored: true
            }
            Item { width: 1; height: 14 }
            Text {
                objectName: "dropOverlayTitle"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Soltá el archivo aquí"
                font.pixelSize: 19
                font.bold: true
                color: Theme.textPrimary
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Item { width: 1; height: 6 }
            Text {
                objectName: "dropOverlayTypes"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "PNG · JPG · WEBP · PDF"
                font.pixelSize: 11
                font.letterSpacing: 1.1
                color: Theme.textSecondary
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
