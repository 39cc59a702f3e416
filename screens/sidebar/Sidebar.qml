import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Noravi
import Noravi.Theme
import Noravi.Render
import Noravi.Controls
import Noravi.Brand

// The left column of a wide window: brand, new conversation, the saved conversations and the settings
// entry. It keeps nothing: every action goes to the state holder, which also refuses what busy forbids.
Rectangle {
    id: sidebar
    objectName: "sidebar"
    required property NoraviHomePageState homeState
    readonly property int conversationCount: homeState.conversations.count
    // While the search field holds text, the list shows its hits instead of the history.
    readonly property bool searching: homeState.searchText.trim().length > 0

    // The settings dialog is hosted by the page.
    signal settingsRequested()
    // So is the export's save dialog, which the keyboard opens too.
    signal exportRequested(string conversationId)

    // Gives the history row at `index` the focus, brought into view, with the ring a Tab shows.
    function focusHistoryRow(index, reason) {
        if (index < 0 || index >= historyList.count)
            return;
        historyList.positionViewAtIndex(index, ListView.Contain);
        historyList.itemAtIndex(index)?.forceActiveFocus(reason);
    }

    // Tab or Shift+Tab on a history row: the next row on screen, or past either end of the list, what
    // stands after or before it in the window's chain.
    function stepHistoryFocus(index, step) {
        const reason = step > 0 ? Qt.TabFocusReason : Qt.BacktabFocusReason;
        const target = index + step;
        if (target >= 0 && target < historyList.count)
            focusHistoryRow(target, reason);
        else
            historyTabStop.nextItemInFocusChain(step > 0)?.forceActiveFocus(reason);
    }

    implicitWidth: 255
    color: Theme.sidebarBackground
    Accessible.role: Accessible.Pane
    Accessible.name: "Barra lateral"

    Rectangle {
        objectName: "sidebarBorder"
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        width: 1
        color: Theme.divider
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.rightMargin: 1
        spacing: 0

        Item { implicitHeight: 25 }

        BrandLogo {
            objectName: "sidebarLogo"
            Layout.alignment: Qt.AlignHCenter
            logoHeight: 51
            compactFallback: true
            maximumWidth: sidebar.width - 60
        }

        Item { implicitHeight: 13 }

        Text {
            objectName: "sidebarTagline"
            Layout.alignment: Qt.AlignHCenter
            text: "INTELIGENCIA MÉDICA EDUCATIVA"
            font.pointSize: FontPixels.toPoints(Theme.fontTiny)
            font.weight: Font.DemiBold
            font.letterSpacing: 1.6
            color: Theme.textSecondary
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Item { implicitHeight: 18 }

        AbstractButton {
            id: newConversationButton
            objectName: "newConversationButton"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.sidebarInset
            Layout.rightMargin: Theme.sidebarInset
            implicitHeight: 46
            hoverEnabled: true
            text: "Nueva conversación"
            Accessible.role: Accessible.Button
            Accessible.name: text
            Accessible.onPressAction: newConversationButton.clicked()
            onClicked: sidebar.homeState.newConversation()
            // Enter does what Space does, as on every desktop button.
            Keys.onReturnPressed: newConversationButton.clicked()
            Keys.onEnterPressed: newConversationButton.clicked()

            focusPolicy: Qt.TabFocus
            background: Rectangle {
                radius: Theme.radiusTile
                border.width: newConversationButton.visualFocus ? 2 : 0
                border.color: Theme.seed
                color: newConversationButton.pressed ? Theme.buttonPressed
                                                     : newConversationButton.hovered ? Theme.pressedFill : Theme.buttonFill
                Behavior on color { ColorAnimation { duration: 90 } }
            }
            contentItem: RowLayout {
                spacing: 10
                Item { implicitWidth: 4 }
                IconGlyph {
                    objectName: "newConversationIcon"
                    // The outlined set has no pencil-over-square; its pencil in a square is the nearest.
                    glyph: "note_alt"
                    outlined: true
                    size: Theme.iconSidebarControl
                    color: Theme.textStrong
                }
                Text {
                    objectName: "newConversationLabel"
                    Layout.fillWidth: true
                    text: newConversationButton.text
                    elide: Text.ElideRight
                    font.pixelSize: Theme.fontControl
                    font.weight: Font.DemiBold
                    color: Theme.textTitle
                    Accessible.ignored: true
                }
            }
        }

        Item { implicitHeight: 10 }

        SearchField {
            id: searchField
            Layout.fillWidth: true
            Layout.leftMargin: Theme.sidebarInset
            Layout.rightMargin: Theme.sidebarInset
            homeState: sidebar.homeState
        }

        // Focusing the field starts nothing, so the busy rule leaves these shortcuts on; opening a hit is
        // refused by the state holder while busy, as a history row's click is.
        Shortcut {
            objectName: "searchShortcut"
            sequences: ["Ctrl+F", "Ctrl+K"]
            context: Qt.WindowShortcut
            // A hidden field would take what the student types out of sight.
            enabled: sidebar.visible
            onActivated: searchField.focusField()
        }

        Item { implicitHeight: 12 }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.divider
        }

        RowLayout {
            objectName: "historyHeader"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 10
            Layout.topMargin: 8
            Layout.bottomMargin: 4
            spacing: 6

            Text {
                objectName: "historyCaption"
                Layout.fillWidth: true
                text: sidebar.searching ? "RESULTADOS" : "HISTORIAL"
                font.pixelSize: Theme.fontListCaption
                font.bold: true
                font.letterSpacing: Theme.letterSpacingListCaption
                color: Theme.textSecondary
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Rectangle {
                objectName: "historyCountPill"
                implicitWidth: Math.max(22, countText.implicitWidth + 14)
                implicitHeight: 19
                radius: height / 2
                color: Theme.pressedFill
                Accessible.role: Accessible.StaticText
                Accessible.name: countText.text + " conversaciones"

                Text {
                    id: countText
                    objectName: "historyCount"
                    anchors.centerIn: parent
                    text: String(sidebar.searching ? hitList.count : sidebar.conversationCount)
                    font.pointSize: FontPixels.toPoints(Theme.fontCaption)
                    font.weight: Font.DemiBold
                    color: Theme.textBody
                    Accessible.ignored: true
                }
            }
            IconButton {
                quiet: true
                objectName: "clearHistoryButton"
                glyph: "delete_outline"
                glyphSize: Theme.iconSidebarControl
                toolTip: "Borrar historial"
                enabled: sidebar.conversationCount > 0
                onClicked: sidebar.homeState.clearHistory()
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            // The history's one stop in the window's Tab chain. The list builds its rows in the order they
            // arrive, so their own places in the chain would follow that and not the screen: the stop hands
            // the focus to the top row (the bottom one coming back with Shift+Tab), and the rows pass it on
            // in the order they stand.
            Control {
                id: historyTabStop
                objectName: "historyTabStop"
                visible: historyList.visible
                focusPolicy: Qt.TabFocus
                Accessible.ignored: true
                onActiveFocusChanged: {
                    if (activeFocus) {
                        const back = focusReason === Qt.BacktabFocusReason;
                        sidebar.focusHistoryRow(back ? historyList.count - 1 : 0, focusReason);
                    }
                }
            }

            ListView {
                id: historyList
                objectName: "historyList"
                anchors.fill: parent
                anchors.leftMargin: Theme.sidebarListInset
                anchors.rightMargin: Theme.sidebarListInset
                anchors.topMargin: 2
                anchors.bottomMargin: 8
                visible: sidebar.conversationCount > 0 && !sidebar.searching
                clip: true
                spacing: Theme.gapListRow
                model: sidebar.homeState.conversations
                boundsBehavior: Flickable.StopAtBounds
                Accessible.role: Accessible.List
                Accessible.name: "Historial de conversaciones"
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

                delegate: HistoryRow {
                    // The sidebar, above the list, its frame and the layout: its ids are out of a delegate's
                    // reach.
                    readonly property Sidebar sidebar: ListView.view?.parent?.parent?.parent as Sidebar
                    width: ListView.view.width
                    homeState: sidebar.homeState
                    onExportRequested: sidebar.exportRequested(conversationId)
                    Keys.onTabPressed: sidebar.stepHistoryFocus(index, 1)
                    Keys.onBacktabPressed: sidebar.stepHistoryFocus(index, -1)
                }
            }

            ListView {
                id: hitList
                objectName: "searchHitList"
                anchors.fill: parent
                anchors.leftMargin: Theme.sidebarListInset
                anchors.rightMargin: Theme.sidebarListInset
                anchors.topMargin: 2
                anchors.bottomMargin: 8
                visible: sidebar.searching
                clip: true
                spacing: Theme.gapListRow
                model: sidebar.homeState.searchResults
                boundsBehavior: Flickable.StopAtBounds
                Accessible.role: Accessible.List
                Accessible.name: "Resultados de la búsqueda"
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

                delegate: SearchHitRow {
                    // The sidebar, above the list, its frame and the layout: its ids are out of a delegate's
                    // reach.
                    readonly property Sidebar sidebar: ListView.view?.parent?.parent?.parent as Sidebar
                    width: ListView.view.width
                    homeState: sidebar.homeState
                }
            }

            Text {
                objectName: "searchEmptyText"
                // Only once the results answer what is typed, so that a running query shows no verdict.
                visible: sidebar.searching && hitList.count === 0
                         && sidebar.homeState.searchResultsQuery === sidebar.homeState.searchText
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: Theme.sidebarEmptyInset
                text: "Sin resultados para «" + sidebar.homeState.searchText.trim() + "»"
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: Theme.fontSmall
                color: Theme.textSecondary
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            Text {
                objectName: "historyEmptyText"
                visible: sidebar.conversationCount === 0 && !sidebar.searching
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: Theme.sidebarEmptyInset
                text: "Todavía no hay conversaciones."
                wrapMode: Text.Wrap
                font.pixelSize: Theme.fontSmall
                color: Theme.textSecondary
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.divider
        }

        ItemDelegate {
            id: settingsEntry
            objectName: "settingsEntry"
            Layout.fillWidth: true
            implicitHeight: 54
            leftPadding: 22
            rightPadding: 16
            hoverEnabled: true
            focusPolicy: Qt.TabFocus
            text: "Configuración"
            Accessible.role: Accessible.Button
            Accessible.name: text
            onClicked: sidebar.settingsRequested()
            // Enter does what Space does, as on every desktop button.
            Keys.onReturnPressed: settingsEntry.clicked()
            Keys.onEnterPressed: settingsEntry.clicked()

            background: Rectangle {
                color: settingsEntry.pressed ? Theme.entryPressed : settingsEntry.hovered ? Theme.hoverFill : "transparent"
                border.width: settingsEntry.visualFocus ? 2 : 0
                border.color: Theme.seed
            }
            contentItem: RowLayout {
                spacing: Theme.gap
                IconGlyph {
                    glyph: "settings"
                    size: Theme.iconSize
                    color: Theme.textBody
                }
                Text {
                    objectName: "settingsEntryLabel"
                    Layout.fillWidth: true
                    text: settingsEntry.text
                    font.pixelSize: Theme.fontControl
                    font.weight: Font.Medium
                    color: Theme.textTitle
                    Accessible.ignored: true
                }
                IconGlyph {
                    glyph: "chevron_right"
                    size: Theme.iconSize
                    color: Theme.textSecondary
                }
            }
        }
    }
}
