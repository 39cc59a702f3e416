import QtQuick
import QtQuick.Dialogs
import Noravi

// The native save dialog of an export: it proposes the conversation's title as file name in the
// student's documents and hands the chosen file to the state holder, which writes it.
Item {
    id: host
    objectName: "exportDialogHost"
    required property NoraviHomePageState homeState
    readonly property alias dialog: fileDialog
    property string conversationId: ""
    Accessible.ignored: true

    function openFor(id) {
        if (id.length === 0)
            return;
        host.conversationId = id;
        const proposed = host.homeState.proposedExportFile(id, "md");
        fileDialog.currentFolder = proposed.toString().substring(0, proposed.toString().lastIndexOf("/"));
        fileDialog.selectedFile = proposed;
        fileDialog.open();
    }

    FileDialog {
        id: fileDialog
        objectName: "exportFileDialog"
        title: "Exportar conversación"
        fileMode: FileDialog.SaveFile
        nameFilters: ["Markdown (*.md)", "PDF (*.pdf)"]
        onAccepted: host.homeState.exportConversationToFile(host.conversationId, selectedFile,
                                                            selectedNameFilter.index === 1 ? "pdf" : "md")
    }
}
