import QtQuick
import Noravi.Theme

// One glyph of the bundled icon font, named by its ligature.
Text {
    property string glyph
    property real size: Theme.iconSize
    // The outlined set, where the dashboard and the composer draw line icons; the filled set elsewhere.
    property bool outlined: false

    text: glyph
    font.family: outlined ? "Material Icons Outlined" : "Material Icons"
    font.pixelSize: Math.round(size)
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    renderType: Text.QtRendering
    Accessible.ignored: true
}
