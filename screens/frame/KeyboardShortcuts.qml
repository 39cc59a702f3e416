import QtQuick
import Noravi

// The window's keyboard shortcuts. Each one calls what its button or menu entry calls, so the state
// holder refuses for a shortcut what it refuses for the button while a reply is pending. Escape stops the
// answer under way as the send button does, or gives up editing a question, unless a dialog, a menu or another text field has the focus:
// those close or clear on it themselves.
Item {
    id: keys
    objectName: "keyboardShortcuts"
    required property NoraviHomePageState homeState
    // New conversation, settings and export live in the sidebar: without it on screen their keys do
    // nothing, as its buttons cannot be reached either.
    required property bool sidebarShown
    Accessible.ignored: true

    // The dialogs are hosted by the page.
    signal settingsRequested()
    signal exportRequested(string conversationId)

    Shortcut {
        sequence: "Ctrl+N"
        enabled: keys.sidebarShown
        onActivated: keys.homeState.newConversation()
    }
    Shortcut {
        sequence: "Ctrl+,"
        enabled: keys.sidebarShown
        onActivated: keys.settingsRequested()
    }
    // Whether the focus is where Escape means something else: in a popup (whose items live outside the
    // page this sits in), or in a field other than the composer's.
    function focusTakesEscape() {
        const focused = keys.Window.activeFocusItem;
        if (!focused)
            return false;
        // Nothing in particular has it, only the window around the page (the control that had it went
        // out of sight).
        for (let item = keys.parent; item; item = item.parent) {
            if (item === focused)
                return false;
        }
        let inPage = false;
        for (let item = focused; item; item = item.parent) {
            if (item === keys.parent) {
                inPage = true;
                break;
            }
        }
        if (!inPage)
            return true;
        return focused.objectName !== "composerField" && (focused instanceof TextInput || focused instanceof TextEdit);
    }
    Shortcut {
        objectName: "stopShortcut"
        sequence: "Escape"
        enabled: keys.homeState.isBusy && !keys.focusTakesEscape()
        onActivated: keys.homeState.stopAnswer()
    }
    // With no answer under way, Escape gives up the edit of a question taken back into the composer.
    Shortcut {
        objectName: "cancelEditShortcut"
        sequence: "Escape"
        enabled: keys.homeState.isEditingQuestion && !keys.homeState.isBusy && !keys.focusTakesEscape()
        onActivated: keys.homeState.cancelQuestionEdit()
    }
    Shortcut {
        sequence: "Ctrl+Shift+C"
        onActivated: keys.homeState.copyLastReply()
    }
    Shortcut {
        sequence: "Ctrl+E"
        enabled: keys.sidebarShown && keys.homeState.hasCurrentConversation
        onActivated: keys.exportRequested(keys.homeState.currentConversationId)
    }
}
