import QtQuick
import QtQuick.Controls.Basic
import Noravi.Theme

// "Reintentar", under a question left without an answer or with a failure for one: asks it again.
Button {
    id: button
    objectName: "retryButton"
    text: "Reintentar"
    flat: true
    focusPolicy: Qt.TabFocus
    padding: 8
    leftPadding: 12
    rightPadding: 12
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: button.clicked()
    // Enter does what Space does, as on every desktop button.
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()

    contentItem: Text {
        text: button.text
        font.pixelSize: Theme.fontSmall
        font.weight: Font.DemiBold
        color: Theme.seed
        Accessible.ignored: true
    }
    background: Rectangle {
        radius: height / 2
        color: button.down ? Theme.pressedFill : button.hovered ? Theme.hoverFill : "transparent"
        border.width: button.visualFocus ? 2 : 0
        border.color: Theme.seed
    }
}
