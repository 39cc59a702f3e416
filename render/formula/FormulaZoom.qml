import QtQuick
import QtQuick.Controls
import Noravi.Formula
import Noravi.Theme

// A formula drawn large over the window: as large as fits the window's height (at most eight times its
// size), smaller when it would be wider than the window, down to twice its size, past which it scrolls
// sideways. Escape or a click outside closes it.
Popup {
    id: zoom
    objectName: "formulaZoom"

    property string tex
    property real pixelSize: Theme.fontBody
    // The formula's natural size at pixelSize, from the view that was zoomed.
    property real naturalWidth: 1
    property real naturalHeight: 1

    readonly property real roomWidth: Math.max(1, availableWidth)
    readonly property real roomHeight: Math.max(1, (parent ? parent.height : 600) * 0.8 - topPadding - bottomPadding)
    readonly property real factor: Math.max(2, Math.min(8, roomHeight / Math.max(1, naturalHeight),
                                                        roomWidth / Math.max(1, naturalWidth)))

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: (parent ? parent.width : 800) - 2 * Theme.dialogMargin
    height: Math.min(strip.contentHeight + topPadding + bottomPadding,
                     (parent ? parent.height : 600) - 2 * Theme.dialogMargin)
    padding: Theme.paddingDialog
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    background: Rectangle {
        radius: Theme.radiusPanel
        color: Theme.surface
        border.color: Theme.border
    }

    Flickable {
        id: strip
        objectName: "formulaZoomStrip"
        anchors.fill: parent
        contentWidth: view.implicitWidth
        contentHeight: view.implicitHeight
        flickableDirection: Flickable.HorizontalAndVerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Accessible.role: Accessible.Dialog
        Accessible.name: "Fórmula ampliada"
        Accessible.description: zoom.tex

        // The formula item itself: a view would hold these actions again, and a type must not contain itself.
        FormulaItem {
            id: view
            objectName: "formulaZoomView"
            x: Math.max(0, (strip.width - implicitWidth) / 2)
            tex: zoom.tex
            pixelSize: zoom.pixelSize * zoom.factor
            color: Theme.bodyText
            Accessible.ignored: true
        }

        ScrollBar.horizontal: ScrollBar {
            objectName: "formulaZoomScrollBar"
            policy: strip.contentWidth > strip.width ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }
    }
}
