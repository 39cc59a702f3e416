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
    // A reply table's header row.
    readonly property color tableHeader: "#FFF3F5F4"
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
    readonly property real fontCardTitle: 14
    readonly property real fontControl: 13
    readonly property real fontSmall: 12
    readonly property real fontCaption: 10.5
    readonly property real fontNote: 10
    // The small bold letter-spaced captions over a list or a row of tools.
    readonly property real fontListCaption: 10
    readonly property real letterSpacingListCaption: 1.3
    readonly property real fontFootnote: 9.5
    readonly property real fontTiny: 8.5
    readonly property real fontDialogTitle: 17
    readonly property real iconSize: 20
    readonly property real iconMenu: 18
    // A list row's leading icon, the sidebar's own controls' icons, and the cross that takes something away.
    readonly property real iconRow: 16
    readonly property real iconSidebarControl: 19
    readonly property real iconDismiss: 17
    readonly property real radiusPanel: 22
    readonly property real radiusCard: 15
    readonly property real radiusSettingsCard: 14
    readonly property real radiusPopup: 12
    readonly property real radiusTile: 11
    readonly property real radiusRow: 9
    readonly property real radiusHighlight: 8
    readonly property real radiusNote: 6
    readonly property real radiusPill: 25
    readonly property real radiusControl: controlHeight / 2

    // Heights of controls and rows.
    readonly property real controlHeight: 36
    readonly property real menuItemHeight: 36
    readonly property real sidebarRowHeight: 40

    // Gaps between neighbours.
    // The parts of a row: an icon tile and its texts, a label and its value.
    readonly property real gap: 12
    // A title and the line right under it.
    readonly property real gapStacked: 2
    // A label and the caption or description under it.
    readonly property real gapCaption: 3
    // Rows of a list.
    readonly property real gapListRow: 4
    // A small icon and its caption.
    readonly property real gapIconCaption: 5
    // An icon and its label.
    readonly property real gapIconLabel: 6
    // A menu entry's icon and its text.
    readonly property real gapMenuIcon: 10
    // A settings section's title and its first card, and one section and the next.
    readonly property real gapSectionTitle: 10
    readonly property real gapSection: 23

    // Inner space and insets.
    // Between a card's border and its content; the dashboard's compact layout uses the smaller one.
    readonly property real paddingCard: 14
    readonly property real paddingCardCompact: 11
    // A dialog's content from its border, and a dialog from the window's edges.
    readonly property real paddingDialog: 24
    readonly property real dialogMargin: 24
    // The sidebar's controls, its lists and the text that stands in for an empty list, from its sides.
    readonly property real sidebarInset: 16
    readonly property real sidebarListInset: 12
    readonly property real sidebarEmptyInset: 18
    // A menu's space above and below its entries, an entry's text from the left, and its highlight from
    // the menu's sides.
    readonly property real menuPadding: 6
    readonly property real menuItemPadding: 14
    readonly property real menuHighlightInset: 6
}
