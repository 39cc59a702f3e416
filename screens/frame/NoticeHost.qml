import QtQuick
import QtQuick.Controls.Basic
import Noravi
import Noravi.Theme

// The transient notices at the bottom edge of the window, one at a time.
Item {
    id: host
    objectName: "noticeHost"
    required property NoraviHomePageState homeState
    readonly property string notice: homeState.currentNotice ?? ""
    readonly property string action: homeState.currentNoticeAction ?? ""
    implicitHeight: 0

    Rectangle {
        objectName: "notice"
        visible: host.notice.length > 0
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 12
        height: noticeText.implicitHeight + 28
        radius: Theme.radiusNote
        color: Theme.noticeBackground
        Accessible.role: Accessible.AlertMessage
        Accessible.name: host.notice

        Text {
            id: noticeText
            objectName: "noticeText"
            anchors.left: parent.left
            anchors.right: actionButton.visible ? actionButton.left : parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            text: host.notice
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.fontBody
            color: Theme.textOnNotice
        }

        // The notice's one action, for as long as it shows; it waits while an answer is under way.
        Button {
            id: actionButton
            objectName: "noticeActionButton"
            visible: host.action.length > 0
            enabled: !host.homeState.isBusy
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: host.action
            flat: true
            focusPolicy: Qt.TabFocus
            padding: 6
            leftPadding: 10
            rightPadding: 10
            Accessible.role: Accessible.Button
            Accessible.name: text
            Accessible.onPressAction: actionButton.clicked()
            Keys.onReturnPressed: actionButton.clicked()
            Keys.onEnterPressed: actionButton.clicked()
            onClicked: host.homeState.triggerNoticeAction()

            contentItem: Text {
                text: actionButton.text
                font.pixelSize: Theme.fontBody
                font.weight: Font.DemiBold
                color: actionButton.enabled ? Theme.noticeAction : Theme.textOnNotice
                opacity: actionButton.enabled ? 1 : 0.5
                Accessible.ignored: true
            }
            background: Rectangle {
                radius: 6
                color: actionButton.down ? Qt.rgba(1, 1, 1, 0.16) : actionButton.hovered ? Qt.rgba(1, 1, 1, 0.08) : "transparent"
                border.width: actionButton.visualFocus ? 2 : 0
                border.color: Theme.textOnNotice
            }
        }
    }
}
