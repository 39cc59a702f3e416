import QtQuick
import Noravi 1.0

// Slot of the main window; its section is built here.
Item {
    objectName: "composer"
    required property NoraviHomePageState homeState
    implicitHeight: 60
}
