import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt.labs.folderlistmodel
import Noravi.Theme
import Noravi.Controls
import Noravi.Dialogs

// The program's own file dialog, in its window, for desktops that offer none: a folder's list, the file's
// name (a typed name, relative or absolute path is taken as typed; a typed folder is opened) and its type.
// Enter or double-click accepts; a save asks before it replaces a file; Escape cancels.
Dialog {
    id: chooser

    // Saves ask for a new or existing file and read "Guardar"; opens need an existing one.
    property bool saving: false
    property list<string> nameFilters: []
    property string folder: FilePaths.homeFolder()
    property int filterIndex: 0
    readonly property string acceptLabel: saving ? "Guardar" : "Abrir"
    readonly property list<string> typeExtensions: {
        const extensions = [];
        for (let i = 0; i < nameFilters.length; ++i)
            extensions.push(FilePaths.filterExtension(nameFilters[i]));
        return extensions;
    }
    readonly property string typeExtension: typeExtensions.length > filterIndex ? typeExtensions[filterIndex] : ""
    property string problem: ""
    // The name a save proposed, given back when a typed folder is opened instead.
    property string proposedName: ""
    property bool answered: false

    // The chosen file's full path and the index of the type shown when it was chosen.
    signal chosen(string path, int filterIndex)
    signal cancelled

    function openIn(startFolder: string, name: string, startFilter: int) {
        chooser.folder = FilePaths.isFolder(startFolder) ? startFolder : FilePaths.homeFolder();
        chooser.filterIndex = Math.max(0, Math.min(startFilter, chooser.nameFilters.length - 1));
        chooser.proposedName = name;
        chooser.problem = "";
        chooser.answered = false;
        nameField.text = name;
        chooser.open();
    }

    // Closes it without an answer, for a question that ended elsewhere.
    function dismiss() {
        chooser.answered = true;
        chooser.close();
    }

    function enterFolder(path: string) {
        chooser.folder = path;
        chooser.problem = "";
        folderList.currentIndex = -1;
    }

    // What Enter, double-click and the accept button do with the name field.
    function takeName() {
        const path = FilePaths.chosenPath(chooser.folder, nameField.text);
        if (path.length === 0)
            return;
        if (FilePaths.isFolder(path)) {
            chooser.enterFolder(path);
            nameField.text = chooser.saving ? chooser.proposedName : "";
            return;
        }
        if (!chooser.saving) {
            if (!FilePaths.isFile(path)) {
                chooser.problem = "No hay ningún archivo «" + FilePaths.fileName(path) + "» en «"
                        + FilePaths.folderTitle(FilePaths.parentFolder(path)) + "».";
                return;
            }
            chooser.finish(path);
            return;
        }
        const target = FilePaths.pathForType(path, chooser.typeExtension, chooser.typeExtensions);
        const where = FilePaths.parentFolder(target);
        if (!FilePaths.isFolder(where)) {
            chooser.problem = "No existe la carpeta «" + where + "». Elegí otra o escribí el nombre solo.";
            return;
        }
        if (FilePaths.isFolder(target)) {
            chooser.problem = "Ya hay una carpeta llamada «" + FilePaths.fileName(target) + "». Elegí otro nombre.";
            return;
        }
        if (FilePaths.isFile(target)) {
            replaceConfirmation.ask(target);
            return;
        }
        chooser.finish(target);
    }

    function finish(path: string) {
        chooser.problem = "";
        chooser.answered = true;
        chooser.close();
        chooser.chosen(path, chooser.filterIndex);
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(720, (parent ? parent.width : 720) - 2 * Theme.dialogMargin)
    height: Math.min(560, (parent ? parent.height : 560) - 2 * Theme.dialogMargin)
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    padding: Theme.paddingDialog
    topPadding: 12
    onOpened: {
        nameField.forceActiveFocus();
        const dot = nameField.text.lastIndexOf(".");
        nameField.select(0, dot > 0 ? dot : nameField.text.length);
    }
    // Escape, "Cancelar" or the window closing it: whatever closes it without a file is a cancel.
    onClosed: {
        if (!chooser.answered) {
            chooser.answered = true;
            chooser.cancelled();
        }
    }

    background: Rectangle {
        radius: Theme.radiusPanel
        color: Theme.surface
        border.color: Theme.border
    }

    header: Label {
        objectName: "fileChooserTitle"
        text: chooser.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        leftPadding: Theme.paddingDialog
        rightPadding: Theme.paddingDialog
        topPadding: 22
        font.pixelSize: Theme.fontDialogTitle
        font.bold: true
        color: Theme.textPrimary
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    FolderListModel {
        id: folderModel
        folder: FilePaths.fileUrl(chooser.folder)
        showDirsFirst: true
        showDotAndDotDot: false
        showHidden: false
        sortCaseSensitive: false
        nameFilters: chooser.typeExtension.length > 0 ? ["*." + chooser.typeExtension] : ["*"]
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 6

            IconButton {
                objectName: "fileChooserUp"
                quiet: true
                glyph: "arrow_upward"
                toolTip: "Ir a la carpeta de arriba"
                enabled: FilePaths.parentFolder(chooser.folder) !== chooser.folder
                onClicked: chooser.enterFolder(FilePaths.parentFolder(chooser.folder))
            }
            IconButton {
                objectName: "fileChooserHome"
                quiet: true
                glyph: "home"
                toolTip: "Ir a la carpeta personal"
                onClicked: chooser.enterFolder(FilePaths.homeFolder())
            }
            IconButton {
                objectName: "fileChooserDocuments"
                quiet: true
                glyph: "description"
                toolTip: "Ir a Documentos"
                onClicked: chooser.enterFolder(FilePaths.documentsFolder())
            }
            Label {
                objectName: "fileChooserFolder"
                Layout.fillWidth: true
                text: "Carpeta: " + chooser.folder
                textFormat: Text.PlainText
                elide: Text.ElideLeft
                font.pixelSize: Theme.fontControl
                color: Theme.textBody
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: Theme.radiusRow
            color: Theme.surfaceSoft
            border.color: Theme.borderInput

            ListView {
                id: folderList
                objectName: "fileChooserList"
                anchors.fill: parent
                anchors.margins: 4
                clip: true
                model: folderModel
                currentIndex: -1
                keyNavigationEnabled: true
                activeFocusOnTab: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                Accessible.role: Accessible.List
                Accessible.name: "Contenido de la carpeta"
                Keys.onReturnPressed: if (currentItem) (currentItem as FileChooserRow).activate()
                Keys.onEnterPressed: if (currentItem) (currentItem as FileChooserRow).activate()

                delegate: FileChooserRow {
                    id: entry
                    width: ListView.view.width
                    onPicked: (path, isFolder) => {
                        folderList.currentIndex = entry.index;
                        if (!isFolder)
                            nameField.text = FilePaths.fileName(path);
                    }
                    onActivated: (path, isFolder) => {
                        if (isFolder) {
                            chooser.enterFolder(path);
                        } else {
                            nameField.text = FilePaths.fileName(path);
                            chooser.takeName();
                        }
                    }
                }

                Label {
                    anchors.centerIn: parent
                    visible: folderList.count === 0 && folderModel.status === FolderListModel.Ready
                    text: chooser.typeExtension.length > 0
                          ? "No hay carpetas ni archivos ." + chooser.typeExtension + " en esta carpeta."
                          : "Esta carpeta está vacía."
                    font.pixelSize: Theme.fontControl
                    color: Theme.textMuted
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }

        GridLayout {
            Layout.fillWidth: true
            columns: 2
            columnSpacing: 12
            rowSpacing: 8

            Label {
                text: "Nombre del archivo:"
                font.pixelSize: Theme.fontControl
                color: Theme.textPrimary
                Accessible.ignored: true
            }
            TextField {
                id: nameField
                objectName: "fileChooserName"
                Layout.fillWidth: true
                selectByMouse: true
                font.pixelSize: Theme.fontControl
                placeholderText: chooser.saving ? "Nombre o ruta del archivo" : "Elegí un archivo o escribí su ruta"
                Accessible.role: Accessible.EditableText
                Accessible.name: "Nombre del archivo"
                onTextEdited: chooser.problem = ""
                onAccepted: chooser.takeName()
            }

            Label {
                text: "Tipo:"
                font.pixelSize: Theme.fontControl
                color: Theme.textPrimary
                Accessible.ignored: true
            }
            ComboBox {
                id: typeBox
                objectName: "fileChooserType"
                Layout.fillWidth: true
                model: chooser.nameFilters
                currentIndex: chooser.filterIndex
                font.pixelSize: Theme.fontControl
                Accessible.role: Accessible.ComboBox
                Accessible.name: "Tipo de archivo: " + displayText
                onActivated: index => {
                    chooser.filterIndex = index;
                    if (chooser.saving)
                        nameField.text = FilePaths.nameForType(nameField.text, chooser.typeExtension,
                                                               chooser.typeExtensions);
                }
                delegate: ItemDelegate {
                    required property int index
                    required property string modelData
                    objectName: "fileChooserTypeEntry"
                    width: ListView.view ? ListView.view.width : implicitWidth
                    text: modelData
                    font.pixelSize: Theme.fontControl
                    highlighted: ListView.isCurrentItem
                    Accessible.role: Accessible.ListItem
                    Accessible.name: text
                }
            }
        }

        Label {
            objectName: "fileChooserProblem"
            Layout.fillWidth: true
            visible: chooser.problem.length > 0
            text: chooser.problem
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.fontControl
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
            objectName: "fileChooserAccept"
            text: chooser.acceptLabel
            flat: true
            enabled: nameField.text.trim().length > 0
            Accessible.role: Accessible.Button
            Accessible.name: text
            onClicked: chooser.takeName()
        }
        Button {
            objectName: "fileChooserCancel"
            text: "Cancelar"
            flat: true
            Accessible.role: Accessible.Button
            Accessible.name: text
            onClicked: chooser.reject()
        }
    }

    ReplaceConfirmation {
        id: replaceConfirmation
        onReplaceConfirmed: path => chooser.finish(path)
        onKept: nameField.forceActiveFocus()
    }
}
