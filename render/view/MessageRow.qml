import QtQuick

// One row of the conversation: a student's bubble or an assistant's formatted reply.
Item {
    id: row

    required property string text
    required property bool isUser
    property bool hasAttachment: false
    property string attachmentName: ""
    property string attachmentPath: ""
    property bool attachmentIsImage: false
    property bool attachmentIsPdf: false
    property bool showCursor: false
    property real textScale: 1.0
    // Search words marked in this message.
    property var highlightWords: []
    property var recheck
    // The part of the row inside the conversation's visible area (a negative height: no view tells it), so
    // that a long reply builds only the blocks there.
    property real shownTop: 0
    property real shownHeight: -1
    // Whether the row offers to copy its reply; the reply being revealed does not.
    property bool copyable: false
    signal copyRequested()
    // The newest reply offers to be regenerated, the newest question to be edited.
    property bool regenerable: false
    signal regenerateRequested()
    property bool editable: false
    signal editRequested()
    // Kept out of sight and of the height: the reply a regenerate is about to replace.
    property bool setAside: false
    // What shows the message; a row taken over goes in here too.
    readonly property alias content: content
    // The answer whose reveal this row is; 0 for a message's row.
    property int turn: 0
    // A row already laid out (the finished reveal of this message), shown instead of building another.
    property MessageRow adopted: null
    readonly property Item shown: adopted ? adopted.shown : loader.item as Item

    objectName: isUser ? "userMessageRow" : "assistantMessageRow"
    implicitHeight: setAside ? 0 : row.shown?.implicitHeight ?? 0
    Component.onDestruction: if (adopted) adopted.destroy()

    Item {
        id: content
        width: row.width
        visible: !row.setAside

        Loader {
            id: loader
            width: row.width
            active: !row.adopted
            sourceComponent: row.isUser ? userRow : assistantRow
        }
    }

    Component {
        id: userRow
        UserBubble {
            // The row, above the loader and its holder: its ids are out of a component's reach.
            readonly property MessageRow row: parent?.parent?.parent as MessageRow
            text: row.text
            editable: row.editable
            onEditRequested: row.editRequested()
            hasAttachment: row.hasAttachment
            attachmentName: row.attachmentName
            attachmentPath: row.attachmentPath
            attachmentIsImage: row.attachmentIsImage
            attachmentIsPdf: row.attachmentIsPdf
            textScale: row.textScale
            recheck: row.recheck
            highlightWords: row.highlightWords
        }
    }

    Component {
        id: assistantRow
        AssistantRow {
            // The row, above the loader and its holder: its ids are out of a component's reach.
            readonly property MessageRow row: parent?.parent?.parent as MessageRow
            text: row.text
            regenerable: row.regenerable
            onRegenerateRequested: row.regenerateRequested()
            showCursor: row.showCursor
            textScale: row.textScale
            highlightWords: row.highlightWords
            copyable: row.copyable
            shownTop: row.shownTop
            shownHeight: row.shownHeight
            onCopyRequested: row.copyRequested()
        }
    }
}
