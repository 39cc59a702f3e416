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
    implicitHeight: 36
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
        implicitHeight: 36
        leftPadding: 14
        text: modelData.label
        highlighted: dropdown.highlightedIndex === index
        Accessible.role: Accessible.ListItem
        Accessible.name: text

        contentItem: Text {
            objectName: "dropdownEntryText"
            text: entry.text
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 13
            font.weight: dropdown.currentIndex === entry.index ? Font.DemiBold : Font.Normal
            color: dropdown.currentIndex === entry.index ? Theme.seed : Theme.textTitle
        }
        background: Rectangle {
            anchors.fill: parent
            anchors.leftMargin: 6
            anchors.rightMargin: 6
            radius: 8
            color: entry.highlighted || entry.pressed ? Theme.tileBackground : "transparent"
        }
    }

    popup: Popup {
        objectName: "dropdownMenu"
        y: dropdown.height + 4
        x: dropdown.width - width
        width: Math.max(dropdown.width, 140)
        implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
        topPadding: 6
        bottomPadding: 6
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
