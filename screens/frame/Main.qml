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

    // The theme the student chose, for every screen, dialog and menu at once.
    Binding {
        target: SchemeColors
        property: "theme"
        value: window.homeState.theme
    }

    // The toolkit's own parts (scroll bars, carets, anything drawn without a look of its own) take the
    // theme's colours; light keeps the toolkit's, as it always has. The palette is reached through a
    // property of its own: it stays the same object while its colours change, so the bindings that write
    // to it do not start over at each change.
    readonly property Palette toolkitPalette: window.palette
    Binding { target: window.toolkitPalette; when: !Theme.light; property: "window"; value: Theme.background }
    Binding { target: window.toolkitPalette; when: !Theme.light; property: "windowText"; value: Theme.textPrimary }
    Binding { target: window.toolkitPalette; when: !Theme.light; property: "base"; value: Theme.surface }
    Binding { target: window.toolkitPalette; when: !Theme.light; property: "alternateBase"; value: Theme.surfaceSoft }
    Binding { target: window.toolkitPalette; when: !Theme.light; property: "text"; value: Theme.textPrimary }
    Binding { target: window.toolkitPalette; when: !Theme.light; property: "placeholderText"; value: Theme.placeholder }
    Binding { target: window.toolkitPalette; when: !Theme.light; property: "button"; value: Theme.buttonFill }
    Binding { target: window.toolkitPalette; when: !Theme.light; property: "buttonText"; value: Theme.textPrimary }
    Binding { target: window.toolkitPalette; when: !Theme.light; property: "brightText"; value: Theme.textOnAccent }
    Binding { target: window.toolkitPalette; when: !Theme.light; property: "highlight"; value: Theme.selection }
    Binding { target: window.toolkitPalette; when: !Theme.light; property: "highlightedText"; value: Theme.textPrimary }
    Binding { target: window.toolkitPalette; when: !Theme.light; property: "toolTipBase"; value: Theme.noticeBackground }
    Binding { target: window.toolkitPalette; when: !Theme.light; property: "toolTipText"; value: Theme.textOnNotice }
    Binding { target: window.toolkitPalette; when: !Theme.light; property: "light"; value: Theme.surface }
    Binding { target: window.toolkitPalette; when: !Theme.light; property: "midlight"; value: Theme.borderInput }
    Binding { target: window.toolkitPalette; when: !Theme.light; property: "mid"; value: Theme.iconFaint }
    Binding { target: window.toolkitPalette; when: !Theme.light; property: "dark"; value: Theme.iconQuiet }
    Binding { target: window.toolkitPalette; when: !Theme.light; property: "shadow"; value: Theme.shadow }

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
