import QtQuick
import Noravi 1.0

// Slot of the main window; its section is built here.
Item {
    objectName: "studyDashboard"
    required property NoraviHomePageState homeState
}
