import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Noravi
import Noravi.Render
import Noravi.Sidebar
import Noravi.Dashboard
import Noravi.Composer
import Noravi.Settings
import Noravi.CardScreens

// The one screen: sidebar, main pane (top bar, content area, composer), bottom bar, the drop overlay
// and the transient notices. Which sections show follows the state holder and the width.
Item {
    id: page
    objectName: "homePage"
    required property NoraviHomePageState homeState
    readonly property bool isWide: width >= 880
    // Changes whenever the screen redraws for something its rows and the composer are not bound to: a
    // resize, files dragged over the window or taken away, a notice. Files shown there are looked for on
    // disk again at each.
    readonly property var redraw: [width, height, homeState.isDragging, homeState.currentNotice]

    // The reading keys move through the open conversation from wherever the focus is (a sidebar row, a
    // button), unless a field is being written in: what a control leaves unused comes up to the page.
    Keys.onPressed: event => {
        const view = conversationViews.count > 0 ? conversationViews.itemAt(0) as ConversationView : null;
        const focused = Window.activeFocusItem;
        const input = focused as TextInput;
        const edit = focused as TextEdit;
        const writing = (input && !input.readOnly) || (edit && !edit.readOnly);
        if (view && !writing)
            event.accepted = view.readByKey(event.key, event.modifiers);
    }

    function editCard(cardId: string, front: string, back: string, tags: string) {
        cardEditor.openForCard(cardId, front, back, tags);
    }
    function exportCards() {
        cardsExportDialog.open();
    }

    // The settings dialog is modal over the whole window; it is not refused while a reply is pending.
    function openSettings() {
        settingsDialog.openSettings();
    }

    DropArea {
        id: dropTarget
        objectName: "dropTarget"
        anchors.fill: parent
        keys: ["text/uri-list"]
        onEntered: page.homeState.setDragging(true)
        onExited: page.homeState.setDragging(false)
        onDropped: drop => {
            page.homeState.setDragging(false);
            page.homeState.handleDroppedFiles(drop.urls);
            drop.accept(Qt.CopyAction);
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The working area. Anchors rather than a row layout: Qt 6.4's layouts give an item that turns
        // visible after start-up its width but not its height.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Sidebar {
                id: sidebar
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: page.isWide ? implicitWidth : 0
                visible: page.isWide
                homeState: page.homeState
                onSettingsRequested: page.openSettings()
                onExportRequested: conversationId => exportDialog.openFor(conversationId)
            }

            ColumnLayout {
                objectName: "mainPane"
                anchors.left: sidebar.right
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                spacing: 0

                TopBar {
                    Layout.fillWidth: true
                    homeState: page.homeState
                }

                Item {
                    id: contentArea
                    objectName: "contentArea"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true

                    BusyIndicator {
                        objectName: "historyLoadingIndicator"
                        anchors.centerIn: parent
                        running: visible
                        visible: !page.homeState.historyLoaded
                        Accessible.name: "Cargando conversaciones"
                    }

                    Loader {
                        objectName: "dashboardSlot"
                        anchors.fill: parent
                        active: page.homeState.historyLoaded && !page.homeState.hasCurrentConversation
                        sourceComponent: StudyDashboard {
                            // The page, the first of the ancestors that is one: its ids are out of a
                            // component's reach.
                            readonly property NoraviHomePage page: {
                                for (let item = parent; item; item = item.parent) {
                                    if (item as NoraviHomePage)
                                        return item as NoraviHomePage;
                                }
                                return null;
                            }
                            homeState: page.homeState
                        }
                    }

                    // One delegate per open id: another conversation gets a view built afresh.
                    Repeater {
                        id: conversationViews
                        model: page.homeState.historyLoaded && page.homeState.hasCurrentConversation
                               ? [page.homeState.currentConversationId] : []
                        delegate: ConversationView {
                            required property string modelData
                            // The page, the first of the ancestors that is one: its ids are out of a
                            // delegate's reach.
                            readonly property NoraviHomePage page: {
                                for (let item = parent; item; item = item.parent) {
                                    if (item as NoraviHomePage)
                                        return item as NoraviHomePage;
                                }
                                return null;
                            }
                            objectName: "conversationView"
                            width: parent.width
                            height: parent.height
                            messages: page.homeState.messages
                            isSending: page.homeState.isSending
                            isTyping: page.homeState.isTyping
                            typingText: page.homeState.typingText
                            conversationId: modelData
                            answerTurn: page.homeState.answerTurnId
                            answerConversation: page.homeState.answerConversationId
                            answerIndex: page.homeState.answerOutcomeIndex
                            canRetry: page.homeState.canRetry
                            onRetryRequested: page.homeState.retryAnswer()
                            regenerableReply: page.homeState.regenerableReply
                            onRegenerateRequested: page.homeState.regenerateAnswer()
                            editableQuestion: page.homeState.editableQuestion
                            onEditRequested: page.homeState.editQuestion()
                            replacingIndex: page.homeState.answerReplacingIndex
                            textScale: page.homeState.textScale
                            scroll: page.homeState.chatScroll
                            highlightMessage: page.homeState.searchHighlightMessage
                            highlightWords: page.homeState.searchHighlightWords
                            onCopyRequested: index => page.homeState.copyMessage(index)
                            screenRedraw: page.redraw
                        }
                    }

                    // Over the dashboard or the conversation, which stay as they were underneath.
                    Loader {
                        objectName: "cardsScreenSlot"
                        anchors.fill: parent
                        z: 1
                        active: page.homeState.historyLoaded && page.homeState.cards.screenShown
                        sourceComponent: CardsScreen {
                            // The page, the first of the ancestors that is one: its ids are out of a
                            // component's reach.
                            readonly property NoraviHomePage page: {
                                for (let item = parent; item; item = item.parent) {
                                    if (item as NoraviHomePage)
                                        return item as NoraviHomePage;
                                }
                                return null;
                            }
                            homeState: page.homeState
                            onEditRequested: (cardId, front, back, tags) => page.editCard(cardId, front, back, tags)
                            onExportRequested: page.exportCards()
                        }
                    }
                }

                Composer {
                    Layout.fillWidth: true
                    homeState: page.homeState
                    screenRedraw: page.redraw
                }
            }
        }

        BottomBar {
            Layout.fillWidth: true
        }
    }

    // Disabled, so that every pointer event passes through to what lies under it.
    DropOverlay {
        anchors.fill: parent
        enabled: false
        visible: page.homeState.isDragging
    }

    SettingsDialog {
        id: settingsDialog
        homeState: page.homeState
    }

    ExportDialog {
        id: exportDialog
        homeState: page.homeState
    }

    CardEditorDialog {
        id: cardEditor
        homeState: page.homeState
    }

    CardsExportDialog {
        id: cardsExportDialog
        homeState: page.homeState
    }

    Connections {
        target: CardRequests
        function onCardRequested(messageIndex: int, selection: string) {
            cardEditor.openForReply(messageIndex, selection);
        }
    }

    KeyboardShortcuts {
        homeState: page.homeState
        sidebarShown: page.isWide
        onSettingsRequested: page.openSettings()
        onExportRequested: conversationId => exportDialog.openFor(conversationId)
    }

    NoticeHost {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        homeState: page.homeState
    }
}
