// The contrast of every text and control role against what lies behind it, in each theme, computed from
// the roles the scheme gives: 4.5:1 for text in dark; 7:1 for text and 3:1 for controls, outlines and
// focus rings in high contrast.

#include "app/theme/Contrast.h"
#include "app/theme/ThemeKind.h"
#include "app/theme/ThemeRoles.h"

#include <QTest>

using namespace noravi;

namespace {

// Everything a text or a control can stand on: the window, panels, cards, tiles, rows in each state.
const QStringList surfaces{
    "background", "surface",       "surfaceSoft",  "sidebarBackground", "tileBackground",
    "accentTile", "userBubble",    "selectedRow",  "hoverFill",         "pressedFill",
    "buttonFill", "buttonPressed", "entryPressed", "attachmentTile",    "tableHeader",
};

// Texts drawn on those surfaces.
const QStringList surfaceTexts{
    "onSurface", "bodyText",    "textTitle", "textPrimary",   "textStrong",
    "textRow",   "textBody",    "textMuted", "textSecondary", "placeholder",
    "textFaint", "textFainter", "danger",    "accent",        "seed",
};

// Controls, outlines, icons and focus rings (the accent) drawn on those surfaces.
const QStringList surfaceControls{
    "border", "borderInput", "borderHover", "accent", "iconQuiet", "iconFaint", "typingDot", "statusDot",
};

// Texts on the one background they are drawn on.
const QList<std::pair<QString, QString>> ownBackgrounds{
    {"textOnAccent", "accent"},           {"textOnNotice", "noticeBackground"},
    {"noticeAction", "noticeBackground"}, {"textOnNotice", "tooltipBackground"},
    {"textOnBrandDark", "brandDark"},     {"textOnAvatar", "brandDark"},
    {"textPrimary", "selection"},         {"bodyText", "selection"},
    {"textPrimary", "searchMark"},        {"bodyText", "searchMark"},
};

// A translucent background is seen over the window's.
QRgb seenBackground(const QMap<QString, QRgb>& roles, const QString& role) {
    return composited(roles.value(role), roles.value(QStringLiteral("background")));
}

void addPairs(ThemeKind kind, const char* theme, double textRatio, double controlRatio) {
    const QMap<QString, QRgb> roles = themeRoles(kind);
    const auto add = [&](const QString& front, const QString& back, double ratio) {
        QTest::addRow("%s: %s on %s", theme, qPrintable(front), qPrintable(back))
            << roles.value(front) << seenBackground(roles, back) << ratio;
    };
    for (const QString& back : surfaces) {
        for (const QString& text : surfaceTexts)
            add(text, back, textRatio);
        if (controlRatio > 0)
            for (const QString& control : surfaceControls)
                add(control, back, controlRatio);
    }
    for (const auto& [text, back] : ownBackgrounds)
        add(text, back, textRatio);
    // Disabled text is held to no ratio by the guidelines; high contrast holds it to the text ratio anyway.
    if (kind == ThemeKind::HighContrast)
        for (const QString& back : surfaces)
            add(QStringLiteral("textDisabled"), back, textRatio);
    if (controlRatio > 0) {
        // The icon on the filled accent button, and the frame of a panel against the window.
        add(QStringLiteral("textOnAccent"), QStringLiteral("accent"), controlRatio);
        add(QStringLiteral("border"), QStringLiteral("background"), controlRatio);
    }
}

} // namespace

class ThemeContrastTest : public QObject {
    Q_OBJECT

private slots:
    void ratioHolds_data() {
        QTest::addColumn<QRgb>("foreground");
        QTest::addColumn<QRgb>("background");
        QTest::addColumn<double>("least");
        addPairs(ThemeKind::Dark, "dark", 4.5, 0);
        addPairs(ThemeKind::HighContrast, "high contrast", 7.0, 3.0);
    }
    void ratioHolds() {
        QFETCH(QRgb, foreground);
        QFETCH(QRgb, background);
        QFETCH(double, least);
        const double ratio = contrastRatio(foreground, background);
        QVERIFY2(ratio >= least, qPrintable(QStringLiteral("%1:1 (#%2 on #%3)")
                                                .arg(ratio, 0, 'f', 2)
                                                .arg(foreground, 8, 16, QLatin1Char('0'))
                                                .arg(background, 8, 16, QLatin1Char('0'))));
    }

    // The ratio itself, against the guidelines' own figures.
    void contrastRatioOfKnownPairs_data() {
        QTest::addColumn<QRgb>("foreground");
        QTest::addColumn<QRgb>("background");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << 0xFF000000u << 0xFFFFFFFFu << 21.0;
        QTest::newRow("white on white") << 0xFFFFFFFFu << 0xFFFFFFFFu << 1.0;
        QTest::newRow("grey 767676 on white") << 0xFF767676u << 0xFFFFFFFFu << 4.54;
        QTest::newRow("grey 595959 on white") << 0xFF595959u << 0xFFFFFFFFu << 7.0;
        QTest::newRow("order does not matter") << 0xFFFFFFFFu << 0xFF767676u << 4.54;
        QTest::newRow("half-transparent black on white is mid grey") << 0x80000000u << 0xFFFFFFFFu << 4.0;
        QTest::newRow("transparent on white") << 0x00000000u << 0xFFFFFFFFu << 1.0;
    }
    void contrastRatioOfKnownPairs() {
        QFETCH(QRgb, foreground);
        QFETCH(QRgb, background);
        QFETCH(double, ratio);
        QVERIFY2(qAbs(contrastRatio(foreground, background) - ratio) < 0.02,
                 qPrintable(QString::number(contrastRatio(foreground, background))));
    }

    // Every theme paints the same roles; a role missing from one would paint nothing there.
    void everyThemeHasEveryRole() {
        const QStringList light = themeRoles(ThemeKind::Light).keys();
        QCOMPARE(themeRoles(ThemeKind::Dark).keys(), light);
        QCOMPARE(themeRoles(ThemeKind::HighContrast).keys(), light);
        for (const QString& role : surfaces + surfaceTexts + surfaceControls)
            QVERIFY2(light.contains(role), qPrintable(role));
    }

    void storedTextReadsAsATheme_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<ThemeKind>("kind");
        QTest::newRow("light") << "light" << ThemeKind::Light;
        QTest::newRow("dark") << "dark" << ThemeKind::Dark;
        QTest::newRow("high-contrast") << "high-contrast" << ThemeKind::HighContrast;
        QTest::newRow("empty") << "" << ThemeKind::Light;
        QTest::newRow("unknown") << "sepia" << ThemeKind::Light;
        QTest::newRow("case differs") << "Dark" << ThemeKind::Light;
    }
    void storedTextReadsAsATheme() {
        QFETCH(QString, stored);
        QFETCH(ThemeKind, kind);
        QCOMPARE(themeKindFromKey(stored), kind);
        if (!stored.isEmpty() && stored != u"sepia" && stored != u"Dark")
            QCOMPARE(themeKey(kind), stored);
    }
};

QTEST_GUILESS_MAIN(ThemeContrastTest)
#include "ThemeContrastTest.moc"
