import QtQuick
import Noravi

// The window's keyboard shortcuts. Each one calls what its button or menu entry calls, so the state
// holder refuses for a shortcut what it refuses for the button while a reply is pending. Escape needs
// none: the dialogs and menus close on it themselves.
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
