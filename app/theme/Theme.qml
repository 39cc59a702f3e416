pragma Singleton
import QtQuick
import Noravi.Theme

// The named values of the screens: colours by role, in the theme the student chose, and the sizes and
// gaps that recur. Every colour follows the theme; none is written in a screen.
QtObject {
    // The chosen theme's stored text: "light", "dark" or "high-contrast".
    readonly property string name: SchemeColors.theme
    readonly property bool light: SchemeColors.theme === "light"

    // The accent of the screens: the seed colour itself in light.
    readonly property color seed: SchemeColors.roles.seed
    readonly property color accent: SchemeColors.roles.accent
    readonly property color background: SchemeColors.roles.background
    readonly property color onSurface: SchemeColors.roles.onSurface
    // The window's default body text: formulas, list markers, the composer's text, the wordmark.
    readonly property color bodyText: SchemeColors.roles.bodyText

    // Text, darkest to lightest.
    readonly property color textTitle: SchemeColors.roles.textTitle
    readonly property color textPrimary: SchemeColors.roles.textPrimary
    readonly property color textStrong: SchemeColors.roles.textStrong
    readonly property color textRow: SchemeColors.roles.textRow
    readonly property color textBody: SchemeColors.roles.textBody
    readonly property color textMuted: SchemeColors.roles.textMuted
    readonly property color textSecondary: SchemeColors.roles.textSecondary
    readonly property color placeholder: SchemeColors.roles.placeholder
    readonly property color textFaint: SchemeColors.roles.textFaint
    readonly property color textFainter: SchemeColors.roles.textFainter
    readonly property color textDisabled: SchemeColors.roles.textDisabled
    readonly property color textOnAccent: SchemeColors.roles.textOnAccent
    readonly property color danger: SchemeColors.roles.danger

    // Icons that are not in a text colour.
    readonly property color iconQuiet: SchemeColors.roles.iconQuiet
    readonly property color iconFaint: SchemeColors.roles.iconFaint
    // The typing dots that are not lit.
    readonly property color typingDot: SchemeColors.roles.typingDot

    // Surfaces.
    readonly property color surface: SchemeColors.roles.surface
    readonly property color surfaceSoft: SchemeColors.roles.surfaceSoft
    readonly property color sidebarBackground: SchemeColors.roles.sidebarBackground
    readonly property color tileBackground: SchemeColors.roles.tileBackground
    // A reply table's header row.
    readonly property color tableHeader: SchemeColors.roles.tableHeader
    readonly property color accentTile: SchemeColors.roles.accentTile
    // The tile of an attached file that shows no picture.
    readonly property color attachmentTile: SchemeColors.roles.attachmentTile
    readonly property color userBubble: SchemeColors.roles.userBubble
    readonly property color selectedRow: SchemeColors.roles.selectedRow
    readonly property color hoverFill: SchemeColors.roles.hoverFill
    readonly property color pressedFill: SchemeColors.roles.pressedFill
    readonly property color buttonFill: SchemeColors.roles.buttonFill
    readonly property color buttonPressed: SchemeColors.roles.buttonPressed
    readonly property color entryPressed: SchemeColors.roles.entryPressed
    readonly property color accentHover: SchemeColors.roles.accentHover
    readonly property color accentPressed: SchemeColors.roles.accentPressed
    readonly property color selection: SchemeColors.roles.selection
    // Behind the words of a search in a message.
    readonly property color searchMark: SchemeColors.roles.searchMark
    // The veil over the window while files are dragged over it.
    readonly property color dropOverlay: SchemeColors.roles.dropOverlay
    readonly property color brandDark: SchemeColors.roles.brandDark
    readonly property color textOnBrandDark: SchemeColors.roles.textOnBrandDark
    // The letter of the assistant's avatar, on the brand's dark green.
    readonly property color textOnAvatar: SchemeColors.roles.textOnAvatar
    readonly property color statusDot: SchemeColors.roles.statusDot
    readonly property color noticeBackground: SchemeColors.roles.noticeBackground
    readonly property color tooltipBackground: SchemeColors.roles.tooltipBackground
    readonly property color textOnNotice: SchemeColors.roles.textOnNotice
    // The action a notice offers ("Deshacer"): the accent, in a tone that reads on the notice.
    readonly property color noticeAction: SchemeColors.roles.noticeAction
    readonly property color scrim: SchemeColors.roles.scrim
    readonly property color shadow: SchemeColors.roles.shadow

    // Lines.
    readonly property color divider: SchemeColors.roles.divider
    readonly property color border: SchemeColors.roles.border
    readonly property color borderInput: SchemeColors.roles.borderInput
    readonly property color borderHover: SchemeColors.roles.borderHover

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
