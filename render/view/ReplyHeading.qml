import QtQuick
import Noravi.Render
import Noravi.Theme

// A heading of a reply: its text exactly as written, markup characters included; not selectable.
Text {
    objectName: "replyHeading"

    property real baseSize: 15
    property real textScale: 1.0
    readonly property real pixelSize: baseSize * textScale

    font.family: "Roboto"
    font.pointSize: FontPixels.toPoints(pixelSize)
    font.weight: Font.Bold
    color: Theme.textPrimary
    textFormat: Text.PlainText
    wrapMode: Text.Wrap

    Accessible.role: Accessible.Heading
    Accessible.name: text
}
