import QtQuick
import Noravi
import Noravi.Theme

// The transient notices at the bottom edge of the window, one at a time.
Item {
    id: host
    objectName: "noticeHost"
    required property NoraviHomePageState homeState
    readonly property string notice: homeState.currentNotice ?? ""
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
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            text: host.notice
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.fontBody
            color: Theme.textOnNotice
        }
    }
}
