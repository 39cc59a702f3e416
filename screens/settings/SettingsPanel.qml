import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import "SettingsChoices.js" as Choices
import Noravi
import Noravi.Theme
import Noravi.Render
import Noravi.Controls
import Noravi.Exchange

// The content of one opening of the settings dialog. It is built anew at each opening, so the server
// check and its status start over every time; everything else is read from the state holder.
Item {
    id: panel
    objectName: "settingsPanel"
    required property NoraviHomePageState homeState
    readonly property int conversationCount: homeState.conversations.count

    signal closeRequested()
    signal clearHistoryRequested()

    implicitWidth: 520
    Accessible.role: Accessible.Dialog
    Accessible.name: "Configuración"
    implicitHeight: header.implicitHeight + 1 + body.implicitHeight + 2 * Theme.paddingDialog

    ServerStatusCheck {
        id: serverCheck
        objectName: "serverStatusCheck"
        homeState: panel.homeState
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            id: header
            objectName: "settingsHeader"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.paddingDialog
            Layout.rightMargin: 16
            Layout.topMargin: 18
            Layout.bottomMargin: 18
            spacing: Theme.gap

            Rectangle {
                implicitWidth: 38
                implicitHeight: 38
                radius: Theme.radiusTile
                color: Theme.accentTile
                IconGlyph {
                    anchors.centerIn: parent
                    glyph: "settings"
                    size: 21
                    color: Theme.seed
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 1
                Text {
                    objectName: "settingsTitle"
                    Layout.fillWidth: true
                    text: "Configuración"
                    elide: Text.ElideRight
                    font.pixelSize: Theme.fontDialogTitle
                    font.bold: true
                    color: Theme.textTitle
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    objectName: "settingsSubtitle"
                    Layout.fillWidth: true
                    text: "Preferencias de Noravi IA"
                    elide: Text.ElideRight
                    font.pointSize: FontPixels.toPoints(Theme.fontCaption)
                    color: Theme.textSecondary
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            IconButton {
                quiet: true
                objectName: "settingsCloseButton"
                glyph: "close"
                glyphSize: 20
                toolTip: "Cerrar"
                onClicked: panel.closeRequested()
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.divider
        }

        Flickable {
            id: bodyScroll
            objectName: "settingsBody"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: body.implicitHeight + 2 * Theme.paddingDialog
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: body
                x: Theme.paddingDialog
                y: Theme.paddingDialog
                width: bodyScroll.width - 2 * Theme.paddingDialog
                spacing: 0

                SettingsSectionTitle { text: "LECTURA" }
                Item { implicitHeight: Theme.gapSectionTitle }
                SettingsCard {
                    objectName: "textSizeCard"
                    Layout.fillWidth: true
                    icon: "text_fields"
                    title: "Tamaño del texto"
                    description: "Modifica el tamaño de las respuestas y mensajes."
                    SettingsDropdown {
                        objectName: "textSizeDropdown"
                        entries: Choices.textSizes
                        shownIndex: Choices.textSizeIndex(panel.homeState.textScale)
                        onChosen: value => panel.homeState.setTextScale(value)
                    }
                }
                Item { implicitHeight: 9 }
                SettingsCard {
                    objectName: "themeCard"
                    Layout.fillWidth: true
                    icon: "brightness_6"
                    title: "Tema"
                    description: "Cambia los colores de toda la ventana."
                    SettingsDropdown {
                        objectName: "themeDropdown"
                        // Wide enough for "Alto contraste".
                        implicitWidth: 150
                        entries: Choices.themes
                        shownIndex: Choices.themeIndex(panel.homeState.theme)
                        onChosen: value => panel.homeState.setTheme(value)
                    }
                }
                Item { implicitHeight: 9 }
                SettingsCard {
                    objectName: "typingSpeedCard"
                    Layout.fillWidth: true
                    icon: "speed"
                    title: "Velocidad de escritura"
                    description: "Controla la animación con la que aparece la respuesta."
                    SettingsDropdown {
                        objectName: "typingSpeedDropdown"
                        entries: Choices.typingSpeeds
                        shownIndex: Choices.typingSpeedIndex(panel.homeState.typingSpeed)
                        onChosen: value => panel.homeState.setTypingSpeed(value)
                    }
                }

                Item { implicitHeight: Theme.gapSection }
                SettingsSectionTitle { text: "CONEXIÓN" }
                Item { implicitHeight: Theme.gapSectionTitle }
                SettingsCard {
                    objectName: "serverCard"
                    Layout.fillWidth: true
                    icon: "cloud_queue"
                    title: "Servidor Noravi IA"
                    description: serverCheck.serverStatus
                    descriptionSize: 10.5
                    descriptionColor: serverCheck.serverStatus.startsWith("Conectado") ? Theme.accent : Theme.textSecondary

                    AbstractButton {
                        id: checkButton
                        objectName: "serverCheckButton"
                        implicitWidth: Math.max(104, checkLabel.implicitWidth + 32)
                        implicitHeight: Theme.controlHeight
                        enabled: !serverCheck.checkingServer
                        hoverEnabled: true
                        text: "Comprobar"
                        Accessible.role: Accessible.Button
                        Accessible.name: text
                        Accessible.onPressAction: checkButton.clicked()
                        onClicked: serverCheck.checkServer()
                        Keys.onReturnPressed: checkButton.clicked()
                        Keys.onEnterPressed: checkButton.clicked()

                        background: Rectangle {
                            radius: Theme.radiusControl
                            color: Theme.seed
                            opacity: checkButton.enabled ? 1 : 0.72
                            Rectangle {
                                anchors.fill: parent
                                radius: parent.radius
                                color: Theme.textOnAccent
                                opacity: !checkButton.enabled ? 0 : checkButton.pressed ? 0.16 : checkButton.hovered ? 0.08 : 0
                            }
                        }
                        contentItem: Item {
                            Text {
                                id: checkLabel
                                objectName: "serverCheckLabel"
                                anchors.centerIn: parent
                                visible: !serverCheck.checkingServer
                                text: checkButton.text
                                font.pixelSize: Theme.fontControl
                                font.weight: Font.DemiBold
                                color: Theme.textOnAccent
                                Accessible.ignored: true
                            }
                            SmallSpinner {
                                objectName: "serverCheckSpinner"
                                anchors.centerIn: parent
                                visible: serverCheck.checkingServer
                                color: Theme.textOnAccent
                            }
                        }
                    }
                }

                Item { implicitHeight: Theme.gapSection }
                SettingsSectionTitle { text: "DATOS" }
                Item { implicitHeight: Theme.gapSectionTitle }
                SettingsCard {
                    objectName: "historyCard"
                    Layout.fillWidth: true
                    icon: "history"
                    title: "Historial"
                    description: panel.conversationCount + " conversaciones guardadas"

                    AbstractButton {
                        id: clearButton
                        objectName: "settingsClearHistoryButton"
                        implicitWidth: clearLabel.implicitWidth + 28
                        implicitHeight: Theme.controlHeight
                        enabled: panel.conversationCount > 0
                        hoverEnabled: true
                        text: "Borrar"
                        Accessible.role: Accessible.Button
                        Accessible.name: text
                        Accessible.onPressAction: clearButton.clicked()
                        onClicked: panel.clearHistoryRequested()
                        Keys.onReturnPressed: clearButton.clicked()
                        Keys.onEnterPressed: clearButton.clicked()

                        background: Rectangle {
                            radius: Theme.radiusControl
                            color: !clearButton.enabled ? "transparent"
                                                        : clearButton.pressed ? Theme.accentPressed
                                                                              : clearButton.hovered ? Theme.accentHover : "transparent"
                        }
                        contentItem: Text {
                            id: clearLabel
                            objectName: "settingsClearHistoryLabel"
                            text: clearButton.text
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font.pixelSize: Theme.fontControl
                            font.weight: Font.DemiBold
                            color: clearButton.enabled ? Theme.seed : Theme.textDisabled
                            Accessible.ignored: true
                        }
                    }
                }

                Item { implicitHeight: Theme.gapSection }
                SettingsSectionTitle { text: "APLICACIÓN" }
                Item { implicitHeight: Theme.gapSectionTitle }
                AboutCard {
                    Layout.fillWidth: true
                }

                Item { implicitHeight: 14 }
                Text {
                    objectName: "settingsSummary"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: Choices.summary(panel.homeState.textScale, panel.homeState.typingSpeed)
                    font.pointSize: FontPixels.toPoints(Theme.fontFootnote)
                    color: Theme.textFainter
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }
}
