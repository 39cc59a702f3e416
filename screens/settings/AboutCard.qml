import QtQuick
import QtQuick.Layouts
import Noravi.Theme

// What the application is and its keyboard shortcuts, in the settings dialog; it has no controls.
Rectangle {
    id: card
    objectName: "aboutCard"
    implicitHeight: column.implicitHeight + 36
    radius: Theme.radiusSettingsCard
    color: Theme.surfaceSoft
    border.width: 1
    border.color: Theme.divider
    Accessible.role: Accessible.Grouping
    Accessible.name: "Noravi IA"

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 18
        spacing: 0

        Text {
            objectName: "aboutName"
            text: "Noravi IA"
            font.pixelSize: Theme.fontCardTitle
            font.weight: 800
            color: Theme.textTitle
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            objectName: "aboutTagline"
            Layout.topMargin: Theme.gapStacked
            text: "Inteligencia Médica Educativa"
            font.pixelSize: Theme.fontSmall
            color: Theme.textSecondary
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Item { implicitHeight: 14 }
        AboutRow {
            Layout.fillWidth: true
            label: "Versión"
            // The build's version, the same the package carries.
            value: Qt.application.version
        }
        Item { implicitHeight: 8 }
        AboutRow {
            Layout.fillWidth: true
            label: "Desarrollo"
            value: "Equipo Noravi"
        }
        Item { implicitHeight: 12 }
        Text {
            objectName: "aboutNote"
            Layout.fillWidth: true
            text: "Herramienta educativa para acompañar el estudio y razonamiento médico."
            wrapMode: Text.Wrap
            lineHeight: 1.45
            font.pixelSize: Theme.fontNote
            color: Theme.textSecondary
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Item { implicitHeight: 14 }
        Text {
            objectName: "aboutShortcutsTitle"
            text: "Atajos de teclado"
            font.pixelSize: Theme.fontSmall
            font.weight: Font.DemiBold
            color: Theme.textStrong
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Repeater {
            model: [
                { label: "Nueva conversación", keys: "Ctrl+N" },
                { label: "Buscar en las conversaciones", keys: "Ctrl+F / Ctrl+K" },
                { label: "Configuración", keys: "Ctrl+," },
                { label: "Copiar la última respuesta", keys: "Ctrl+Mayús+C" },
                { label: "Exportar la conversación abierta", keys: "Ctrl+E" },
                { label: "Cerrar el diálogo, el menú o la búsqueda", keys: "Esc" }
            ]
            delegate: AboutRow {
                required property var modelData
                objectName: "aboutShortcut"
                Layout.fillWidth: true
                Layout.topMargin: 8
                label: modelData.label
                value: modelData.keys
            }
        }
    }
}
