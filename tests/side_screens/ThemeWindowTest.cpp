// The theme, chosen in the settings dialog by clicks as the student does: the window and the formulas of
// a reply take its colours at once, and the next start of the program shows it again.

#include "app/theme/ThemeRoles.h"
#include "support/window/ProgramWindow.h"

#include <QColor>
#include <QTemporaryDir>
#include <QTest>

using namespace noravi;
using namespace noravi::testing;

namespace {

// The reply holds a display formula, whose pixels checkPixels() measures, and an inline one inside
// a list item.
const QList<ChatMessage> conversation{
    {QStringLiteral("¿Cómo influye el radio en el caudal?"), true, std::nullopt, std::nullopt, std::nullopt},
    {QStringLiteral("El caudal depende del radio:\n$$Q = \\frac{\\pi r^4 \\Delta P}{8 \\eta L}$$\n"
                    "- La resistencia es $R = \\frac{8 \\eta L}{\\pi r^4}$."),
     false, std::nullopt, std::nullopt, std::nullopt},
};

int channelDistance(QRgb a, QRgb b) {
    // The largest difference in a single channel, alpha ignored: (10, 20, 30) against (12, 17, 30)
    // gives max(2, 3, 0) = 3.
    return std::max({qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b))});
}

// Goes through the whole path by clicks: sidebar entry, theme dropdown, entry, close button. Its
// checks return from this helper only, so the caller has to ask whether the test has failed.
void choose(ProgramWindow& harness, const QString& label) {
    harness.click(harness.find(QStringLiteral("settingsEntry")));
    QQuickItem* panel = nullptr;
    QTRY_VERIFY(isOnScreen(panel = harness.find(QStringLiteral("settingsPanel"))));
    harness.click(findIn(panel, QStringLiteral("themeDropdown")));
    QList<QQuickItem*> entries;
    QTRY_COMPARE((entries = onScreen(harness.findAll(QStringLiteral("dropdownEntry")))).size(), 3);
    QQuickItem* entry = nullptr;
    for (QQuickItem* e : entries)
        if (textOf(e) == label)
            entry = e;
    // The pointer stays null when no entry carries the label, and the label is then printed.
    QVERIFY2(entry, qPrintable(label));
    harness.click(entry);
    QTRY_COMPARE(findIn(panel, QStringLiteral("themeDropdown"))->property("displayText").toString(), label);
    harness.click(findIn(panel, QStringLiteral("settingsCloseButton")));
    // Waits for the panel to go, so the dialog does not cover the window in the screenshot that
    // follows.
    QTRY_VERIFY(!harness.find(QStringLiteral("settingsPanel")));
}

// The window's background beside the reply, and the ink of its display formula: the pixel of the formula
// farthest from the background is a fully inked one, in the theme's body text colour.
void checkPixels(ProgramWindow& harness, ThemeKind kind) {
    const QMap<QString, QRgb> roles = themeRoles(kind);
    QQuickItem* formula = nullptr;
    QTRY_VERIFY(isOnScreen(formula = harness.find(QStringLiteral("formulaItem"))));
    harness.settle();
    const QImage shot = harness.window()->grabWindow();
    // The formula's box in scene coordinates, used directly as pixel positions in the screenshot;
    // the two agree at a device pixel ratio of 1.
    const QRectF box = formula->mapRectToScene(QRectF(0, 0, formula->width(), formula->height()));
    const QRgb background = roles.value(QStringLiteral("background"));
    // 30 pixels in from the right edge, level with the middle of the formula.
    const QRgb beside = shot.pixel(shot.width() - 30, int(box.center().y()));
    QVERIFY2(channelDistance(beside, background) <= 2,
             qPrintable(QStringLiteral("background #%1").arg(beside, 8, 16, QLatin1Char('0'))));
    // Starts from the background sample and is replaced only by a pixel farther away, so a formula
    // that was not drawn leaves the background colour here and fails the last check.
    QRgb ink = beside;
    for (int y = int(box.top()); y < int(box.bottom()); ++y)
        for (int x = int(box.left()); x < int(box.right()); ++x)
            if (channelDistance(shot.pixel(x, y), background) > channelDistance(ink, background))
                ink = shot.pixel(x, y);
    const QRgb bodyText = roles.value(QStringLiteral("bodyText"));
    // The tolerance is wider than the 2 allowed for the background, because antialiasing blends
    // thin strokes with what lies behind them.
    QVERIFY2(channelDistance(ink, bodyText) <= 24, qPrintable(QStringLiteral("ink #%1, body text #%2")
                                                                  .arg(ink, 8, 16, QLatin1Char('0'))
                                                                  .arg(bodyText, 8, 16, QLatin1Char('0'))));
}

} // namespace

class ThemeWindowTest : public QObject {
    Q_OBJECT

private slots:
    // The labels are chosen in order, and kind and stored describe the last one.
    void chosenThemeShowsAtOnceAndIsKept_data() {
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<ThemeKind>("kind");
        QTest::addColumn<QString>("stored");
        QTest::newRow("Oscuro") << QStringList{QStringLiteral("Oscuro")} << ThemeKind::Dark
                                << QStringLiteral("dark");
        QTest::newRow("Alto contraste") << QStringList{QStringLiteral("Alto contraste")}
                                        << ThemeKind::HighContrast << QStringLiteral("high-contrast");
        // Light is also the starting theme, so another theme is chosen first; otherwise this row
        // would pass without any change.
        QTest::newRow("back to Claro") << QStringList{QStringLiteral("Oscuro"), QStringLiteral("Claro")}
                                       << ThemeKind::Light << QStringLiteral("light");
    }
    void chosenThemeShowsAtOnceAndIsKept() {
        QFETCH(QStringList, labels);
        QFETCH(ThemeKind, kind);
        QFETCH(QString, stored);
        // Declared outside the block so that the folder outlives both windows, which share it as
        // their data folder.
        QTemporaryDir folder;
        {
            // The block destroys this window before the second one opens on the same folder, as
            // when the program is closed and started again.
            ProgramWindow harness({.dataFolder = folder.path()});
            QVERIFY(harness.window());
            harness.openConversation(conversation);
            // Confirms the light start, so that a later match with another theme must come from
            // the choice.
            checkPixels(harness, ThemeKind::Light);
            for (const QString& label : labels) {
                choose(harness, label);
                // A failed check inside choose() does not stop this function, so it stops here
                // before measuring pixels in the wrong theme.
                if (QTest::currentTestFailed())
                    return;
            }
            checkPixels(harness, kind);
        }
        ProgramWindow again({.dataFolder = folder.path()});
        QVERIFY(again.window());
        // Nothing is chosen in this window, so the name can only come from what the first one left
        // in the folder.
        QTRY_COMPARE(again.state().theme(), stored);
        // The formula is needed again, since checkPixels() measures its ink.
        again.openConversation(conversation);
        checkPixels(again, kind);
    }
};

QTEST_MAIN(ThemeWindowTest)
#include "ThemeWindowTest.moc"
