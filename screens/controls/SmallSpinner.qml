import QtQuick
import QtQuick.Controls.Basic
import Noravi.Theme

// A small spinning arc, for use on filled buttons.
BusyIndicator {
    id: spinner
    property color color: Theme.textOnAccent
    property real lineWidth: 2

    implicitWidth: 15
    implicitHeight: 15
    padding: 0
    running: visible
    Accessible.role: Accessible.Animation
    Accessible.name: "Comprobando"

    contentItem: Item {
        Canvas {
            id: arc
            anchors.fill: parent
            onPaint: {
                const ctx = getContext("2d");
                ctx.reset();
                ctx.strokeStyle = spinner.color;
                ctx.lineWidth = spinner.lineWidth;
                ctx.lineCap = "round";
                const r = Math.min(width, height) / 2 - spinner.lineWidth / 2;
                ctx.beginPath();
                ctx.arc(width / 2, height / 2, r, 0, Math.PI * 1.5);
                ctx.stroke();
            }
        }
        RotationAnimator {
            target: arc
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: spinner.running
        }
    }
}
