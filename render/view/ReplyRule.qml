import QtQuick
import Noravi.Theme

// A horizontal rule of a reply ("---" alone on a line).
Item {
    objectName: "replyRule"
    implicitHeight: 1

    Accessible.role: Accessible.Separator
    Accessible.name: "Separador"

    Rectangle {
        width: parent.width
        height: 1
        color: Theme.divider
    }
}
