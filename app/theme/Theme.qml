pragma Singleton
import QtQuick
import Noravi.Theme

// The named values of the screens: colours by role, and the sizes and gaps that recur.
QtObject {
    readonly property color seed: SchemeColors.seed
    readonly property color background: SchemeColors.background
    readonly property color onSurface: SchemeColors.onSurface
}
