/*
 * Loads the FormattedContent QML component into a real window and checks the items it builds from
 * a reply's text: block kinds, geometry, fonts, character formats, clipboard results and
 * scrolling. A test creates the content, finds the block delegates by object name, follows a
 * delegate's "shown" property to its text edit or formula, and reads the QTextDocument behind the
 * text edit. The engine and the window are the shared state, built anew for each test function and
 * data row. Geometry is worked out at polish time, so content must be settled after a property
 * change before positions are read.
 */
#include "app/QmlEngineSetup.h"
#include "math/Formula.h"
#include "math/FormulaRenderer.h"
#include "render/formula/FormulaItem.h"
#include "render/view/FontPixels.h"
#include "render/view/InlineFormulaObject.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <cmath>

using noravi::FontPixels;
using noravi::InlineFormulaObject;

namespace {

// Lets the column place its blocks (it does so when polished, before the next frame).
void settle(QQuickItem* content) {
    // Polishing normally waits for the next frame; forcing it here lets a test read y and height
    // right after it changes a property.
    content->ensurePolished();
}

// Reply text is dark grey; list markers and formulas take the window's default body colour.
const QColor kReplyTextColor = QColor::fromRgba(0xFF282B2A);
const QColor kBodyColor = QColor::fromRgba(0xFF171D1B);

// The item must be a TextEdit: the property's value is dereferenced without a check, so callers
// verify the line first.
QTextDocument* documentOf(QQuickItem* textEdit) {
    return textEdit->property("textDocument").value<QQuickTextDocument*>()->textDocument();
}

// QFont reports a point size of -1 when it was sized in pixels, so this only suits fonts sized in
// points.
qreal pixelsOf(const QFont& font) {
    return FontPixels::toPixels(font.pointSizeF());
}

// Every character of a one-line document with its format, in order.
struct DocumentChar {
    QChar ch;
    QTextCharFormat format;
};

// Goes fragment by fragment, since a fragment is a stretch of text with one format. Block
// separators are not part of any fragment, so an index in the result equals a document position
// only while the document has a single block; the formula tests use one number for both.
QList<DocumentChar> charsOf(QTextDocument* doc) {
    QList<DocumentChar> out;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            for (QChar c : f.text())
                out.append({c, f.charFormat()});
        }
    }
    return out;
}

// The selectable text of a paragraph or item block.
QQuickItem* lineIn(QQuickItem* shown) {
    // A null item gives a null line, which the caller's QVERIFY reports.
    if (!shown)
        return nullptr;
    // In a paragraph the shown item is the text edit itself; in a bullet or numbered item the text
    // edit lies deeper, beside its marker.
    return shown->objectName() == QLatin1String("replyLine")
               ? shown
               : shown->findChild<QQuickItem*>(QStringLiteral("replyLine"));
}

// positionToRectangle is a QML-invokable method, so it is called by name. The rectangle is in the
// text edit's own coordinates, and it stays empty if the call does not go through.
QRectF rectAt(QQuickItem* textEdit, int position) {
    QRectF r;
    QMetaObject::invokeMethod(textEdit, "positionToRectangle", Q_RETURN_ARG(QRectF, r), Q_ARG(int, position));
    return r;
}

} // namespace

// A slot ending in _data supplies the rows for the slot of the same name, which then runs once per
// row and reads its values with QFETCH.
class FormattedContentTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rendersEveryBlockKind_data();
    void rendersEveryBlockKind();
    void formulasSitInTheLineBetweenTheirPlainRuns_data();
    void formulasSitInTheLineBetweenTheirPlainRuns();
    void inlineFormulaMiddleMeetsTheMiddleOfTheText_data();
    void inlineFormulaMiddleMeetsTheMiddleOfTheText();
    void replyMarkupIsShownLiterally();
    void cursorBarFollowsTheLastBlock_data();
    void cursorBarFollowsTheLastBlock();
    void revealStepRebuildsOnlyTheGrowingBlock();
    void copiesTheSelectionThroughTheContextMenu_data();
    void copiesTheSelectionThroughTheContextMenu();
    void selectAllStaysInsideOneBlock();
    void wideDisplayFormulaScrollsSideways();
    void longReplyKeepsItsHeightHiddenAndWhereverItIsRead();

private:
    QQuickItem* createContent(const QString& text, qreal textScale = 1.0, bool showCursor = false,
                              qreal width = 640);
    // The delegates of the blocks, top to bottom.
    QList<QQuickItem*> blocksOf(QQuickItem* content) const;
    QQuickItem* formulaItem(const QString& tex);

    // Both are owned here and live from init() to cleanup(); items made by the helpers belong to
    // the window's content item.
    QQmlEngine* m_engine = nullptr;
    QQuickWindow* m_window = nullptr;
};

// Qt Test calls this before every test function and data row, and skips that run if the QVERIFY
// here fails. The window has to be exposed because the tests send it mouse clicks and key presses.
void FormattedContentTest::init() {
    m_engine = new QQmlEngine;
    noravi::prepareQmlEngine(m_engine);
    m_window = new QQuickWindow;
    m_window->resize(800, 900);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

// The window goes first: it takes the QML items down with it while the engine that created them
// still exists.
void FormattedContentTest::cleanup() {
    delete m_window;
    m_window = nullptr;
    delete m_engine;
    m_engine = nullptr;
}

// Returns content that is already laid out, or null after logging the component's errors, so
// callers verify the result before using it.
QQuickItem* FormattedContentTest::createContent(const QString& text, qreal textScale, bool showCursor,
                                                qreal width) {
    QQmlComponent component(
        m_engine, noravi::qmlFileUrl(QStringLiteral("Noravi.Render"), QStringLiteral("FormattedContent")));
    // Initial properties are in place before the component completes, so the first layout already
    // uses this text, scale and width.
    QObject* object = component.createWithInitialProperties(
        {{"text", text}, {"textScale", textScale}, {"showCursor", showCursor}, {"width", width}});
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) {
        qWarning() << component.errors();
        return nullptr;
    }
    item->setParent(m_window->contentItem());
    item->setParentItem(m_window->contentItem());
    settle(item);
    return item;
}

// Looks only at direct children of the content. childItems() follows stacking order, which need
// not match the order on screen, so the blocks are sorted by y; indexes such as blocks[3] in the
// tests depend on that.
QList<QQuickItem*> FormattedContentTest::blocksOf(QQuickItem* content) const {
    QList<QQuickItem*> blocks;
    for (QQuickItem* child : content->childItems()) {
        if (child->objectName() == QLatin1String("replyBlock"))
            blocks << child;
    }
    std::sort(blocks.begin(), blocks.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
    return blocks;
}

// Makes a formula item on its own, outside any reply, so that its width and error text can serve
// as the reference for the same TeX inside a line.
QQuickItem* FormattedContentTest::formulaItem(const QString& tex) {
    QQmlComponent component(m_engine);
    component.setData("import Noravi.Formula\nFormulaItem {}", QUrl());
    auto* item = qobject_cast<QQuickItem*>(component.createWithInitialProperties({{"tex", tex}}));
    if (item) {
        // The visual parent does not own the item; the object parent does.
        item->setParent(m_window->contentItem());
        item->setParentItem(m_window->contentItem());
    }
    return item;
}

void FormattedContentTest::rendersEveryBlockKind_data() {
    QTest::addColumn<qreal>("textScale");
    QTest::newRow("scale 1.0") << 1.0;
    QTest::newRow("scale 1.5") << 1.5;
}

// One reply holds each block kind, and a table lists what should come out, from top to bottom. The
// rows run at two text scales to tell apart the sizes that follow textScale and those that do not.
void FormattedContentTest::rendersEveryBlockKind() {
    QFETCH(qreal, textScale);
    const QString reply = QString::fromUtf8("### Tres\n## Dos\n# Uno\nLa **mitosis** usa `ADN` y $x^2$.\n\n"
                                            "- viñeta\n07. siete\n$$\\frac{a}{b}$$\nfin");
    // The line feeds next to the delimiters leave an empty line on each side of the formula.
    QQuickItem* content = createContent(reply, textScale);
    QVERIFY(content);
    const QList<QQuickItem*> blocks = blocksOf(content);

    // The two spaces are compared without textScale, so the gaps around a block must stay the same
    // when the text grows. The formula's size is likewise checked against a fixed 14.
    struct Expected {
        const char* kind;
        const char* shown; // text of the heading, line, or TeX source
        qreal baseSize;    // unscaled size of the text that follows textScale
        qreal spaceAbove;
        qreal spaceBelow;
    };
    const Expected expected[] = {
        {"heading", "Tres", 15, 9, 5},
        {"heading", "Dos", 16.5, 9, 5},
        {"heading", "Uno", 18, 9, 5},
        {"paragraph", "La mitosis usa ADN y $x^2$.", 14, 0, 5},
        {"spacer", "", 0, 0, 0},
        {"bullet", "viñeta", 14, 0, 5},
        {"numbered", "siete", 14, 0, 5},
        {"spacer", "", 0, 0, 0},
        {"formula", "\\frac{a}{b}", 14, 8, 8},
        {"spacer", "", 0, 0, 0},
        {"paragraph", "fin", 14, 0, 5},
    };
    QCOMPARE(blocks.size(), qsizetype(std::size(expected)));
    QCOMPARE(content->property("blockCount").toInt(), int(std::size(expected)));

    // Running bottom edge of the blocks so far: each block has to start exactly where the previous
    // one ended, and the final value must be the content's height.
    qreal y = 0;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const Expected& e = expected[i];
        QQuickItem* block = blocks[i];
        const QString kind = block->property("kind").toString();
        QCOMPARE(kind, QLatin1String(e.kind));
        QCOMPARE(block->y(), y);
        y += block->height();
        if (kind == QLatin1String("spacer")) {
            // An empty line is 7 pixels high at either scale. It has nothing to inspect further,
            // so the loop moves on before reading "shown".
            QCOMPARE(block->height(), 7.0);
            continue;
        }
        auto* shown = block->property("shown").value<QQuickItem*>();
        QVERIFY(shown);
        // Mapping the item's origin into the block gives the real offset however deeply the item
        // is nested.
        const QPointF shownAt = shown->mapToItem(block, QPointF());
        QCOMPARE(shownAt.y(), e.spaceAbove);
        // Whole pixels, so that the next block starts on one.
        QCOMPARE(block->height(), std::ceil(e.spaceAbove + shown->height() + e.spaceBelow));
        QCOMPARE(shownAt.x(), 0.0);

        if (kind == QLatin1String("heading")) {
            QCOMPARE(shown->property("text").toString(), QString::fromUtf8(e.shown));
            const QFont font = shown->property("font").value<QFont>();
            // At scale 1.5 the third-level heading is 15 * 1.5 = 22.5 pixels, and the first-level
            // one 18 * 1.5 = 27.
            QCOMPARE(pixelsOf(font), e.baseSize * textScale);
            QCOMPARE(font.weight(), QFont::Bold);
            QCOMPARE(shown->property("color").value<QColor>(), kReplyTextColor);
            // Plain text: not a TextEdit, so nothing in it can be selected.
            QVERIFY(!shown->inherits("QQuickTextEdit"));
            QVERIFY(!shown->property("selectByMouse").isValid());
        } else if (kind == QLatin1String("formula")) {
            auto* formula = shown->property("formula").value<QQuickItem*>();
            QVERIFY(formula);
            QCOMPARE(formula->property("tex").toString(), QString::fromUtf8(e.shown));
            // A display formula keeps 14 pixels even when textScale is 1.5.
            QCOMPARE(formula->property("pixelSize").toReal(), 14.0);
            QCOMPARE(formula->property("color").value<QColor>(), kBodyColor);
        } else {
            QQuickItem* line = lineIn(shown);
            QVERIFY(line);
            QVERIFY(line->inherits("QQuickTextEdit"));
            QVERIFY(line->property("readOnly").toBool());
            QVERIFY(line->property("selectByMouse").toBool());
            // plainText is the line as a reader would copy it: the bold and code markers are gone,
            // while the formula is back as its source, "$x^2$".
            QCOMPARE(line->property("plainText").toString(), QString::fromUtf8(e.shown));
            QCOMPARE(pixelsOf(line->property("font").value<QFont>()), e.baseSize * textScale);
            // The line height is set in pixels from the body size: 1.55 * 14 = 21.7, and 32.55 at
            // scale 1.5. QCOMPARE compares floating-point values with a small tolerance, so
            // rounding does not matter here.
            QCOMPARE(documentOf(line)->begin().blockFormat().lineHeight(), 1.55 * 14 * textScale);
            if (kind == QLatin1String("bullet")) {
                auto* glyph = shown->findChild<QQuickItem*>(QStringLiteral("replyBulletGlyph"));
                QCOMPARE(glyph->property("text").toString(), QStringLiteral("•  "));
                // The bullet glyph stays at 14 pixels at both scales, unlike the number label
                // below, which grows with the text.
                QCOMPARE(pixelsOf(glyph->property("font").value<QFont>()), 14.0);
                // The text starts where the glyph and its two trailing spaces end, so the indent
                // comes from the measured glyph and not from a constant.
                QCOMPARE(line->x(), glyph->property("implicitWidth").toReal());
                // Beside the first line, on its baseline (the window test measures it in pixels).
                QCOMPARE(glyph->y() + glyph->baselineOffset(),
                         line->y() + line->property("firstBaseline").toReal());
                QCOMPARE(glyph->property("color").value<QColor>(), kBodyColor);
            }
            if (kind == QLatin1String("numbered")) {
                auto* label = shown->findChild<QQuickItem*>(QStringLiteral("replyNumberLabel"));
                // The label keeps the number as typed, leading zero included.
                QCOMPARE(label->property("text").toString(), QStringLiteral("07."));
                QCOMPARE(pixelsOf(label->property("font").value<QFont>()), 14 * textScale);
                // The number column is 25 pixels wide at both scales, although the label's font
                // grows.
                QCOMPARE(label->width(), 25.0);
                QCOMPARE(line->x(), 25.0);
                QCOMPARE(label->property("color").value<QColor>(), kBodyColor);
            }
        }
    }
    // With no cursor shown, the content adds nothing below its last block.
    QCOMPARE(content->height(), y);

    // The runs of the paragraph: bold and code override only weight and family.
    QQuickItem* paragraph = lineIn(blocks[3]->property("shown").value<QQuickItem*>());
    // Index 3 is the paragraph, after the three headings.
    const QList<DocumentChar> chars = charsOf(documentOf(paragraph));
    // Finds the nth occurrence of a character, counting from 0. The counter drops only on a match,
    // because && skips the right-hand side otherwise. A character that is not found gives a
    // default format, which then fails the comparisons below.
    auto formatAt = [&](QChar c, int nth) {
        for (const DocumentChar& dc : chars) {
            if (dc.ch == c && nth-- == 0)
                return dc.format;
        }
        return QTextCharFormat();
    };
    // Each letter picks one run of "La mitosis usa ADN y": the L is plain, the first m opens the
    // bold word, and the D occurs only in the code.
    const QTextCharFormat plain = formatAt(u'L', 0);
    const QTextCharFormat bold = formatAt(u'm', 0);
    const QTextCharFormat code = formatAt(u'D', 0);
    QCOMPARE(plain.fontWeight(), int(QFont::Normal));
    QCOMPARE(bold.fontWeight(), int(QFont::Bold));
    QCOMPARE(code.fontFamilies().toStringList().value(0), QStringLiteral("DejaVu Sans Mono"));
    QCOMPARE(code.fontWeight(), int(QFont::Normal));
    for (const QTextCharFormat& f : {plain, bold, code}) {
        QCOMPARE(FontPixels::toPixels(f.fontPointSize()), 14 * textScale);
        QCOMPARE(f.foreground().color(), kReplyTextColor);
    }
}

void FormattedContentTest::formulasSitInTheLineBetweenTheirPlainRuns_data() {
    QTest::addColumn<qreal>("textScale");
    QTest::newRow("scale 1.0") << 1.0;
    QTest::newRow("scale 1.5") << 1.5;
}

// Puts one valid and one broken formula in the same line and compares both with standalone formula
// items: the valid one must become a single object character, the broken one its error message as
// ordinary text.
void FormattedContentTest::formulasSitInTheLineBetweenTheirPlainRuns() {
    QFETCH(qreal, textScale);
    QQuickItem* content =
        createContent(QStringLiteral("Antes $x^2$ medio $\\frac{1}{$ fin"), textScale, false, 760);
    QVERIFY(content);
    QQuickItem* line = lineIn(blocksOf(content).value(0)->property("shown").value<QQuickItem*>());
    QVERIFY(line);
    // The broken formula does not count, since it is shown as text and not as an object.
    QCOMPARE(line->property("formulaCount").toInt(), 1);

    QQuickItem* good = formulaItem(QStringLiteral("x^2"));
    QQuickItem* bad = formulaItem(QStringLiteral("\\frac{1}{"));
    QVERIFY(good && bad);
    QVERIFY(!good->property("isError").toBool());
    QVERIFY(bad->property("isError").toBool());
    const QString errorText = bad->property("errorText").toString();
    QVERIFY2(errorText.startsWith(QLatin1String("Parser Error: ")), qPrintable(errorText));

    // These are read as one list of characters, so an index into it is also a position for rectAt
    // below.
    const QList<DocumentChar> chars = charsOf(documentOf(line));
    QString shown;
    for (const DocumentChar& c : chars)
        shown += c.ch;
    // "Antes " has six characters, which puts the object character at index 6.
    const QString expected = QStringLiteral("Antes ") + QChar::ObjectReplacementCharacter +
                             QStringLiteral(" medio ") + errorText + " fin";
    QCOMPARE(shown, expected);

    // The formula is one object character in the flow, as wide as the formula.
    const int formulaAt = 6;
    QCOMPARE(chars[formulaAt].format.objectType(), InlineFormulaObject::ObjectType);
    const QRectF before = rectAt(line, formulaAt);
    const QRectF after = rectAt(line, formulaAt + 1);
    // Both positions must be on the same visual line; otherwise the difference of their x values
    // would not be the object's width.
    QCOMPARE(after.y(), before.y());
    const auto laidOut = noravi::math::FormulaRenderer::instance().render(QStringLiteral("x^2"), 14);
    // The room taken in the line is the width of the formula's paint bounds. The next check uses
    // width() instead, which is what the standalone item's implicitWidth follows.
    QVERIFY(qAbs((after.x() - before.x()) - laidOut->paintBounds().width()) < 0.5);
    QVERIFY(qAbs(laidOut->width() - good->implicitWidth()) < 0.5);
    QVERIFY(before.x() > rectAt(line, formulaAt - 1).x());

    // The error line takes the formula's place between " medio " and " fin", in the body style that the
    // reply's text size does not change.
    const int errorAt = formulaAt + 1 + 7;
    // The index is 6 + 1 + 7 = 14: the object's position, the object itself and the seven
    // characters of " medio ".
    const QTextCharFormat errorFormat = chars[errorAt].format;
    QCOMPARE(FontPixels::toPixels(errorFormat.fontPointSize()), 14.0);
    QCOMPARE(errorFormat.fontWeight(), int(QFont::Normal));
    QCOMPARE(errorFormat.foreground().color(), kBodyColor);
    QCOMPARE(rectAt(line, errorAt).y(), before.y());
    QVERIFY(rectAt(line, errorAt).x() > after.x());
    // The space just before the error line is reply text, so it is 21 pixels at scale 1.5 while
    // the error stays at 14.
    QCOMPARE(FontPixels::toPixels(chars[errorAt - 1].format.fontPointSize()), 14 * textScale);

    // Copying the line gives the source of the formula and the error line as shown.
    QCOMPARE(line->property("plainText").toString(),
             QStringLiteral("Antes $x^2$ medio ") + errorText + QStringLiteral(" fin"));
}

void FormattedContentTest::inlineFormulaMiddleMeetsTheMiddleOfTheText_data() {
    QTest::addColumn<QString>("tex");
    QTest::addColumn<qreal>("textScale");
    // Taller than the line, so the formula decides the line's ascent and descent.
    QTest::newRow("tall, scale 1.0") << "\\frac{\\frac{a}{b}}{\\frac{c}{d}}" << 1.0;
    QTest::newRow("tall, scale 1.5") << "\\frac{\\frac{a}{b}}{\\frac{c}{d}}" << 1.5;
    QTest::newRow("sum with limits, scale 1.2") << "\\sum_{i=1}^{n} i^2" << 1.2;
}

// Rebuilds from the laid-out line where the formula's top and bottom end up, then checks that its
// middle is as far above the baseline as the middle of the text.
void FormattedContentTest::inlineFormulaMiddleMeetsTheMiddleOfTheText() {
    QFETCH(QString, tex);
    QFETCH(qreal, textScale);
    QQuickItem* content =
        createContent(QStringLiteral("Valor $") + tex + QStringLiteral("$ final"), textScale);
    QVERIFY(content);
    QQuickItem* line = lineIn(blocksOf(content).value(0)->property("shown").value<QQuickItem*>());
    QVERIFY(line);
    const auto formula = noravi::math::FormulaRenderer::instance().render(tex, 14);
    QVERIFY(!formula->isError());
    const QFont textFont = line->property("font").value<QFont>();
    const QFontMetricsF metrics(textFont);
    // Midway between the top of the ascent and the bottom of the descent, measured upwards from
    // the baseline: an ascent of 13 and a descent of 4 give 4.5.
    const qreal textMiddleAboveBaseline = (metrics.ascent() - metrics.descent()) / 2;

    QTextLayout* layout = documentOf(line)->begin().layout();
    // Only the first line is examined, so the formula must not have wrapped onto a second one.
    QCOMPARE(layout->lineCount(), 1);
    const QTextLine textLine = layout->lineAt(0);
    // Taller than the text above and below the baseline, the object decides the line's ascent and descent.
    QVERIFY(textLine.ascent() > metrics.ascent() && textLine.descent() > metrics.descent());

    const noravi::InlinePlacement place =
        noravi::placeInline(formula->ascent(), formula->descent(), formula->paintBounds(), textFont);
    // The line is exactly as high as the object, which confirms that the object alone sets the
    // line's height.
    QVERIFY(qAbs(textLine.ascent() + textLine.descent() - place.objectSize.height()) < 0.1);
    // y grows downwards, so the baseline lies the ascent below the line's top. As an example for
    // the next step, an ascent of 20, a descent of 16 and an object 36 high put the object's top
    // at baseline - 2 - 18, which is 20 above the baseline and so the top of the line.
    const qreal baseline = textLine.y() + textLine.ascent();
    // The text item centres the object on the middle of the line.
    const qreal objectTop =
        baseline - (textLine.ascent() - textLine.descent()) / 2 - place.objectSize.height() / 2;
    // baselineInObject gives the distance from the object's top to the formula's baseline; taking
    // off the formula's ascent leads to the formula's own top edge.
    const qreal formulaTop =
        objectTop + noravi::baselineInObject(place, textLine.ascent(), textLine.descent(), textFont) -
        formula->ascent();
    const qreal formulaMiddle = formulaTop + (formula->ascent() + formula->descent()) / 2;
    // Subtracting in this order makes the distance positive above the baseline, like the text's
    // value. A difference of up to 0.6 pixels is accepted.
    QVERIFY2(qAbs((baseline - formulaMiddle) - textMiddleAboveBaseline) < 0.6,
             qPrintable(QStringLiteral("formula middle %1 above the baseline, text middle %2")
                            .arg(baseline - formulaMiddle)
                            .arg(textMiddleAboveBaseline)));
}

// HTML in a reply must come out character by character in headings, paragraphs, list items, bold
// and code, and must not turn into formatting, images or links of its own.
void FormattedContentTest::replyMarkupIsShownLiterally() {
    const QString html =
        QStringLiteral("<b>no</b> &amp; <img src=\"file:///tmp/x.png\"> <a href=\"http://a.b\">x</a>");
    // A single arg() call replaces every %1, so the same HTML lands in all the places at once.
    const QString reply = QStringLiteral("# %1\n%1\n- %1\n1. %1\nfin **%1** `%1`").arg(html);
    QQuickItem* content = createContent(reply);
    QVERIFY(content);
    const QList<QQuickItem*> blocks = blocksOf(content);
    QCOMPARE(blocks.size(), 5);

    auto* heading = blocks[0]->property("shown").value<QQuickItem*>();
    QCOMPARE(heading->property("text").toString(), html);
    QCOMPARE(heading->property("textFormat").toInt(), int(Qt::PlainText));
    QCOMPARE(heading->property("lineCount").toInt(), 1);

    // Entry i - 1 belongs to blocks[i], as the heading in blocks[0] is checked separately. In the
    // last line only the reply's own bold and code markers disappear.
    const QString expectedLines[] = {html, html, html, QStringLiteral("fin %1 %1").arg(html)};
    for (int i = 1; i < 5; ++i) {
        auto* shown = blocks[i]->property("shown").value<QQuickItem*>();
        QQuickItem* line = lineIn(shown);
        QTextDocument* doc = documentOf(line);
        // Had the HTML been interpreted, its tags would be missing from the raw text and &amp;
        // would have become a plain ampersand.
        QCOMPARE(doc->toRawText(), expectedLines[i - 1]);
        for (const DocumentChar& c : charsOf(doc)) {
            QVERIFY(!c.format.isImageFormat());
            // The one anchor is the bare address the text holds, made a link by the reply's own rules;
            // the HTML around it is not read.
            QVERIFY(!c.format.isAnchor() || c.format.anchorHref() == QStringLiteral("http://a.b"));
        }
    }
}

void FormattedContentTest::cursorBarFollowsTheLastBlock_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("blockCount");
    // Once the reveal is over.
    QTest::addColumn<int>("finishedBlockCount");
    QTest::newRow("empty") << "" << 0 << 0;
    // Lines with nothing but blanks make no spacers when there is no other content.
    QTest::newRow("only blanks") << "  \n \n" << 0 << 0;
    // Four blocks: the heading, the paragraph, the empty line left by the line feed before the
    // delimiter, and the formula.
    QTest::newRow("blocks") << "# Uno\ndos\n$$x$$" << 4 << 4;
    // The formula waits for its closing delimiter; the cursor follows the text before it.
    QTest::newRow("unpaired delimiter while revealing") << "Sea $$x^2 + \\frac{1" << 1 << 2;
}

void FormattedContentTest::cursorBarFollowsTheLastBlock() {
    QFETCH(QString, text);
    QFETCH(int, blockCount);
    QFETCH(int, finishedBlockCount);
    QQuickItem* content = createContent(text, 1.0, true);
    QVERIFY(content);
    const QList<QQuickItem*> blocks = blocksOf(content);
    QCOMPARE(blocks.size(), blockCount);
    // Without blocks the cursor sits at the very top.
    const qreal blocksBottom = blocks.isEmpty() ? 0 : blocks.last()->y() + blocks.last()->height();

    auto* cursor = content->findChild<QQuickItem*>(QStringLiteral("replyCursor"));
    auto* bar = content->findChild<QQuickItem*>(QStringLiteral("replyCursorBar"));
    QVERIFY(cursor && bar);
    QVERIFY(cursor->isVisible());
    QCOMPARE(cursor->y(), blocksBottom);
    QCOMPARE(cursor->x(), 0.0);
    QCOMPARE(bar->y(), 3.0);
    QCOMPARE(bar->width(), 6.0);
    QCOMPARE(bar->height(), 17.0);
    QCOMPARE(bar->property("radius").toReal(), 2.0);
    QCOMPARE(bar->property("color").value<QColor>(), QColor::fromRgba(0xFF0D745F));
    // The cursor adds 20 pixels to the height: the bar's offset of 3 plus its 17 pixels.
    QCOMPARE(content->height(), blocksBottom + 20);

    // The reveal is over: what it held back shows, and the content ends with its last block.
    content->setProperty("showCursor", false);
    // The content has to be laid out again before its height and blocks are read, as turning the
    // cursor off can add a block.
    settle(content);
    QVERIFY(!cursor->isVisible());
    // The list is fetched again because the earlier one describes the reveal; for the unpaired
    // delimiter it grows from one block to two.
    const QList<QQuickItem*> finished = blocksOf(content);
    QCOMPARE(finished.size(), finishedBlockCount);
    QCOMPARE(content->height(), finished.isEmpty() ? 0 : finished.last()->y() + finished.last()->height());
}

// Types a reply out four characters at a time and checks by pointer that settled blocks keep their
// delegates, so a step does not rebuild what is already on screen.
void FormattedContentTest::revealStepRebuildsOnlyTheGrowingBlock() {
    const QString reply =
        QString::fromUtf8("## Título\nUno **dos** $a+b$ tres.\n\n- cuatro\n$$x^2$$\n1. cinco seis");
    QQuickItem* content = createContent(QString(), 1.0, true);
    QVERIFY(content);
    QList<QPointer<QQuickItem>> seen;
    // The loop ends from inside, once the whole reply has been shown. The reply has 65 characters,
    // so the steps are 4, 8 and so on up to 64, and the last one, 68, is cut back to 65.
    for (qsizetype shown = 4;; shown += 4) {
        const qsizetype e = std::min(shown, reply.size());
        // Taken before the text changes. The last block is left out of the comparison because it
        // is the one still growing and may change its kind. A list that got shorter gives null
        // from value(), which fails the check.
        const QList<QQuickItem*> before = blocksOf(content);
        content->setProperty("text", reply.first(e));
        settle(content);
        const QList<QQuickItem*> after = blocksOf(content);
        // Every block but the last one before this step keeps its delegate.
        for (qsizetype i = 0; i + 1 < before.size(); ++i)
            QCOMPARE(after.value(i), before[i]);
        auto* cursor = content->findChild<QQuickItem*>(QStringLiteral("replyCursor"));
        const qreal bottom = after.isEmpty() ? 0 : after.last()->y() + after.last()->height();
        QCOMPARE(cursor->y(), bottom);
        if (e == reply.size())
            break;
    }
    // The eight are the heading, the paragraph, a spacer for the empty line, the bullet, a spacer,
    // the formula, a spacer and the numbered item.
    QCOMPARE(blocksOf(content).size(), 8);
}

void FormattedContentTest::copiesTheSelectionThroughTheContextMenu_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("copied");
    // "Área " (5) + formula (1) + " " (1) + "total" (5)
    QTest::newRow("whole line") << 0 << 12 << QStringLiteral("Área $\\pi r^2$ total");
    // Positions count the formula as one character, so the text copied can be longer than the
    // range selected: 5 to 6 yields all of "$\pi r^2$".
    QTest::newRow("plain word") << 0 << 4 << QStringLiteral("Área");
    QTest::newRow("only the formula") << 5 << 6 << QStringLiteral("$\\pi r^2$");
    QTest::newRow("part of the bold run") << 7 << 10 << QStringLiteral("tot");
    // The anchor lies after the cursor here; the text must still come out in reading order.
    QTest::newRow("backwards selection") << 12 << 6 << QStringLiteral(" total");
}

void FormattedContentTest::copiesTheSelectionThroughTheContextMenu() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, copied);
    QQuickItem* content = createContent(QStringLiteral("Área $\\pi r^2$ **total**"));
    QVERIFY(content);
    QQuickItem* line = lineIn(blocksOf(content).value(0)->property("shown").value<QQuickItem*>());
    QVERIFY(line);
    // A known text goes in first, so that a copy that does nothing cannot pass on what an earlier
    // row left in the clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("antes"));

    line->forceActiveFocus();
    QMetaObject::invokeMethod(line, "select", Q_ARG(int, from), Q_ARG(int, to));
    // The click needs window coordinates, hence mapToScene. It falls near the start of the line,
    // often outside the selection, and the copied text shows that a right click leaves the
    // selection as it was.
    QTest::mouseClick(m_window, Qt::RightButton, {}, line->mapToScene(QPointF(5, 5)).toPoint());
    auto* menu = line->findChild<QObject*>(QStringLiteral("replyLineMenu"));
    QVERIFY(menu);
    // A popup reports "opened" only once it has finished opening, so the check is retried while
    // events are processed.
    QTRY_VERIFY(menu->property("opened").toBool());
    auto* copy = line->findChild<QObject*>(QStringLiteral("replyLineMenuCopy"));
    QVERIFY(copy);
    QVERIFY(copy->property("enabled").toBool());
    QCOMPARE(copy->property("text").toString(), QStringLiteral("Copiar"));
    // Emits the menu item's signal directly, so its handler runs without a click that would depend
    // on the menu's position.
    QMetaObject::invokeMethod(copy, "triggered");
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);

    // The copy shortcut gives the same text.
    QGuiApplication::clipboard()->setText(QStringLiteral("antes"));
    // Key events go to the item with active focus, which opening the menu can move away from the
    // line.
    line->forceActiveFocus();
    QMetaObject::invokeMethod(line, "select", Q_ARG(int, from), Q_ARG(int, to));
    QTest::keySequence(m_window, QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
}

// Each block has its own text edit, so selecting all from the menu covers the block that was
// clicked and leaves its neighbour alone.
void FormattedContentTest::selectAllStaysInsideOneBlock() {
    QQuickItem* content = createContent(QStringLiteral("uno $x$\ndos"));
    QVERIFY(content);
    const QList<QQuickItem*> blocks = blocksOf(content);
    QCOMPARE(blocks.size(), 2);
    QQuickItem* first = lineIn(blocks[0]->property("shown").value<QQuickItem*>());
    QQuickItem* second = lineIn(blocks[1]->property("shown").value<QQuickItem*>());

    QTest::mouseClick(m_window, Qt::RightButton, {}, first->mapToScene(QPointF(2, 2)).toPoint());
    auto* copy = first->findChild<QObject*>(QStringLiteral("replyLineMenuCopy"));
    auto* selectAll = first->findChild<QObject*>(QStringLiteral("replyLineMenuSelectAll"));
    QVERIFY(copy && selectAll);
    QVERIFY(!copy->property("enabled").toBool()); // nothing selected yet
    QCOMPARE(selectAll->property("text").toString(), QStringLiteral("Seleccionar todo"));
    QMetaObject::invokeMethod(selectAll, "triggered");
    // Focus must return to the line by itself, since the copy shortcut further down is sent
    // without setting it again.
    QTRY_VERIFY(first->hasActiveFocus());
    QCOMPARE(first->property("selectionStart").toInt(), 0);
    // Five positions: the four characters of "uno " and the formula's object character.
    QCOMPARE(first->property("selectionEnd").toInt(), 5);
    QCOMPARE(second->property("selectionEnd").toInt() - second->property("selectionStart").toInt(), 0);

    QGuiApplication::clipboard()->clear();
    QTest::keySequence(m_window, QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("uno $x$"));
}

// At a width of 120 the first formula does not fit and the second does, which covers both states
// of the strip that holds a display formula.
void FormattedContentTest::wideDisplayFormulaScrollsSideways() {
    const QString wide =
        QStringLiteral("a_1 + a_2 + a_3 + a_4 + a_5 + a_6 + a_7 + a_8 + a_9 + a_{10} + a_{11}");
    QQuickItem* content = createContent(QStringLiteral("$$%1$$\n$$x$$").arg(wide), 1.0, false, 120);
    QVERIFY(content);
    const QList<QQuickItem*> blocks = blocksOf(content);
    // The line feed standing alone between two formulas makes no spacer.
    QCOMPARE(blocks.size(), 2);
    auto* wideStrip = blocks[0]->property("shown").value<QQuickItem*>();
    auto* narrowStrip = blocks[1]->property("shown").value<QQuickItem*>();

    QCOMPARE(wideStrip->width(), 120.0);
    QVERIFY(wideStrip->property("contentWidth").toReal() > 120);
    QVERIFY(wideStrip->property("interactive").toBool());
    QVERIFY(wideStrip->property("clip").toBool());
    // A negative horizontal velocity moves the content to the left, so contentX rises. The flick
    // is animated, which is why the next check is retried.
    QMetaObject::invokeMethod(wideStrip, "flick", Q_ARG(qreal, -3000), Q_ARG(qreal, 0));
    QTRY_VERIFY(wideStrip->property("contentX").toReal() > 0);
    QCOMPARE(wideStrip->property("contentY").toReal(), 0.0);

    // A formula that fits cannot be dragged, and it sits at the left edge of its strip.
    QVERIFY(!narrowStrip->property("interactive").toBool());
    auto* narrowFormula = narrowStrip->property("formula").value<QQuickItem*>();
    QCOMPARE(narrowFormula->x(), 0.0);
}

// Q_OBJECT is used in a source file here, so the generated moc code is included after the class
// definition. The test defined below still runs, because moc needs only its declaration among the
// slots.
QTEST_MAIN(FormattedContentTest)
#include "FormattedContentTest.moc"

// A reply of many blocks builds only those near the part in sight. Its height is known before they are
// built and does not fall when the row holding it is hidden (a list parks hidden rows for reuse, and a
// row taken back shorter than it is grows under the list's feet); the blocks built stand one after the
// other wherever the reply is read.
void FormattedContentTest::longReplyKeepsItsHeightHiddenAndWhereverItIsRead() {
    // The sentence is repeated 1 to 9 times depending on the index, so paragraph heights differ
    // and the height of the unbuilt ones has to be estimated. For instance, paragraph 8 has nine
    // sentences and paragraph 9 only one.
    QStringList paragraphs;
    for (int i = 1; i <= 400; ++i)
        paragraphs.append(QStringLiteral("Párrafo %1: ").arg(i) +
                          QStringLiteral("la mitocondria produce ATP. ").repeated(1 + i % 9));
    QQuickItem* content = createContent(paragraphs.join(QStringLiteral("\n\n")));
    QVERIFY(content);
    // Stands in for the list row. Only the content's visual parent changes; the window's content
    // item still owns it. Hiding the holder therefore hides the content without touching its own
    // properties.
    auto* holder = new QQuickItem(m_window->contentItem());
    content->setParentItem(holder);
    content->setProperty("shownHeight", 600.0);
    auto* area = content->findChild<QQuickItem*>(QStringLiteral("replyBlockWindow"));
    QVERIFY(area && area->isVisible());
    // Collects the delegates anew at each call, because moving the visible part changes which ones
    // exist.
    const auto built = [&] {
        QList<QQuickItem*> blocks;
        for (QQuickItem* child : area->childItems())
            if (child->objectName() == QLatin1String("replyBlock"))
                blocks << child;
        std::sort(blocks.begin(), blocks.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
        return blocks;
    };
    QTRY_VERIFY(content->height() > 400 * 20);
    // The reference height, taken while only the blocks near the top are expected to be built and
    // the rest is an estimate.
    const qreal guessed = content->height();
    holder->setVisible(false);
    settle(content);
    QCOMPARE(content->height(), guessed);
    holder->setVisible(true);
    settle(content);
    QCOMPARE(content->height(), guessed);

    // Reads at the top, in the middle and in the last 600 pixels, 600 being the visible height set
    // above.
    for (const qreal readAt : {0.0, guessed / 2, guessed - 600}) {
        content->setProperty("shownTop", readAt);
        // Waits until the built blocks reach from above the visible part to below it. The lower
        // limit is capped at the area's own height, with half a pixel of slack, because nothing
        // lies beyond the end of the reply.
        QTRY_VERIFY(!built().isEmpty() && built().first()->y() <= readAt &&
                    built().last()->y() + built().last()->height() >=
                        std::min(readAt + 600, area->height()) - 0.5);
        const QList<QQuickItem*> blocks = built();
        // The reply has 400 paragraphs with empty lines between them, so fewer than 100 delegates
        // means most of it stays unbuilt.
        QVERIFY2(blocks.size() < 100, qPrintable(QString::number(blocks.size())));
        for (qsizetype i = 1; i < blocks.size(); ++i)
            QCOMPARE(blocks[i]->y(), blocks[i - 1]->y() + blocks[i - 1]->height());
        // Only the blocks built moved the height away from its guess, by what they differ from it.
        QVERIFY2(std::abs(content->height() - guessed) < 0.25 * guessed,
                 qPrintable(QStringLiteral("%1 against %2").arg(content->height()).arg(guessed)));
    }
}
