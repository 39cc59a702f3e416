import QtQuick
import Noravi.Theme

// Three dots while a request is outstanding: one of them lit, moving on every 300 ms. Each appearance
// starts its own animation at the first dot.
Row {
    id: dots
    objectName: "typingDots"

    // Runs from 0 towards 1 every 900 ms, then starts again at 0.
    property real progress
    readonly property int litIndex: Math.min(2, Math.floor(progress * 3))

    spacing: 0
    Accessible.role: Accessible.Animation
    Accessible.name: "Noravi IA está escribiendo"

    NumberAnimation on progress {
        from: 0
        to: 1
        duration: 900
        loops: Animation.Infinite
        running: true
    }

    Repeater {
        model: 3
        delegate: Item {
            id: slot
            required property int index
            // The row, which the repeater makes the parent: its ids are out of a delegate's reach.
            readonly property TypingDots dots: parent as TypingDots
            width: 6 + 5
            height: 6

            Rectangle {
                objectName: "typingDot" + slot.index
                width: 6
                height: 6
                radius: 3
                color: slot.index === slot.dots.litIndex ? Theme.accent : Theme.typingDot
                Accessible.ignored: true
            }
        }
    }
}
