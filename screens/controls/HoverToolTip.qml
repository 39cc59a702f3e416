import QtQuick
import QtQuick.Controls.Basic
import Noravi.Theme

// A small dark tooltip after a short hover delay.
ToolTip {
    id: tip
    delay: 500
    timeout: 4000
    padding: 0
    topPadding: 6
    bottomPadding: 6
    leftPadding: 10
    rightPadding: 10
    contentItem: Text {
        text: tip.text
        textFormat: Text.PlainText
        font.pixelSize: Theme.fontSmall
        color: Theme.textOnNotice
        Accessible.role: Accessible.ToolTip
        Accessible.name: text
    }
    background: Rectangle {
        radius: Theme.radiusNote
        color: Theme.tooltipBackground
    }
}
