import QtQuick
import QtQuick.Controls
import Noravi.Theme

// A displayed formula, left-aligned, in a strip that scrolls sideways when the formula is wider than the
// column. Formulas keep the body size whatever the reply's text size.
Flickable {
    id: strip
    objectName: "displayFormulaStrip"

    property string tex
    readonly property alias formula: view

    implicitHeight: contentHeight
    contentWidth: view.implicitWidth
    contentHeight: view.implicitHeight
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    interactive: contentWidth > width
    clip: true

    Accessible.role: Accessible.Equation
    Accessible.name: tex
    Accessible.description: tex

    FormulaView {
        id: view
        tex: strip.tex
        pixelSize: Theme.fontBody
        color: Theme.bodyText
    }

    ScrollBar.horizontal: ScrollBar {
        objectName: "displayFormulaScrollBar"
        policy: strip.interactive ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
    }
}
