import QtQuick
import Noravi.Formula
import Noravi.Theme

// A TeX formula in display style at the body size, or, when it cannot be drawn, the renderer's error
// line as plain selectable text in the same size and colour. Every screen shows formulas through this.
Item {
    id: root
    objectName: "formulaView"

    property string tex
    property real pixelSize: Theme.fontBody
    property color color: Theme.bodyText

    readonly property bool isError: formula.isError
    readonly property string errorText: formula.errorText
    // The formula's box above and below its baseline (the error line's, when there is one).
    readonly property real ascent: isError ? errorLine.baselineOffset : formula.ascent
    readonly property real descent: isError ? errorLine.implicitHeight - errorLine.baselineOffset : formula.descent

    implicitWidth: isError ? errorLine.implicitWidth : formula.implicitWidth
    implicitHeight: isError ? errorLine.implicitHeight : formula.implicitHeight
    baselineOffset: ascent

    Accessible.role: Accessible.Equation
    Accessible.name: tex

    FormulaItem {
        id: formula
        objectName: "formulaItem"
        tex: root.tex
        pixelSize: root.pixelSize
        color: root.color
        visible: !isError
        Accessible.ignored: true
    }

    TextEdit {
        id: errorLine
        objectName: "formulaErrorLine"
        visible: formula.isError
        text: formula.errorText
        textFormat: TextEdit.PlainText
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.NoWrap
        font.pixelSize: root.pixelSize
        color: root.color
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
