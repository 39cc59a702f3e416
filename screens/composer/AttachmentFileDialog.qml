import QtQuick
import QtQuick.Dialogs
import Noravi
import Noravi.Dialogs

// The file-open dialog behind the attach button: the desktop's own where it offers one, the program's
// elsewhere. It opens when the state holder asks and answers with the chosen file, or with a cancel.
Item {
    id: host
    objectName: "attachmentFileDialogHost"
    required property NoraviHomePageState homeState
    readonly property var request: homeState.attachmentFileRequest
    Accessible.ignored: true

    FileDialog {
        id: nativeDialog
        title: host.request.title
        nameFilters: host.request.nameFilters
        fileMode: FileDialog.OpenFile
        onAccepted: host.request.choose(selectedFile)
        onRejected: host.request.cancel()
    }

    FileChooserDialog {
        id: ownDialog
        objectName: "attachmentFileDialog"
        title: host.request.title
        nameFilters: host.request.nameFilters
        onChosen: path => host.request.choose(FilePaths.fileUrl(path))
        onCancelled: host.request.cancel()
    }

    Connections {
        target: host.request
        function onPendingChanged() {
            // A question answered or withdrawn elsewhere (the window closing) takes the dialog with it.
            if (!host.request.pending) {
                ownDialog.dismiss();
                return;
            }
            if (NativeFileDialogs.offered)
                nativeDialog.open();
            else
                ownDialog.openIn(ownDialog.folder, "", 0);
        }
    }
}
