// The line icons of the dashboard, the sidebar and the composer: drawn from the bundled outlined icon
// font, each as the one glyph its name stands for (a name the font lacks would show as letters).

#include "support/window/ProgramWindow.h"

#include <QFont>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

using namespace noravi;
using noravi::testing::ProgramWindow;

namespace {

// Compared with both the family an item asks for and the family its glyphs really come from.
const QString outlinedFamily = QStringLiteral("Material Icons Outlined");

// The glyphs a Text item's text shapes to with its own font.
QList<QGlyphRun> shapedRuns(const QObject* item) {
    // Shaping is where the font replaces a whole name by one glyph. Glyph runs exist only after a
    // line has been laid out, so the layout calls must come first.
    QTextLayout layout(item->property("text").toString(), item->property("font").value<QFont>());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    return layout.glyphRuns();
}

} // namespace

// One window, made in initTestCase, serves all the data rows; the rows only look items up in it
// and change nothing.
class OutlinedIconsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramWindow> m_window;

private slots:
    void initTestCase() {
        m_window = std::make_unique<ProgramWindow>();
        QVERIFY(m_window->window());
        // A missing family would not fail by itself: Qt would quietly draw with another font.
        QVERIFY(QFontDatabase::families().contains(outlinedFamily));
    }

    void iconIsOneOutlinedGlyph_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("count");
        // The expected names in the order the items are found; an empty list leaves the names
        // unchecked, as for the subjects, where only the count and the shape are tested.
        QTest::addColumn<QStringList>("glyphs");
        QTest::newRow("study tools") << QStringLiteral("studyToolIcon") << 4
                                     << QStringList{"lightbulb", "quiz", "compare_arrows", "psychology"};
        QTest::newRow("clinical cases")
            << QStringLiteral("clinicalCasesIcon") << 1 << QStringList{"monitor_heart"};
        QTest::newRow("subjects") << QStringLiteral("subjectIcon") << 6 << QStringList{};
        QTest::newRow("disclaimer shield")
            << QStringLiteral("composerDisclaimerIcon") << 1 << QStringList{"shield"};
        QTest::newRow("new conversation")
            << QStringLiteral("newConversationIcon") << 1 << QStringList{"note_alt"};
    }

    void iconIsOneOutlinedGlyph() {
        QFETCH(QString, item);
        QFETCH(int, count);
        QFETCH(QStringList, glyphs);
        QList<QQuickItem*> items;
        // The search sits inside the macro so that it is repeated until the count fits, and
        // `items` keeps the last result.
        QTRY_COMPARE((items = m_window->findAll(item)).size(), count);
        QStringList names;
        for (const QQuickItem* icon : items) {
            const QString name = icon->property("text").toString();
            names << name;
            QCOMPARE(icon->property("font").value<QFont>().family(), outlinedFamily);
            const QList<QGlyphRun> runs = shapedRuns(icon);
            // Drawn as letters, "quiz" would give four glyph indexes in its run instead of one.
            QVERIFY2(runs.size() == 1 && runs.first().glyphIndexes().size() == 1,
                     qPrintable(name + QStringLiteral(" is not one glyph of the font")));
            // The font property only says what was asked for; the raw font tells which one
            // supplied the glyph after any fallback.
            QCOMPARE(runs.first().rawFont().familyName(), outlinedFamily);
        }
        if (!glyphs.isEmpty())
            QCOMPARE(names, glyphs);
    }
};

QTEST_MAIN(OutlinedIconsTest)
#include "OutlinedIconsTest.moc"
