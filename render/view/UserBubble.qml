import QtQuick
import Noravi.Controls
import Noravi.Render
import Noravi.Theme

// A student's message: a tinted bubble at the right edge holding the attached file and the text exactly as
// typed, never read as markup. The newest question has "Editar pregunta" at the bubble's left, shown
// while the pointer is over the row or the button has the keyboard focus.
Item {
    id: row
    objectName: "userBubbleRow"

    required property string text
    // Search words marked in the text.
    property var highlightWords: []
    required property bool hasAttachment
    required property string attachmentName
    required property string attachmentPath
    required property bool attachmentIsImage
    required property bool attachmentIsPdf
    property real textScale: 1.0
    property var recheck
    property bool editable: false
    signal editRequested()

    readonly property bool hasText: text.trim().length > 0
    readonly property real pixelSize: Theme.fontBody * textScale
    readonly property real maxBubbleWidth: Math.max(22, Math.min(700, width - 70))
    readonly property real maxContentWidth: maxBubbleWidth - 22
    readonly property real naturalContentWidth: Math.max((attachmentLoader.item as Item)?.implicitWidth ?? 0,
                                                         hasText ? textBox.naturalWidth : 0)

    implicitHeight: bubble.height + 18

    HoverHandler {
        id: hover
    }

    IconButton {
        id: editButton
        objectName: "editQuestionButton"
        quiet: true
        visible: row.editable
        opacity: hover.hovered || hovered || activeFocus ? 1 : 0
        implicitWidth: 28
        implicitHeight: 28
        x: bubble.x - width - 6
        y: bubble.height - height - 4
        glyph: "edit"
        outlined: true
        glyphSize: 16
        toolTip: "Editar pregunta"
        onClicked: row.editRequested()
    }

    Rectangle {
        id: bubble
        objectName: "userBubble"
        anchors.right: parent.right
        width: Math.min(row.maxBubbleWidth, Math.ceil(row.naturalContentWidth) + 22)
        height: content.height + 22
        radius: 16
        color: Theme.userBubble
        Accessible.role: Accessible.Grouping
        Accessible.name: "Tu mensaje"

        Column {
            id: content
            x: 11
            y: 11
            width: bubble.width - 22
            spacing: 0

            Loader {
                id: attachmentLoader
                active: row.hasAttachment
                visible: active
                width: Math.min((item as Item)?.implicitWidth ?? 0, content.width)
                sourceComponent: MessageAttachment {
                    // The row, above the loader, the column and the bubble: its ids are out of a
                    // component's reach.
                    readonly property UserBubble row: parent?.parent?.parent?.parent as UserBubble
                    name: row.attachmentName
                    path: row.attachmentPath
                    isImage: row.attachmentIsImage
                    isPdf: row.attachmentIsPdf
                    recheck: row.recheck
                    backdrop: Theme.userBubble
                }
            }

            Item {
                width: 1
                height: 9
                visible: row.hasAttachment && row.hasText
            }

            Item {
                id: textBox
                visible: row.hasText
                width: content.width
                // Not `visible`, which is false too while the row is parked for reuse: the row would come
                // back without its text's height and grow only after the list had placed it.
                height: row.hasText ? bodyText.contentHeight : 0
                // The width the text would take on one line per paragraph.
                readonly property real naturalWidth: metrics.advanceWidthOf(row.text)

                FontMetrics {
                    id: metrics
                    font: bodyText.font
                    // The widest line of the text, as laid out without wrapping.
                    function advanceWidthOf(text) {
                        let widest = 0;
                        for (const line of text.split("\n"))
                            widest = Math.max(widest, advanceWidth(line));
                        return widest + 1;
                    }
                }

                // Each line is given 1.48 × the font size; the extra space is split above and below the
                // glyphs in the proportion of the font's ascent and descent.
                readonly property real lineHeight: row.pixelSize * 1.48
                readonly property real lineExtra: Math.max(0, lineHeight - metrics.height)

                TextEdit {
                    id: bodyText
                    objectName: "userMessageText"
                    y: textBox.lineExtra * metrics.ascent / metrics.height
                    width: parent.width
                    text: row.text
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    persistentSelection: false
                    wrapMode: TextEdit.Wrap
                    font.pointSize: FontPixels.toPoints(row.pixelSize)
                    color: Theme.textPrimary
                    selectionColor: Theme.selection
                    selectedTextColor: Theme.textPrimary
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text

                    readonly property alias markCount: highlighter.markCount

                    SearchHighlighter {
                        id: highlighter
                        textDocument: bodyText.textDocument
                        words: row.highlightWords
                        markColor: Theme.searchMark
                    }

                    // The standard menu of the reply text, working on this field's own selection.
                    function copyRange(from, to) {
                        select(from, to);
                        copy();
                    }
                    function openContextMenu(position) {
                        const menu = contextMenu.createObject(bodyText, {
                            target: bodyText,
                            selectionFrom: selectionStart,
                            selectionTo: selectionEnd
                        }) as TextLineMenu;
                        menu.closed.connect(menu.destroy);
                        menu.popup(position);
                    }

                    TextLineHeight {
                        textDocument: bodyText.textDocument
                        lineHeight: textBox.lineHeight
                    }

                    TapHandler {
                        acceptedButtons: Qt.RightButton
                        onTapped: eventPoint => bodyText.openContextMenu(eventPoint.position)
                    }

                    Component {
                        id: contextMenu
                        TextLineMenu {}
                    }
                }
            }
        }
    }
}
