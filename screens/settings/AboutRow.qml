import QtQuick
import QtQuick.Layouts
import Noravi.Theme

// A label at the left and its value at the right, in the settings dialog's information card.
RowLayout {
    id: row
    property string label
    property string value
    spacing: Theme.gap

    Text {
        objectName: "aboutRowLabel"
        Layout.fillWidth: true
        text: row.label
        font.pixelSize: Theme.fontSmall
        color: Theme.textSecondary
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Text {
        objectName: "aboutRowValue"
        text: row.value
        font.pixelSize: Theme.fontSmall
        font.weight: Font.DemiBold
        color: Theme.textStrong
        Accessible.role: Accessible.StaticText
        Accessible.name: row.label + ": " + text
    }
}
