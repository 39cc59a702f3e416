import QtQuick

// One glyph of the bundled icon font, named by its ligature.
Text {
    property string glyph
    property real size: 20

    text: glyph
    font.family: "Material Icons"
    font.pixelSize: Math.round(size)
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    renderType: Text.QtRendering
    Accessible.ignored: true
}
