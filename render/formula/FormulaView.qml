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
    Accessible.description: tex

    // The formula's menu at `position`, or at its middle from the keyboard.
    function openActions(position: point) {
        actions.open(root, position, root.tex, root.isError, root.pixelSize, root.color,
                     Qt.size(root.implicitWidth, root.implicitHeight));
    }

    // A click gives the formula the focus, so that the menu key opens its menu.
    Keys.onMenuPressed: openActions(Qt.point(width / 2, height / 2))

    TapHandler {
        acceptedButtons: Qt.LeftButton
        onTapped: root.forceActiveFocus()
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: eventPoint => root.openActions(eventPoint.position)
    }
    FormulaActions {
        id: actions
    }

    Rectangle {
        objectName: "formulaFocusRing"
        anchors.fill: parent
        anchors.margins: -2
        visible: root.activeFocus
        color: "transparent"
        border.color: Theme.accent
        border.width: 1
        radius: Theme.radiusNote
        Accessible.ignored: true
    }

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
