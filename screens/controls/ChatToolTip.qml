import QtQuick
import QtQuick.Controls.Basic

// The tooltip of an icon button: a small dark label after a short hover delay, like the other tooltips
// of the window.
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
        font.pixelSize: 12
        color: "#FFF1F4F2"
        Accessible.role: Accessible.ToolTip
        Accessible.name: text
    }
    background: Rectangle {
        radius: 6
        color: "#E62F3332"
    }
}
