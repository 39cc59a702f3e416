import QtQuick
import Noravi 1.0

// Slot of the main window; its section is built here.
Item {
    objectName: "sidebar"
    required property NoraviHomePageState homeState
    implicitWidth: 255
}
