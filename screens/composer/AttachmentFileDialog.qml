import QtQuick
import QtQuick.Dialogs
import Noravi

// The native file-open dialog behind the attach button. It opens when the state holder asks and
// answers with the chosen file, or with a cancel.
Item {
    id: host
    objectName: "attachmentFileDialogHost"
    required property NoraviHomePageState homeState
    readonly property var request: homeState.attachmentFileRequest
    readonly property alias dialog: fileDialog
    Accessible.ignored: true

    FileDialog {
        id: fileDialog
        objectName: "attachmentFileDialog"
        title: host.request.title
        nameFilters: host.request.nameFilters
        fileMode: FileDialog.OpenFile
        onAccepted: host.request.choose(selectedFile)
        onRejected: host.request.cancel()
    }

    Connections {
        target: host.request
        function onPendingChanged() {
            if (host.request.pending)
                fileDialog.open();
        }
    }
}
