import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Noravi
import Noravi.Theme
import Noravi.Controls

// One conversation that matches the search: its title and a snippet around the first hit, the hit words
// in bold. Every piece is plain text. A click opens the conversation at that message.
ItemDelegate {
    id: row
    objectName: "searchHitRow"
    required property NoraviHomePageState homeState
    required property string conversationId
    required property string title
    required property int messageIndex
    required property string snippet
    required property var snippetSegments
    readonly property bool isOpen: conversationId === homeState.currentConversationId

    // The segments cut into words, so that the snippet wraps between words like one text.
    readonly property var snippetWords: {
        const words = [];
        for (const segment of snippetSegments)
            for (const word of segment.text.match(/\S+\s*|\s+/g) || [])
                words.push({ text: word, emphasised: segment.emphasised });
        return words;
    }

    implicitHeight: content.implicitHeight + 16
    padding: 0
    leftPadding: 12
    rightPadding: 10
    topPadding: 8
    bottomPadding: 8
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: title + ". " + snippet
    Accessible.onPressAction: row.clicked()

    onClicked: homeState.openSearchHit(conversationId, messageIndex)
    Keys.onReturnPressed: row.clicked()
    Keys.onEnterPressed: row.clicked()

    background: Rectangle {
        objectName: "searchHitBackground"
        radius: Theme.radiusRow
        color: row.isOpen ? Theme.selectedRow : row.pressed ? Theme.pressedFill : row.hovered ? Theme.hoverFill : "transparent"
        border.width: row.visualFocus ? 2 : 0
        border.color: Theme.seed
    }

    contentItem: ColumnLayout {
        id: content
        spacing: Theme.gapCaption

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            IconGlyph {
                glyph: "chat_bubble_outline"
                size: Theme.iconRow
                color: row.isOpen ? Theme.seed : Theme.textSecondary
            }
            Text {
                objectName: "searchHitTitle"
                Layout.fillWidth: true
                text: row.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: Theme.fontSmall
                font.weight: Font.DemiBold
                color: Theme.textTitle
                Accessible.ignored: true
            }
        }

        // At most three lines of snippet.
        Item {
            objectName: "searchHitSnippet"
            Layout.fillWidth: true
            Layout.leftMargin: 24
            implicitHeight: Math.min(snippetFlow.implicitHeight, 3 * 16)
            visible: row.snippetWords.length > 0
            clip: true

            Flow {
                id: snippetFlow
                width: parent.width
                Repeater {
                    model: row.snippetWords
                    delegate: Text {
                        required property var modelData
                        objectName: modelData.emphasised ? "searchHitWord" : "searchHitText"
                        text: modelData.text
                        textFormat: Text.PlainText
                        height: 16
                        font.pixelSize: 11
                        font.bold: modelData.emphasised
                        color: modelData.emphasised ? Theme.textTitle : Theme.iconQuiet
                        Accessible.ignored: true
                    }
                }
            }
        }
    }
}
