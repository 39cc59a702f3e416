import QtQuick
import QtQuick.Controls.Basic
import Noravi.Theme
import Noravi.Render
import Noravi.Controls

// A dropdown of three labelled values, drawn without an underline; the shown entry is given from
// outside and a choice is reported through `chosen`.
ComboBox {
    id: dropdown
    property var entries: []
    property int shownIndex: 0

    signal chosen(var value)

    model: entries
    textRole: "label"
    valueRole: "value"
    currentIndex: shownIndex
    implicitWidth: 118
    implicitHeight: Theme.controlHeight
    leftPadding: 12
    rightPadding: 30
    hoverEnabled: true
    Accessible.role: Accessible.ComboBox
    Accessible.name: displayText

    // Choosing the entry already shown also reports it.
    onActivated: index => chosen(entries[index].value)

    contentItem: Text {
        objectName: "dropdownText"
        text: dropdown.displayText
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        font.pointSize: FontPixels.toPoints(12.5)
        font.weight: Font.DemiBold
        color: Theme.textTitle
        Accessible.ignored: true
    }

    indicator: IconGlyph {
        x: dropdown.width - width - 8
        y: (dropdown.height - height) / 2
        glyph: "expand_more"
        size: Theme.iconSize
        color: Theme.iconQuiet
    }

    background: Rectangle {
        radius: 10
        color: dropdown.pressed || dropdown.popup.visible ? Theme.pressedFill
                                                          : dropdown.hovered ? Theme.tileBackground : "transparent"
    }

    delegate: ItemDelegate {
        id: entry
        required property int index
        required property var modelData
        objectName: "dropdownEntry"
        width: ListView.view ? ListView.view.width : implicitWidth
        implicitHeight: Theme.menuItemHeight
        leftPadding: Theme.menuItemPadding
        text: modelData.label
        // The popup's list follows the dropdown's highlighted entry.
        highlighted: ListView.isCurrentItem
        // The entries' list lives in the popup, outside the dropdown's tree: only its id reaches the
        // dropdown from a delegate, and this Qt's linter cannot be told that is meant.
        readonly property bool isShown: dropdown.currentIndex === index // qmllint disable unqualified
        Accessible.role: Accessible.ListItem
        Accessible.name: text

        contentItem: Text {
            objectName: "dropdownEntryText"
            text: entry.text
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: Theme.fontControl
            font.weight: entry.isShown ? Font.DemiBold : Font.Normal
            color: entry.isShown ? Theme.seed : Theme.textTitle
        }
        background: Rectangle {
            anchors.fill: parent
            anchors.leftMargin: Theme.menuHighlightInset
            anchors.rightMargin: Theme.menuHighlightInset
            radius: Theme.radiusHighlight
            color: entry.highlighted || entry.pressed ? Theme.tileBackground : "transparent"
        }
    }

    popup: Popup {
        objectName: "dropdownMenu"
        y: dropdown.height + 4
        x: dropdown.width - width
        width: Math.max(dropdown.width, 140)
        implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
        topPadding: Theme.menuPadding
        bottomPadding: Theme.menuPadding
        leftPadding: 0
        rightPadding: 0

        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: dropdown.popup.visible ? dropdown.delegateModel : null
            currentIndex: dropdown.highlightedIndex
            interactive: false
        }
        background: Rectangle {
            radius: Theme.radiusPopup
            color: Theme.surface
            border.width: 1
            border.color: Theme.border
            SoftShadow {
                z: -1
                radius: Theme.radiusPopup
            }
        }
    }
}
