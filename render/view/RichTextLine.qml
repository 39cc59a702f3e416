import QtQuick
import Noravi.Formula
import Noravi.Render
import Noravi.Theme

// One line of reply text as selectable rich text: plain, bold, code and inline formula runs. A selection
// stays inside this line; copying goes through the context menu or the copy shortcut and gives formulas
// as their source.
TextEdit {
    id: edit
    objectName: "replyLine"

    property alias lineText: lineDocument.text
    property real textScale: 1.0
    // The whole line in bold (a table's header cell).
    property bool bold: false
    // Search words to mark in this line.
    property var highlightWords: []
    readonly property alias markCount: highlighter.markCount
    readonly property real pixelSize: Theme.fontBody * textScale
    readonly property alias plainText: lineDocument.plainText
    readonly property alias formulaCount: lineDocument.formulaCount
    // Where the first line's baseline stands below the top, for what is set beside the line.
    readonly property alias firstBaseline: lineDocument.firstBaseline

    function copySelection() {
        lineDocument.copyRange(selectionStart, selectionEnd)
    }
    function openContextMenu(position) {
        const menu = contextMenu.createObject(edit, {
            target: edit,
            selectionFrom: selectionStart,
            selectionTo: selectionEnd
        }) as TextLineMenu
        menu.closed.connect(menu.destroy)
        menu.popup(position)
    }
    // The inline formula under `position` (a point in the line): its character's position, or -1.
    function formulaUnder(position: point): int {
        const nearest = edit.positionAt(position.x, position.y);
        for (const at of [nearest, nearest - 1]) {
            if (at < 0 || !lineDocument.hasFormulaAt(at))
                continue;
            const box = edit.positionToRectangle(at);
            const after = edit.positionToRectangle(at + 1);
            const right = after.y === box.y ? after.x : edit.width;
            if (position.x >= box.x && position.x <= right && position.y >= box.y && position.y <= box.y + box.height)
                return at;
        }
        return -1;
    }
    function openFormulaMenu(at: int, position: point) {
        const formula = lineDocument.formulaAt(at);
        const box = edit.positionToRectangle(at);
        const after = edit.positionToRectangle(at + 1);
        formulaActions.open(edit, position, formula.tex, false, formula.pixelSize, formula.color,
                            Qt.size(Math.max(1, after.x - box.x), box.height));
    }
    // A right click on a formula opens the formula's menu, elsewhere the text's.
    function openMenuAt(position: point) {
        const at = formulaUnder(position);
        if (at >= 0)
            openFormulaMenu(at, position);
        else
            openContextMenu(position);
    }
    function textInRange(from: int, to: int): string {
        return lineDocument.textInRange(from, to);
    }
    function copyRange(from, to) {
        lineDocument.copyRange(from, to)
    }

    readOnly: true
    selectByMouse: true
    // The document is filled by RichTextLineDocument; the item never parses text itself.
    textFormat: TextEdit.PlainText
    wrapMode: TextEdit.Wrap
    font: lineDocument.font
    color: Theme.textPrimary
    selectionColor: Theme.selection
    selectedTextColor: Theme.textPrimary

    Accessible.role: Accessible.StaticText
    Accessible.name: lineDocument.plainText
    // The line's formulas as their TeX.
    Accessible.description: lineDocument.formulaCount > 0 ? lineDocument.formulaSources : ""

    // A line keeps the focus after a drag selects in it; of the window's shortcuts it takes only copy.
    ShortcutPassage {
        target: edit
    }
    Keys.onShortcutOverride: event => {
        event.accepted = event.matches(StandardKey.Copy);
    }
    Keys.onPressed: event => {
        if (event.matches(StandardKey.Copy)) {
            edit.copySelection()
            event.accepted = true
        }
    }
    // The menu key: a selected formula's menu, otherwise the text's, at the selection.
    Keys.onMenuPressed: {
        const box = edit.positionToRectangle(selectionStart);
        const at = selectionEnd - selectionStart === 1 && lineDocument.hasFormulaAt(selectionStart)
                ? selectionStart : -1;
        if (at >= 0)
            openFormulaMenu(at, Qt.point(box.x, box.y + box.height));
        else
            openContextMenu(Qt.point(box.x, box.y + box.height));
    }

    RichTextLineDocument {
        id: lineDocument
        textDocument: edit.textDocument
        pixelSize: edit.pixelSize
        formulaPixelSize: Theme.fontBody
        color: edit.color
        formulaColor: Theme.bodyText
        wrapWidth: edit.width
        bold: edit.bold
        linkColor: Theme.accent
        // Search marks are found a block at a time; a word must not straddle two.
        keepWhole: edit.highlightWords.length > 0
    }

    SearchHighlighter {
        id: highlighter
        textDocument: edit.textDocument
        words: edit.highlightWords
        markColor: Theme.searchMark
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: eventPoint => edit.openMenuAt(eventPoint.position)
    }

    FormulaActions {
        id: formulaActions
    }
    // A click on a link asks before the browser opens it; a drag still selects.
    TapHandler {
        acceptedButtons: Qt.LeftButton
        onTapped: eventPoint => {
            const link = edit.linkAt(eventPoint.position.x, eventPoint.position.y);
            if (link !== "") {
                const dialog = linkDialog.createObject(edit, { address: link }) as LinkOpenDialog;
                dialog.closed.connect(dialog.destroy);
                dialog.open();
            }
        }
    }
    HoverHandler {
        id: hover
        cursorShape: hover.hovered && edit.linkAt(hover.point.position.x, hover.point.position.y) !== ""
                     ? Qt.PointingHandCursor : Qt.IBeamCursor
    }

    Component {
        id: linkDialog
        LinkOpenDialog {}
    }

    Component {
        id: contextMenu
        TextLineMenu {}
    }
}
