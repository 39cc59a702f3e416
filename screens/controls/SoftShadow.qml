import QtQuick
import Noravi.Theme

// A soft shadow under a rounded panel of the parent's size: faint layers, each a little larger, stacked
// so that the shade fades outwards. Drawn without a blur effect, which this Qt lacks.
Item {
    id: shadow
    property real radius: Theme.radiusPopup
    property int spread: 8
    property real offsetY: 3
    property real layerOpacity: 0.014

    anchors.fill: parent

    Repeater {
        model: shadow.spread
        delegate: Rectangle {
            required property int index
            // The shadow, reached through the parent the repeater gives: its ids are out of a delegate's reach.
            readonly property SoftShadow shadow: parent as SoftShadow
            x: -index
            y: shadow.offsetY - index
            width: shadow.width + 2 * index
            height: shadow.height + 2 * index
            radius: shadow.radius + index
            color: Theme.shadow
            opacity: shadow.layerOpacity
        }
    }
}
