import QtQuick
import QtQuick.Controls
import Noravi.Render
import Noravi.Theme

// One labelled text field of the card editor; several lines unless `singleLine`.
Column {
    id: field
    property alias label: caption.text
    property alias text: area.text
    property bool singleLine: false
    property real maxHeight: 120
    readonly property Item input: area
    spacing: Theme.gapCaption

    Label {
        id: caption
        textFormat: Text.PlainText
        font.pointSize: FontPixels.toPoints(Theme.fontSmall)
        font.bold: true
        color: Theme.textMuted
        Accessible.ignored: true
    }

    ScrollView {
        width: field.width
        height: Math.min(area.implicitHeight, field.maxHeight)
        TextArea {
            id: area
            objectName: field.objectName + "Input"
            wrapMode: field.singleLine ? TextEdit.NoWrap : TextEdit.Wrap
            textFormat: TextEdit.PlainText
            selectByMouse: true
            font.pointSize: FontPixels.toPoints(Theme.fontBody)
            color: Theme.bodyText
            selectionColor: Theme.selection
            selectedTextColor: Theme.textPrimary
            background: Rectangle {
                radius: Theme.radiusNote
                color: Theme.surfaceSoft
                border.color: area.activeFocus ? Theme.accent : Theme.borderInput
            }
            Accessible.role: Accessible.EditableText
            Accessible.name: caption.text
            // Tab moves on; a single-line field takes no line break.
            Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
            Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
            Keys.onReturnPressed: event => event.accepted = field.singleLine
            Keys.onEnterPressed: event => event.accepted = field.singleLine
        }
    }
}
