pragma Singleton
import QtQuick
import Noravi.Theme

// The named values of the screens: colours by role, and the sizes and gaps that recur. A colour written
// inline in a screen belongs to that one element only.
QtObject {
    readonly property color seed: SchemeColors.seed
    readonly property color accent: SchemeColors.seed
    readonly property color background: SchemeColors.background
    readonly property color onSurface: SchemeColors.onSurface
    // The window's default body text: formulas, list markers, the composer's text, the wordmark.
    readonly property color bodyText: SchemeColors.onSurface

    // Text, darkest to lightest.
    readonly property color textTitle: "#FF1C1F1E"
    readonly property color textPrimary: "#FF282B2A"
    readonly property color textStrong: "#FF2F3332"
    readonly property color textRow: "#FF3F4342"
    readonly property color textBody: "#FF4A4F4D"
    readonly property color textMuted: "#FF6B706E"
    readonly property color textSecondary: "#FF858A88"
    readonly property color placeholder: "#FF9A9F9D"
    readonly property color textFaint: "#FFAEB3B1"
    readonly property color textFainter: "#FFA7ACAA"
    readonly property color textDisabled: "#611C1F1E"
    readonly property color textOnAccent: "#FFFFFFFF"
    readonly property color danger: "#FFB3261E"

    // Icons that are not in a text colour.
    readonly property color iconQuiet: "#FF5F6462"
    readonly property color iconFaint: "#FFA3A8A6"

    // Surfaces.
    readonly property color surface: "#FFFFFFFF"
    readonly property color surfaceSoft: "#FFFAFBFB"
    readonly property color sidebarBackground: "#FFF8F9F9"
    readonly property color tileBackground: "#FFF0F2F1"
    readonly property color accentTile: "#FFE3F0EC"
    readonly property color userBubble: "#FFF0F3F2"
    readonly property color selectedRow: "#FFE4EFEB"
    readonly property color hoverFill: "#FFF1F3F2"
    readonly property color pressedFill: "#FFE9ECEB"
    readonly property color buttonFill: "#FFEFF2F1"
    readonly property color buttonPressed: "#FFE3E7E5"
    readonly property color entryPressed: "#FFECEFEE"
    readonly property color accentHover: "#120D745F"
    readonly property color accentPressed: "#1F0D745F"
    readonly property color selection: "#FFB4D8CF"
    readonly property color brandDark: "#FF064D41"
    readonly property color textOnBrandDark: "#FFD3E4DF"
    readonly property color statusDot: "#FF2BB673"
    readonly property color noticeBackground: "#FF2F3332"
    readonly property color tooltipBackground: "#E62F3332"
    readonly property color textOnNotice: "#FFF1F4F2"
    readonly property color scrim: "#59141A18"
    readonly property color shadow: "#FF000000"

    // Lines.
    readonly property color divider: "#FFE8EBEA"
    readonly property color border: "#FFE3E6E5"
    readonly property color borderInput: "#FFE1E6E4"
    readonly property color borderHover: "#FFCDD3D1"

    // Sizes that recur (logical pixels). Message content multiplies fontBody by the text scale.
    readonly property real fontBody: 14
    readonly property real fontCaption: 10.5
    readonly property real fontTiny: 8.5
    readonly property real iconSize: 20
    readonly property real radiusPanel: 22
    readonly property real radiusCard: 15
    readonly property real radiusPopup: 12
    readonly property real radiusTile: 11
    readonly property real radiusPill: 25
}
