import QtQuick
import QtQuick.Controls
import Noravi.Theme
import Noravi.Controls

// One entry of the file dialog's folder list: a click picks it, a double-click (or Enter) opens a folder
// or takes a file.
ItemDelegate {
    id: row

    required property int index
    required property string fileName
    required property string filePath
    required property bool fileIsDir

    signal picked(string path, bool isFolder)
    signal activated(string path, bool isFolder)

    function activate() {
        row.activated(row.filePath, row.fileIsDir);
    }

    objectName: "fileChooserEntry"
    height: 34
    text: fileName
    highlighted: ListView.isCurrentItem
    focusPolicy: Qt.NoFocus
    Accessible.role: Accessible.ListItem
    Accessible.name: (fileIsDir ? "Carpeta " : "Archivo ") + fileName
    onClicked: row.picked(row.filePath, row.fileIsDir)
    onDoubleClicked: row.activate()

    contentItem: Row {
        spacing: 10

        IconGlyph {
            anchors.verticalCenter: parent.verticalCenter
            glyph: row.fileIsDir ? "folder" : "description"
            size: Theme.iconMenu
            color: row.fileIsDir ? Theme.seed : Theme.iconQuiet
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: row.fileName
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            width: row.availableWidth - Theme.iconMenu - 10
            font.pixelSize: Theme.fontControl
            color: Theme.textTitle
            Accessible.ignored: true
        }
    }

    background: Rectangle {
        radius: Theme.radiusHighlight
        color: row.highlighted ? Theme.selectedRow : row.hovered ? Theme.hoverFill : "transparent"
    }
}
