import QtQuick
import QtQuick.Dialogs
import Noravi
import Noravi.Dialogs

// The save dialog of "Exportar a Anki…": an Anki package, or Anki's text file as the second type. The
// desktop's own dialog where it offers one, the program's elsewhere.
Item {
    id: host
    objectName: "cardsExportDialogHost"
    required property NoraviHomePageState homeState
    readonly property string title: "Exportar a Anki"
    Accessible.ignored: true

    function open() {
        const proposed = FilePaths.localPath(host.homeState.proposedCardsExportFile());
        if (NativeFileDialogs.offered) {
            nativeDialog.currentFolder = FilePaths.fileUrl(FilePaths.parentFolder(proposed));
            nativeDialog.selectedFile = FilePaths.fileUrl(proposed);
            nativeDialog.open();
        } else {
            ownDialog.openIn(FilePaths.parentFolder(proposed), FilePaths.fileName(proposed), 0);
        }
    }

    FileDialog {
        id: nativeDialog
        title: host.title
        fileMode: FileDialog.SaveFile
        nameFilters: ["Paquete de Anki (*.apkg)", "Texto para Anki (*.txt)"]
        onAccepted: host.homeState.exportCardsToFile(FilePaths.localPath(selectedFile),
                                                     selectedNameFilter.index === 1 ? "txt" : "apkg")
    }

    FileChooserDialog {
        id: ownDialog
        objectName: "cardsExportFileDialog"
        title: host.title
        saving: true
        nameFilters: ["Paquete de Anki (*.apkg)", "Texto para Anki (*.txt)"]
        onChosen: (path, filterIndex) => host.homeState.exportCardsToFile(path, filterIndex === 1 ? "txt" : "apkg")
    }
}
