import QtQuick
import QtQuick.Controls
import Noravi
import Noravi.Theme
import Noravi.Sidebar
import Noravi.Composer

ApplicationWindow {
    id: window
    required property NoraviHomePageState homeState

    title: "Noravi IA"
    width: 1280
    height: 800
    minimumWidth: 420
    minimumHeight: 420
    visible: true
    color: Theme.background

    NoraviHomePage {
        anchors.fill: parent
        homeState: window.homeState
    }

    // The operations' two dialogs: each opens when the state holder asks and answers it when it closes.
    ClearHistoryDialog {
        homeState: window.homeState
    }
    AttachmentFileDialog {
        homeState: window.homeState
    }

    Component.onCompleted: {
        homeState.window = window;
        homeState.start();
    }
}
