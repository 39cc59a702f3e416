import QtQuick
import Noravi.Render

// The caption that opens a section of the settings dialog.
Text {
    objectName: "settingsSectionTitle"
    font.pointSize: FontPixels.toPoints(9.5)
    font.bold: true
    font.letterSpacing: 1.35
    color: "#FF858A88"
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
