import QtQuick
import QtQuick.Dialogs
import Noravi
import Noravi.Dialogs

// The save dialog of an export: it proposes the conversation's title as file name in the student's
// documents and hands the chosen file to the state holder, which writes it. The desktop's own dialog where
// it offers one, the program's elsewhere.
Item {
    id: host
    objectName: "exportDialogHost"
    required property NoraviHomePageState homeState
    property string conversationId: ""
    readonly property string title: "Exportar conversación"
    Accessible.ignored: true

    function openFor(id: string) {
        if (id.length === 0)
            return;
        host.conversationId = id;
        const proposed = FilePaths.localPath(host.homeState.proposedExportFile(id, "md"));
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
        nameFilters: ["Markdown (*.md)", "PDF (*.pdf)"]
        onAccepted: host.homeState.exportConversationToFile(host.conversationId, selectedFile,
                                                            selectedNameFilter.index === 1 ? "pdf" : "md")
    }

    // A typed extension of ours decides the type, as it does with the desktop's dialog.
    FileChooserDialog {
        id: ownDialog
        objectName: "exportFileDialog"
        title: host.title
        saving: true
        nameFilters: ["Markdown (*.md)", "PDF (*.pdf)"]
        onChosen: path => host.homeState.exportConversation(host.conversationId, path,
                                                             path.toLowerCase().endsWith(".pdf") ? "pdf" : "md")
    }
}
