import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic
import Noravi
import Noravi.Controls
import Noravi.Theme

// The modal settings dialog. Its content is built anew at every opening and dropped at closing, so the
// server status starts over at "Sin comprobar" and a check still running when it closes shows nowhere.
Popup {
    id: dialog
    objectName: "settingsDialog"
    required property NoraviHomePageState homeState
    // Clearing starts this long after the dialog closed, so that its confirmation does not stack on it.
    property int clearDelayMs: 150

    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 0
    width: parent ? Math.min(520, parent.width - 2 * Theme.dialogMargin) : 520
    height: parent ? Math.min(panelLoader.implicitHeight, 680, parent.height - 2 * Theme.dialogMargin) : 0
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0

    function openSettings() {
        open();
    }

    Overlay.modal: Rectangle {
        color: Theme.scrim
    }

    background: Item {
        SoftShadow {
            radius: Theme.radiusPanel
            spread: 14
            offsetY: 6
            layerOpacity: 0.011
        }
        Rectangle {
            objectName: "settingsFrame"
            anchors.fill: parent
            radius: Theme.radiusPanel
            color: Theme.surface
            border.width: 1
            border.color: Theme.border
        }
    }

    // Loaded by name so that the window still opens if a type of the content were missing.
    contentItem: Loader {
        id: panelLoader
        objectName: "settingsPanelLoader"
        active: dialog.visible
        clip: true
        onActiveChanged: {
            if (active)
                setSource("SettingsPanel.qml", { homeState: dialog.homeState });
            else
                source = "";
        }
        Connections {
            target: panelLoader.item
            function onCloseRequested() {
                dialog.close();
            }
            function onClearHistoryRequested() {
                dialog.close();
                clearLater.restart();
            }
        }
    }

    Timer {
        id: clearLater
        interval: dialog.clearDelayMs
        onTriggered: dialog.homeState.clearHistory()
    }
}
