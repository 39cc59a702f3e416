// The renderer end to end: formulas or error lines for any input, the cache, painting at any scale.
#include "LayoutProbe.h"
#include "math/Formula.h"
#include "math/FormulaPainter.h"
#include "math/FormulaRenderer.h"
#include "math/GlyphStretcher.h"
#include "math/LayoutBudget.h"
#include "math/SystemFallback.h"
#include "math/TextShaper.h"

#include <QFile>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTextLayout>

using namespace noravi::math;

namespace {

// Reads a corpus file below the directory named by NORAVI_SOURCE_DIR and gives one string for each
// line, blank lines dropped. A file that can't be opened gives an empty list and no failure here,
// so the caller has to check the size before it trusts a loop over the result.
QStringList corpusLines(const QString& name) {
    QFile file(qEnvironmentVariable("NORAVI_SOURCE_DIR") + QStringLiteral("/tests/math/corpus/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    return lines;
}

// Bounding box of the pixels that differ from the background.
QRect inkRect(const QImage& image) {
    // Starts as a null rectangle, and uniting a null rectangle with a pixel gives just that pixel.
    // An image without ink therefore returns null, which the tile test checks for.
    QRect rect;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                rect = rect.united(QRect(x, y, 1, 1));
        }
    }
    return rect;
}

// Paints a formula on a transparent image cut to its paint bounds plus 2 units on each side. The
// image is sized in device pixels while the painter works in logical ones, so dpr 2 doubles the
// pixels and leaves the coordinates alone. Bounds that start at (0, -10) grow to (-2, -12), which
// puts the formula's origin at (2, 12), inside the image.
QImage paint(const Formula& formula, qreal dpr, const QColor& color) {
    const QRectF bounds = formula.paintBounds().adjusted(-2, -2, 2, 2);
    QImage image(qCeil(bounds.width() * dpr), qCeil(bounds.height() * dpr),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    // A new QImage holds uninitialised pixels. Without this fill their stray alpha would count as
    // ink in the checks.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintFormula(painter, formula, -bounds.topLeft(), color);
    // The painter lets go of the image before it is returned, so no paint device is handed over
    // while painting is active.
    painter.end();
    return image;
}

} // namespace

// Qt Test runs a private slot once, or once for each row its _data twin adds. A failed QVERIFY or
// QCOMPARE returns from the slot, so later lines may rely on earlier checks. Tests that go through
// FormulaRenderer::instance() share one renderer and its cache for the whole run, so a formula may
// come from an earlier test; checking what a cache drops takes a separate FormulaCache.
class FormulaRendererTest : public QObject {
    Q_OBJECT

private slots:
    void errorLinesNameTheirStage_data();
    void errorLinesNameTheirStage();
    void hostileInputEndsInAFormulaOrAnErrorLine_data();
    void hostileInputEndsInAFormulaOrAnErrorLine();
    void elementsWithoutTheirChildrenAreRows_data();
    void elementsWithoutTheirChildrenAreRows();
    void formulaPastItsBudgetEndsInItsErrorLine_data();
    void formulaPastItsBudgetEndsInItsErrorLine();
    void paintingPartOfAFormulaDrawsThatPartOnly();
    void deepNestingRendersOrEndsInAnErrorLine_data();
    void deepNestingRendersOrEndsInAnErrorLine();
    void studentCorpusRendersWithoutErrors();
    void cacheReturnsTheSameFormula();
    void cacheDropsTheLeastRecentlyUsed();
    void paintsAtAnyDevicePixelRatio();
    void paintsInTheGivenColourUnlessTheFormulaSetsOne();
    void strokesReachFullInkAtOneDevicePixel();
    void systemTextIsShapedAsQtsFallbackShapesIt_data();
    void systemTextIsShapedAsQtsFallbackShapesIt();
};

void FormulaRendererTest::errorLinesNameTheirStage_data() {
    QTest::addColumn<QString>("tex");
    QTest::addColumn<QString>("mathml");
    QTest::addColumn<QString>("line");
    QTest::newRow("parse error")
        << "\\frac{a}{" << QString()
        << "Parser Error: Unexpected end of input in a macro argument, expected '}' at end of "
           "input: \\frac{a}{";
    // The expected text has a combining low line after each character of the offending command, so
    // that it shows underlined. An editor that strips or normalises such marks would break the
    // comparison.
    QTest::newRow("undefined command")
        << "\\notacommand" << QString()
        << "Parser Error: Undefined control sequence: \\notacommand at position 1: "
           "\\̲n̲o̲t̲a̲c̲o̲m̲m̲a̲n̲d̲";
    // An empty tex column sends the row through renderMathml. The expected text stops after the
    // fixed part of the message, since only the start is compared and the XML detail after it is
    // left open.
    QTest::newRow("broken markup") << QString() << "<math><mrow>"
                                   << "Build Exception: invalid MathML: ";
    // This markup is well formed and only its size is absurd, so it has to end in the "too large"
    // line and not in the one for invalid MathML.
    QTest::newRow("endless space") << QString() << "<math><mspace width=\"99999999999em\"/></math>"
                                   << "Build Exception: formula too large to draw";
}

void FormulaRendererTest::errorLinesNameTheirStage() {
    QFETCH(QString, tex);
    QFETCH(QString, mathml);
    QFETCH(QString, line);
    FormulaRenderer& renderer = FormulaRenderer::instance();
    const auto formula = tex.isEmpty() ? renderer.renderMathml(mathml, 14) : renderer.render(tex, 14);
    QVERIFY(formula->isError());
    QVERIFY2(formula->errorLine().startsWith(line), qPrintable(formula->errorLine()));
    // An error formula takes up no width. With 0 as the expected value the fuzzy float comparison
    // is exact.
    QCOMPARE(formula->width(), 0.0f);
}

// These rows don't say which outcome is right: the test takes a formula or an error line. Rows for
// which one outcome is required belong in the more specific tests below.
void FormulaRendererTest::hostileInputEndsInAFormulaOrAnErrorLine_data() {
    QTest::addColumn<QString>("tex");
    QTest::newRow("500 nested braces")
        << QString(QStringLiteral("{").repeated(500) + u'x' + QStringLiteral("}").repeated(500));
    QTest::newRow("250 nested superscripts")
        << QString(QStringLiteral("x^{").repeated(250) + u'x' + QStringLiteral("}").repeated(250));
    QTest::newRow("200 nested fractions")
        << QString(QStringLiteral("\\frac{1}{").repeated(200) + u'x' + QStringLiteral("}").repeated(200));
    QTest::newRow("20000 characters") << QString(QStringLiteral("a+").repeated(10000)) + u'b';
    QTest::newRow("endless macro") << "\\def\\a{\\a}\\a";
    QTest::newRow("href") << "\\href{https://example.com}{\\text{clic}}";
    QTest::newRow("url") << "\\url{file:///etc/passwd}";
    QTest::newRow("includegraphics") << "\\includegraphics{https://example.com/x.png}";
    QTest::newRow("huge rule") << "\\rule{10000em}{10000em}";
    QTest::newRow("huge delimiter") << "\\left(\\rule{1em}{90em}\\right)";
    // QStringLiteral takes its length from the array, so the text keeps all five characters.
    // Passed as a plain char pointer it would end at the NUL.
    QTest::newRow("nul and controls") << QString(QStringLiteral("a\u0000b\u0001c"));
    // Half of a surrogate pair is not valid UTF-16 text, so it is built from its code unit instead
    // of being written in a literal.
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + QStringLiteral("x");
    QTest::newRow("empty") << QString();
}

void FormulaRendererTest::hostileInputEndsInAFormulaOrAnErrorLine() {
    QFETCH(QString, tex);
    const auto formula = FormulaRenderer::instance().render(tex, 14);
    QVERIFY(formula);
    if (formula->isError()) {
        // An error line must name one of the two stages. A failure that reached the user without
        // such a prefix would fail here.
        QVERIFY2(formula->errorLine().startsWith(QStringLiteral("Parser Error: ")) ||
                     formula->errorLine().startsWith(QStringLiteral("Build Exception: ")),
                 qPrintable(formula->errorLine()));
    } else {
        // NaN and infinity are ruled out explicitly, because sizes like these would spread into
        // the layout around the formula.
        QVERIFY(std::isfinite(formula->width()) && formula->width() >= 0);
        QVERIFY(std::isfinite(formula->ascent()) && std::isfinite(formula->descent()));
    }
}

// Each row gives an element a number of children it does not take: mfrac, mroot, msub and mover
// want two, msubsup and munderover three. Too few, too many and none at all are covered.
void FormulaRendererTest::elementsWithoutTheirChildrenAreRows_data() {
    QTest::addColumn<QString>("element");
    QTest::addColumn<int>("children");
    QTest::newRow("fraction without denominator") << "mfrac" << 1;
    QTest::newRow("fraction of three") << "mfrac" << 3;
    QTest::newRow("root without index") << "mroot" << 1;
    QTest::newRow("subscript alone") << "msub" << 1;
    QTest::newRow("sub and superscript of two") << "msubsup" << 2;
    QTest::newRow("over without anything") << "mover" << 0;
    QTest::newRow("under and over of four") << "munderover" << 4;
}

// As MathML Core has it: laid out as the row of its children, not an error line.
void FormulaRendererTest::elementsWithoutTheirChildrenAreRows() {
    QFETCH(QString, element);
    QFETCH(int, children);
    // One letter for each possible child. A row with more than four children would need a longer
    // list, as the loop indexes it directly.
    const QStringList letters{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                              QStringLiteral("d")};
    QString content;
    for (int i = 0; i < children; ++i)
        content += QStringLiteral("<mi>%1</mi>").arg(letters[i]);
    // The two-argument arg() replaces both places of %1 and the content in one pass. For msub with
    // one child this gives <msub><mi>a</mi></msub>, measured against <mrow><mi>a</mi></mrow>.
    const LayoutProbe probe =
        LayoutProbe::fromMathml(QStringLiteral("<math><%1>%2</%1></math>").arg(element, content), 20);
    const LayoutProbe row =
        LayoutProbe::fromMathml(QStringLiteral("<math><mrow>%1</mrow></math>").arg(content), 20);
    QVERIFY2(probe.ok(), qPrintable(probe.error()));
    QCOMPARE(probe.box().width, row.box().width);
    QCOMPARE(probe.box().ascent, row.box().ascent);
    QCOMPARE(probe.box().descent, row.box().descent);
    // The same markup also goes through the renderer, where success means a formula and not an
    // error line.
    QVERIFY(!FormulaRenderer::instance()
                 .renderMathml(QStringLiteral("<math><%1>%2</%1></math>").arg(element, content), 14)
                 ->isError());
}

void FormulaRendererTest::formulaPastItsBudgetEndsInItsErrorLine_data() {
    QTest::addColumn<QString>("tex");
    // Repeats a piece of TeX: "->" three times gives "->->->".
    auto times = [](const char* piece, int count) { return QString::fromLatin1(piece).repeated(count); };
    QTest::newRow("1000 reaction arrows") << "\\ce{" + times("->", 1000) + u'}';
    QTest::newRow("1000 equilibrium arrows") << "\\ce{" + times("<=>", 1000) + u'}';
    QTest::newRow("600 long arrows") << times("\\xrightarrow{a}", 600);
    QTest::newRow("600 long equals") << times("\\xlongequal{a}", 600);
    QTest::newRow("600 braces") << times("\\overbrace{x}", 600);
    QTest::newRow("600 stretched roots") << times("\\sqrt{\\rule{1pt}{5em}}", 600);
    QTest::newRow("300 pairs of fences") << times("\\left(x\\right)", 300);
    // Just 16 fences, but each has to reach around a rule of 300em. The rows above repeat many
    // small stretched pieces, while this one has few very large ones.
    QTest::newRow("tall fences") << "\\Huge" + times("\\left(\\rule{1pt}{300em}\\right)", 8);
    // Nothing stretches in this row or the next, so the plain amount of content has to end the
    // formula.
    QTest::newRow("40000 letters") << times("x", 40'000);
    QTest::newRow("30000 atoms") << times("x+", 15'000);
}

// Hostile formulas end in their error line, and the layout stopped where the budget ran out instead of
// doing all the work first.
void FormulaRendererTest::formulaPastItsBudgetEndsInItsErrorLine() {
    QFETCH(QString, tex);
    const auto formula = FormulaRenderer::instance().render(tex, 14);
    QCOMPARE(formula->errorLine(), QStringLiteral("Build Exception: formula too large to draw"));

    // The renderer only shows the final error line, so the same source is laid out again through
    // the probe to read how much work was spent.
    const LayoutProbe probe = LayoutProbe::fromTex(tex, 14);
    QVERIFY(!probe.ok());
    // The bound leaves room for the one stretch that crosses the limit. A layout that finished its
    // work before checking would go well past it.
    QVERIFY(probe.spent().stretched() <= LayoutBudget::maxStretched + 1);
    // The parts of a stretched glyph come in whole assemblies, so the last one may overshoot by up
    // to maxAssemblyGlyphs.
    QVERIFY(probe.spent().stretchedParts() <= LayoutBudget::maxStretchedParts + maxAssemblyGlyphs);
}

// A tile of a long formula draws what meets it and nothing else: the tiles side by side are the whole
// picture, and a tile beside the formula stays empty.
void FormulaRendererTest::paintingPartOfAFormulaDrawsThatPartOnly() {
    const auto formula =
        FormulaRenderer::instance().render(QStringLiteral("\\xrightarrow{a}\\sqrt{x}a+").repeated(120) +
                                               QStringLiteral("\\left(\\frac{1}{2}\\right)"),
                                           14);
    QVERIFY(!formula->isError());
    const QImage whole = paint(*formula, 1, Qt::black);
    // Must be the same offset as in paint(), the 2 unit margin included, or the tiles would not
    // line up with the whole picture.
    const QPointF origin = -formula->paintBounds().adjusted(-2, -2, 2, 2).topLeft();
    constexpr int tileWidth = 256;
    // Glyphs cut by an image's edge are rasterised a little differently there: compare inside a margin.
    constexpr int margin = 8;
    // Makes sure that there are at least nine tiles, most of which meet only a part of the
    // formula.
    QVERIFY(whole.width() > 8 * tileWidth);
    for (int left = 0; left < whole.width(); left += tileWidth) {
        QImage tile(tileWidth + 2 * margin, whole.height(), QImage::Format_ARGB32_Premultiplied);
        tile.fill(Qt::transparent);
        QPainter painter(&tile);
        // Shifts the formula so that picture column left lands on tile column margin. For the
        // second tile, left is 256 and the shift 248, so column 256 is drawn at column 8.
        paintFormula(painter, *formula, origin - QPointF(left - margin, 0), Qt::black);
        painter.end();
        // The last tile is usually narrower: a picture 2100 pixels wide leaves 52 for the tile at
        // 2048.
        const int width = std::min(tileWidth, whole.width() - left);
        QVERIFY2(tile.copy(margin, 0, width, whole.height()) == whole.copy(left, 0, width, whole.height()),
                 qPrintable(QStringLiteral("tile at %1").arg(left)));
    }
    QImage beside(tileWidth, tileWidth, QImage::Format_ARGB32_Premultiplied);
    beside.fill(Qt::transparent);
    QPainter painter(&beside);
    // Moves the picture up by its height and 4 pixels more, so its last row lands 5 rows above the
    // tile's first one. It still overlaps the tile from left to right, so it is the vertical
    // position that has to keep it out.
    paintFormula(painter, *formula, origin - QPointF(0, whole.height() + 4), Qt::black);
    painter.end();
    QVERIFY(inkRect(beside).isNull());
}

void FormulaRendererTest::deepNestingRendersOrEndsInAnErrorLine_data() {
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("close");
    QTest::addColumn<int>("levels");
    QTest::addColumn<bool>("renders");
    // As KaTeX in a browser draws them: groups inside groups are just their content.
    QTest::newRow("500 braces") << "{"
                                << "x"
                                << "}" << 500 << true;
    // A sum has spacing around its operator, which a single letter lacks. The comparison with a
    // plain a+b shows that 500 groups leave it unchanged.
    QTest::newRow("500 braces around a sum") << "{"
                                             << "a+b"
                                             << "}" << 500 << true;
    // Past what the parser takes on the stack: an error line, never a crash.
    QTest::newRow("5000 braces") << "{"
                                 << "x"
                                 << "}" << 5000 << false;
    QTest::newRow("1000 matrices") << "\\begin{matrix}"
                                   << "x"
                                   << "\\end{matrix}" << 1000 << false;
    QTest::newRow("2000 left-right pairs") << "\\left("
                                           << "x"
                                           << "\\right)" << 2000 << false;
}

void FormulaRendererTest::deepNestingRendersOrEndsInAnErrorLine() {
    QFETCH(QString, open);
    QFETCH(QString, content);
    QFETCH(QString, close);
    QFETCH(int, levels);
    QFETCH(bool, renders);
    FormulaRenderer& renderer = FormulaRenderer::instance();
    const auto formula = renderer.render(open.repeated(levels) + content + close.repeated(levels), 14);
    QCOMPARE(formula->isError(), !renders);
    if (renders) {
        // Groups must add nothing, so the nested formula is measured against its bare content at
        // the same size.
        const auto alone = renderer.render(content, 14);
        QCOMPARE(formula->width(), alone->width());
        QCOMPARE(formula->ascent(), alone->ascent());
        QCOMPARE(formula->descent(), alone->descent());
    } else {
        // Only the reason is looked for, anywhere in the line, so the stage that names it is left
        // open.
        QVERIFY2(formula->errorLine().contains(QStringLiteral("nested too deeply")),
                 qPrintable(formula->errorLine()));
    }
}

void FormulaRendererTest::studentCorpusRendersWithoutErrors() {
    const QStringList lines = corpusLines(QStringLiteral("students.tex"));
    // A missing or unreadable corpus gives no lines, and the loop would then pass without
    // rendering anything.
    QVERIFY(lines.size() > 50);
    for (const QString& tex : lines) {
        const auto formula = FormulaRenderer::instance().render(tex, 14);
        QVERIFY2(!formula->isError(), qPrintable(tex + QStringLiteral(" → ") + formula->errorLine()));
        QVERIFY2(formula->width() > 0 && formula->ascent() > 0, qPrintable(tex));
        // Ink stays near the box: nothing is placed wildly off.
        const QRectF box(0, -formula->ascent(), formula->width(), formula->ascent() + formula->descent());
        // Heights above the baseline are negative. With width 30, ascent 10 and descent 4 the box
        // runs from (0, -10) to (30, 4), and ink may reach from (-14, -24) to (44, 18), one em of
        // the size used here on each side.
        QVERIFY2(box.adjusted(-14, -14, 14, 14).contains(formula->inkBounds()), qPrintable(tex));
    }
}

void FormulaRendererTest::cacheReturnsTheSameFormula() {
    FormulaRenderer& renderer = FormulaRenderer::instance();
    const QString tex = QStringLiteral("C_{ss} = \\frac{F \\cdot D}{CL \\cdot \\tau}");
    const auto first = renderer.render(tex, 14);
    // Comparing shared pointers compares addresses, so this asks for the very same object and not
    // merely an equal formula.
    QCOMPARE(renderer.render(tex, 14), first);
    const auto larger = renderer.render(tex, 28);
    // The size is part of what identifies an entry. If it were not, the second call would return
    // the formula laid out at 14.
    QVERIFY(larger != first);
    QVERIFY(qAbs(larger->width() - 2 * first->width()) < 0.5f);
    // Errors are cached as well: a reveal re-renders a broken formula at every step too.
    const auto broken = renderer.render(QStringLiteral("\\frac{"), 14);
    QCOMPARE(renderer.render(QStringLiteral("\\frac{"), 14), broken);
}

// Uses a cache with room for two. After a and b go in, looking up a makes b the oldest, so
// inserting c drops b and keeps a. If find() did not renew an entry, a would go instead.
void FormulaRendererTest::cacheDropsTheLeastRecentlyUsed() {
    FormulaCache cache(2);
    auto a = std::make_shared<const Formula>(Formula::error(QStringLiteral("a")));
    auto b = std::make_shared<const Formula>(Formula::error(QStringLiteral("b")));
    auto c = std::make_shared<const Formula>(Formula::error(QStringLiteral("c")));
    cache.insert(QStringLiteral("a"), 14, true, a);
    cache.insert(QStringLiteral("b"), 14, true, b);
    QCOMPARE(cache.find(QStringLiteral("a"), 14, true), a); // a is now the most recent
    cache.insert(QStringLiteral("c"), 14, true, c);
    QCOMPARE(cache.size(), std::size_t(2));
    QVERIFY(!cache.find(QStringLiteral("b"), 14, true));
    QCOMPARE(cache.find(QStringLiteral("a"), 14, true), a);
    QCOMPARE(cache.find(QStringLiteral("c"), 14, true), c);
    // The flag belongs to the key as well: c was stored with true, and the same text and size with
    // false must miss.
    QVERIFY(!cache.find(QStringLiteral("c"), 14, false));
}

void FormulaRendererTest::paintsAtAnyDevicePixelRatio() {
    const auto formula = FormulaRenderer::instance().render(QStringLiteral("\\sqrt{\\frac{a}{b}}"), 14);
    QVERIFY(!formula->isError());
    const QRect one = inkRect(paint(*formula, 1, Qt::black));
    const QRect two = inkRect(paint(*formula, 2, Qt::black));
    QVERIFY(!one.isEmpty() && !two.isEmpty());
    // Twice the device pixels, the same picture.
    QVERIFY(qAbs(two.width() - 2 * one.width()) <= 3);
    QVERIFY(qAbs(two.height() - 2 * one.height()) <= 3);
}

void FormulaRendererTest::paintsInTheGivenColourUnlessTheFormulaSetsOne() {
    // The solid rules matter here: at size 20 each is a square of about 20 pixels, whose inside is
    // fully covered. Thin glyph strokes might offer no pixel of pure colour.
    const auto formula = FormulaRenderer::instance().render(
        QStringLiteral("a\\rule{1em}{1em}\\color{red}{\\rule{1em}{1em}}"), 20);
    QVERIFY(!formula->isError());
    const QImage image = paint(*formula, 1, QColor(0, 0, 255));
    bool blue = false;
    bool red = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Only opaque pixels of the exact colour count, so blended edge pixels can't pass for
            // either one.
            blue = blue || (qAlpha(pixel) == 255 && qBlue(pixel) == 255 && qRed(pixel) == 0);
            red = red || (qAlpha(pixel) == 255 && qRed(pixel) == 255 && qBlue(pixel) == 0);
        }
    }
    QVERIFY(blue);
    QVERIFY(red);
}

void FormulaRendererTest::strokesReachFullInkAtOneDevicePixel() {
    // The bars of = and − fall on whole pixels instead of spreading over two pale rows (unhinted glyphs at
    // fractional baselines reached 111–205 of 255 here).
    for (const float size : {14.0f, 15.5f, 17.0f}) {
        for (const char* tex : {"=", "-", "\\le"}) {
            const auto formula = FormulaRenderer::instance().render(QString::fromLatin1(tex), size);
            QVERIFY(!formula->isError());
            const QImage image = paint(*formula, 1, Qt::black);
            // With black ink on a transparent image, alpha is the coverage of a pixel, and its
            // maximum tells how solid the darkest stroke is.
            int darkest = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x)
                    darkest = std::max(darkest, qAlpha(image.pixel(x, y)));
            }
            // The threshold lies just above the 205 that smeared bars could reach, so a return to
            // fractional baselines fails here.
            QVERIFY2(darkest >= 210, qPrintable(QStringLiteral("%1 at %2 px: darkest alpha %3")
                                                    .arg(QString::fromLatin1(tex))
                                                    .arg(size)
                                                    .arg(darkest)));
        }
    }
}

void FormulaRendererTest::systemTextIsShapedAsQtsFallbackShapesIt_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");
    QTest::newRow("a script the system's fonts have") << QStringLiteral("Жизнь") << false;
    // Unassigned code points: no installed font has them, and Qt's search ends at the first font's
    // missing glyph, which the shaper now takes without the search.
    QTest::newRow("characters no font has") << QStringLiteral("\u0378\u0379") << false;
    // Alternating found and missing characters makes the shaper change between the two cases
    // within one text, where positions have to carry on across each change.
    QTest::newRow("both, interleaved") << QStringLiteral("Ж\u0378ж\u0379") << false;
    QTest::newRow("both, bold (\\textbf)") << QStringLiteral("Ж\u0378ж\u0379") << true;
}

// Lays the text out twice, with QTextLayout as the reference and with TextShaper, then compares
// glyph indexes, positions and total advance. Both sides are in em: a glyph Qt places at x 63 at
// the reference size of 100 is expected at 0.63.
void FormulaRendererTest::systemTextIsShapedAsQtsFallbackShapesIt() {
    QFETCH(QString, text);
    QFETCH(bool, bold);
    SystemFallback::prepare();
    // What Qt's fallback gives for the whole text, in em of the reference size.
    const qreal reference = 100;
    QTextLayout layout(text, SystemFallback::layoutFont(reference, bold, false));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Wide enough that the text never wraps, since only one line is created and read.
    line.setLineWidth(1e7);
    layout.endLayout();
    std::vector<std::pair<std::uint32_t, qreal>> expected;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const auto indexes = run.glyphIndexes();
        const auto positions = run.positions();
        for (qsizetype i = 0; i < indexes.size(); ++i)
            expected.emplace_back(indexes[i], positions[i].x() / reference);
    }
    // Qt groups glyphs into runs by font, so the runs need not follow the text from left to right.
    // Sorting by x restores that order for the comparison by index. Glyphs at the same x would
    // have no fixed order, so a new row should use text whose glyphs stand apart.
    std::sort(expected.begin(), expected.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });

    TextShaper shaper(FontCollection::shared());
    const auto shaped = shaper.shape(text, bold ? MathVariant::Bold : MathVariant::Normal, 0, true);
    // Without this, text covered by the formula fonts themselves would be compared with a fallback
    // it never went through.
    QVERIFY(shaped->usedFallback);
    // Equal counts also keep the indexing in the loop below within both lists.
    QCOMPARE(shaped->glyphs.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QCOMPARE(shaped->glyphs[i].glyph, expected[i].first);
        // A tolerance of 0.0001 em is 0.01 pixel at the reference size, enough for rounding but
        // not for a different advance.
        QVERIFY2(std::abs(shaped->glyphs[i].x - expected[i].second) < 1e-4,
                 qPrintable(QStringLiteral("glyph %1 at %2 em, Qt's at %3 em")
                                .arg(i)
                                .arg(shaped->glyphs[i].x)
                                .arg(expected[i].second)));
    }
    // The last glyph's position says nothing about its own width, so the total advance is compared
    // separately.
    QVERIFY(std::abs(shaped->advance - line.naturalTextWidth() / reference) < 1e-4);
}

// Painting and font lookup need a GUI application object, which this macro creates before it runs
// the tests.
QTEST_MAIN(FormulaRendererTest)
#include "tst_formula_renderer.moc"
