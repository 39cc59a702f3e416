import QtQuick
import QtQuick.Controls
import Noravi.Formula

// What the student can do with a formula of a reply: take its TeX, an equation for a word processor or
// a picture, or look at it larger. An error line offers its TeX only.
Menu {
    id: menu
    objectName: "formulaMenu"

    property string tex
    property bool isError: false
    property real pixelSize: 14
    property color color: "black"
    // Asked to show the zoomed view; the one who opened the menu shows it.
    signal zoomRequested()

    MenuItem {
        objectName: "formulaMenuCopyLatex"
        text: "Copiar LaTeX"
        Accessible.name: text
        onTriggered: FormulaClipboard.copyLatex(menu.tex)
    }
    MenuItem {
        objectName: "formulaMenuCopyWord"
        text: "Copiar para Word"
        visible: !menu.isError
        height: visible ? implicitHeight : 0
        Accessible.name: text
        onTriggered: FormulaClipboard.copyForWord(menu.tex)
    }
    MenuItem {
        objectName: "formulaMenuCopyImage"
        text: "Copiar imagen"
        visible: !menu.isError
        height: visible ? implicitHeight : 0
        Accessible.name: text
        onTriggered: FormulaClipboard.copyImage(menu.tex, menu.pixelSize, menu.color)
    }
    MenuItem {
        objectName: "formulaMenuZoom"
        text: "Ampliar"
        visible: !menu.isError
        height: visible ? implicitHeight : 0
        Accessible.name: text
        onTriggered: menu.zoomRequested()
    }
}
