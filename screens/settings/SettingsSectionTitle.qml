import QtQuick
import Noravi.Render
import Noravi.Theme

// The caption that opens a section of the settings dialog.
Text {
    objectName: "settingsSectionTitle"
    font.pointSize: FontPixels.toPoints(Theme.fontFootnote)
    font.bold: true
    font.letterSpacing: 1.35
    color: Theme.textSecondary
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
