import QtQuick
import Noravi.Render
import Noravi.Theme

// A fixed caption strip along the bottom edge; it never changes and takes no input.
Rectangle {
    objectName: "bottomBar"
    implicitHeight: 35
    color: Theme.brandDark

    Text {
        id: caption
        objectName: "bottomBarCaption"
        anchors.left: parent.left
        anchors.leftMargin: 28
        anchors.verticalCenter: parent.verticalCenter
        text: "NORAVI IA   ·   EDUCACIÓN MÉDICA   ·   2026"
        font.pointSize: FontPixels.toPoints(Theme.fontTiny)
        font.weight: Font.DemiBold
        font.letterSpacing: 1.3
        color: Theme.textOnBrandDark
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Text {
        objectName: "bottomBarCredit"
        // In a narrow window the credit gives way to the caption instead of running over it.
        anchors.left: caption.right
        anchors.leftMargin: 24
        horizontalAlignment: Text.AlignRight
        elide: Text.ElideLeft
        anchors.right: parent.right
        anchors.rightMargin: 28
        anchors.verticalCenter: parent.verticalCenter
        text: "HECHO CON DEDICACIÓN PARA ESTUDIANTES DE MEDICINA"
        font.pointSize: FontPixels.toPoints(Theme.fontTiny)
        font.weight: Font.DemiBold
        font.letterSpacing: 1.2
        color: Theme.textOnBrandDark
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
