// Inline formulas and list markers in the lines of a reply, measured in the pixels of the real window: a
// formula stands where its middle meets the middle of the text, none of its ink is cut off, and bullets
// and numbers sit on the line of the text beside them. Replies are stored ones and revealed ones, at two
// text scales stored before the program starts.

#include "math/Formula.h"
#include "math/FormulaPainter.h"
#include "math/FormulaRenderer.h"
#include "render/view/FontPixels.h"
#include "support/window/ProgramWindow.h"

#include <QFontMetricsF>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QQuickTextDocument>
#include <QTextDocument>
#include <QtTest>

using namespace noravi;
using noravi::testing::findAllIn;
using noravi::testing::findIn;
using noravi::testing::ProgramWindow;
using noravi::testing::WindowOptions;

namespace {

constexpr qreal kFormulaPixels = 14; // the window's body size; the text scale leaves formulas alone
constexpr qreal kBulletPixels = 14;
// Half a pixel of anti-aliasing either way on each of the two edges compared.
constexpr qreal kTolerance = 0.6;
// The text item puts glyphs and the formula's image each on whole pixels, apart: up to a pixel between them,
// and the formula's glyphs are hinted at another fraction of a pixel than when drawn alone.
constexpr qreal kPlacementTolerance = 1.25;

// Words without descenders, so that no ink of a neighbouring line reaches into the measured rows.
const QString formulaParagraph = QStringLiteral("Suma 1234 $1234$ resta 5608 $5608$ e x $x$ fin");
const QString formulaBullet = QStringLiteral("- Lista 1234 $1234$ resta 5608 $5608$ e x $x$ fin");
const QString formulaNumbered = QStringLiteral("1. Orden 1234 $1234$ resta 5608 $5608$ e x $x$ fin");
const QString plainBullet = QStringLiteral("- Lista 1234 sin nada");
const QString plainNumbered = QStringLiteral("2. Orden 1234 sin nada");
const QString reply =
    QStringList{formulaParagraph, formulaBullet, formulaNumbered, plainBullet, plainNumbered}.join(
        QLatin1Char('\n'));
const QStringList formulas{QStringLiteral("1234"), QStringLiteral("5608"), QStringLiteral("x")};

// The rows an ink occupies, to a fraction of a pixel: an edge that crosses a row covers that row in part.
struct InkRows {
    bool found = false;
    qreal top = 0;
    qreal bottom = 0;
    qreal height() const { return bottom - top; }
    qreal middle() const { return (top + bottom) / 2; }
};

// How much of each row of `area` is ink, as the densest pixel of the row: 0 for the background (the
// lightest pixel of the area), 1 for the ink colour (its darkest).
QList<qreal> rowCoverage(const QImage& image, const QRect& area) {
    const QRect a = area.intersected(image.rect());
    int lightest = 0;
    int darkest = 255;
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x) {
            const int g = qGray(image.pixel(x, y));
            lightest = std::max(lightest, g);
            darkest = std::min(darkest, g);
        }
    QList<qreal> rows(area.height(), 0.0);
    if (lightest - darkest < 64)
        return rows;
    for (int y = a.top(); y <= a.bottom(); ++y) {
        qreal row = 0;
        for (int x = a.left(); x <= a.right(); ++x)
            row = std::max(row, qreal(lightest - qGray(image.pixel(x, y))) / (lightest - darkest));
        rows[y - area.top()] = row;
    }
    return rows;
}

InkRows inkRows(const QImage& image, const QRect& area) {
    const QList<qreal> c = rowCoverage(image, area);
    InkRows ink;
    int first = -1;
    int last = -1;
    for (int r = 0; r < c.size(); ++r)
        if (c[r] >= 0.5) {
            if (first < 0)
                first = r;
            last = r;
        }
    if (first < 0)
        return ink;
    const auto at = [&](int r) { return r >= 0 && r < c.size() ? c[r] : 0.0; };
    ink.found = true;
    ink.top = area.top() + first + 1 - at(first) - at(first - 1);
    ink.bottom = area.top() + last + at(last) + at(last + 1);
    return ink;
}

// The formula drawn alone by the formula engine at the size the line uses: its ink relative to its
// baseline.
InkRows formulaAlone(const QString& tex) {
    const auto formula = math::FormulaRenderer::instance().render(tex, float(kFormulaPixels));
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    const QPointF origin(20, 50);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        math::paintFormula(painter, *formula, origin, Qt::black);
    }
    InkRows ink = inkRows(image, image.rect());
    ink.top -= origin.y();
    ink.bottom -= origin.y();
    return ink;
}

// A text drawn alone in `font`: its ink relative to its baseline.
InkRows textAlone(const QString& text, const QFont& font) {
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    const QPointF origin(20, 50);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(origin, text);
    }
    InkRows ink = inkRows(image, image.rect());
    ink.top -= origin.y();
    ink.bottom -= origin.y();
    return ink;
}

QTextDocument* documentOf(QQuickItem* line) {
    return line->property("textDocument").value<QQuickTextDocument*>()->textDocument();
}

// Where the cursor stands before document position `position`, in the window.
QRectF cursorRect(QQuickItem* line, int position) {
    QRectF rect;
    QMetaObject::invokeMethod(line, "positionToRectangle", Q_RETURN_ARG(QRectF, rect), Q_ARG(int, position));
    return QRectF(line->mapToScene(rect.topLeft()), rect.size());
}

// The window columns of document positions [from, to) of a line, and its rows with some room around.
QRect areaOf(QQuickItem* line, int from, int to) {
    const QRectF a = cursorRect(line, from);
    const QRectF b = cursorRect(line, to);
    return QRect(QPoint(qFloor(a.left()), qFloor(a.top()) - 4),
                 QPoint(qCeil(b.left()) - 1, qCeil(a.bottom()) + 4));
}

// The text's baseline in a line, from the ink of the plain digits "1234" in it.
qreal baselineOf(const QImage& shot, QQuickItem* line) {
    const int at = documentOf(line)->toPlainText().indexOf(QStringLiteral("1234 "));
    if (at < 0)
        return -1;
    const InkRows ink = inkRows(shot, areaOf(line, at, at + 4));
    return ink.found ? ink.bottom : -1;
}

QByteArray replyJson(const QString& text) {
    return QJsonDocument(QJsonObject{{QStringLiteral("reply"), text}}).toJson(QJsonDocument::Compact);
}

ChatMessage message(const QString& text, bool isUser) {
    ChatMessage m;
    m.text = text;
    m.isUser = isUser;
    return m;
}

// The reply lines a row shows, from top to bottom; blocks the reveal has set aside for reuse are hidden and
// keep an older text.
QList<QQuickItem*> linesOf(QQuickItem* row) {
    QList<QQuickItem*> lines = findAllIn(row, QStringLiteral("replyLine"));
    lines.removeIf([](QQuickItem* line) { return !noravi::testing::isOnScreen(line); });
    std::sort(lines.begin(), lines.end(),
              [](QQuickItem* a, QQuickItem* b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
    return lines;
}

// Every formula of the three formula lines of `row` against the rule and against itself drawn alone.
void checkFormulas(QQuickWindow* window, QQuickItem* row, qreal textScale, const QString& when) {
    // The frame first: grabbing it lays out what a reveal step added, and the lines are read as drawn.
    const QImage shot = window->grabWindow();
    const QList<QQuickItem*> lines = linesOf(row);
    QVERIFY2(lines.size() >= 3, qPrintable(when + QStringLiteral(": the formula lines are not shown")));
    const QFontMetricsF text(FontPixels::font(QStringLiteral("Roboto"), 14 * textScale));
    const qreal textMiddle = (text.ascent() - text.descent()) / 2;
    QStringList faults;
    const QStringList names{QStringLiteral("paragraph"), QStringLiteral("bullet item"),
                            QStringLiteral("numbered item")};
    for (int l = 0; l < 3; ++l) {
        QQuickItem* line = lines[l];
        const QString where = when + QStringLiteral(", ") + names[l];
        const qreal baseline = baselineOf(shot, line);
        QVERIFY2(baseline > 0, qPrintable(where + QStringLiteral(": no plain digits found")));
        const QString shown = documentOf(line)->toPlainText();
        int at = -1;
        for (const QString& tex : formulas) {
            at = shown.indexOf(QChar::ObjectReplacementCharacter, at + 1);
            QVERIFY2(at >= 0,
                     qPrintable(where + QStringLiteral(": formula $") + tex + QStringLiteral("$ missing")));
            const auto formula = math::FormulaRenderer::instance().render(tex, float(kFormulaPixels));
            const InkRows alone = formulaAlone(tex);
            const InkRows inLine = inkRows(shot, areaOf(line, at, at + 1));
            QVERIFY2(inLine.found,
                     qPrintable(where + QStringLiteral(": no ink for $") + tex + QStringLiteral("$")));
            // Its baseline stands where the middles meet.
            const qreal formulaBaseline =
                baseline - (textMiddle - (formula->ascent() - formula->descent()) / 2);
            const qreal expectedBottom = formulaBaseline + alone.bottom;
            if (qAbs(inLine.bottom - expectedBottom) > kPlacementTolerance)
                faults.append(
                    QStringLiteral("%1: $%2$ ends at %3, the rule puts its ink's bottom at %4 (text "
                                   "baseline %5)")
                        .arg(where, tex)
                        .arg(inLine.bottom)
                        .arg(expectedBottom)
                        .arg(baseline));
            if (qAbs(inLine.height() - alone.height()) > kTolerance)
                faults.append(QStringLiteral("%1: $%2$ is %3 px tall in the line, %4 px drawn alone")
                                  .arg(where, tex)
                                  .arg(inLine.height())
                                  .arg(alone.height()));
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

} // namespace

class InlineFormulaLineTest : public QObject {
    Q_OBJECT

private slots:
    void formulasStandOnTheMiddleOfTheText_data() {
        QTest::addColumn<bool>("revealed");
        QTest::addColumn<double>("textScale");
        QTest::newRow("stored reply, scale 1") << false << 1.0;
        QTest::newRow("stored reply, scale 1.5") << false << 1.5;
        QTest::newRow("revealed reply, scale 1") << true << 1.0;
        QTest::newRow("revealed reply, scale 1.5") << true << 1.5;
    }
    void formulasStandOnTheMiddleOfTheText() {
        QFETCH(bool, revealed);
        QFETCH(double, textScale);
        WindowOptions options;
        options.storedTextScale = textScale;
        ProgramWindow w(options);
        QVERIFY(w.window());
        if (!revealed) {
            w.openConversation({message(QStringLiteral("Dame números"), true), message(reply, false)});
            QQuickItem* row = nullptr;
            QTRY_VERIFY((row = w.find(QStringLiteral("assistantMessageRow"))));
            QTRY_COMPARE(linesOf(row).size(), 5);
            w.settle();
            checkFormulas(w.window(), row, textScale, QStringLiteral("stored"));
            return;
        }
        w.server().on("/chat", LoopbackScript::json(200, replyJson(reply)));
        w.focusComposer();
        w.typeText(QStringLiteral("Dame números"));
        w.pressKey(Qt::Key_Return);
        // While it grows: once the three formula lines are out, the last of them still the growing line.
        const QString grown =
            QStringList{formulaParagraph, formulaBullet, formulaNumbered}.join(QLatin1Char('\n'));
        QTRY_VERIFY_WITH_TIMEOUT(w.state().isTyping() && w.state().typingText().startsWith(grown), 20000);
        QQuickItem* reveal = w.find(QStringLiteral("revealRow"));
        QVERIFY(reveal);
        QTRY_VERIFY(linesOf(reveal).size() >= 3 &&
                    linesOf(reveal)[2]->property("plainText").toString().endsWith(QStringLiteral("$x$ fin")));
        checkFormulas(w.window(), reveal, textScale, QStringLiteral("revealing"));
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(!w.state().isTyping(), 20000);
        QQuickItem* row = nullptr;
        QTRY_VERIFY((row = w.find(QStringLiteral("assistantMessageRow"))));
        QTRY_COMPARE(linesOf(row).size(), 5);
        w.settle();
        checkFormulas(w.window(), row, textScale, QStringLiteral("revealed"));
    }

    // The bullet stands on the baseline of its item's text as it would in a line of that text, and so
    // does the number, with a formula in the line or without.
    void listMarkersSitOnTheLineOfTheirText_data() {
        QTest::addColumn<double>("textScale");
        QTest::newRow("scale 1") << 1.0;
        QTest::newRow("scale 1.5") << 1.5;
    }
    void listMarkersSitOnTheLineOfTheirText() {
        QFETCH(double, textScale);
        WindowOptions options;
        options.storedTextScale = textScale;
        ProgramWindow w(options);
        QVERIFY(w.window());
        w.openConversation({message(QStringLiteral("Dame una lista"), true), message(reply, false)});
        QQuickItem* row = nullptr;
        QTRY_VERIFY((row = w.find(QStringLiteral("assistantMessageRow"))));
        QTRY_COMPARE(findAllIn(row, QStringLiteral("replyBulletItem")).size(), 2);
        QTRY_COMPARE(findAllIn(row, QStringLiteral("replyNumberedItem")).size(), 2);
        w.settle();
        const QImage shot = w.window()->grabWindow();

        const InkRows bulletAlone =
            textAlone(QStringLiteral("•"), FontPixels::font(QStringLiteral("Roboto"), kBulletPixels));
        for (QQuickItem* item : findAllIn(row, QStringLiteral("replyBulletItem"))) {
            QQuickItem* glyph = findIn(item, QStringLiteral("replyBulletGlyph"));
            QQuickItem* line = findIn(item, QStringLiteral("replyLine"));
            const qreal baseline = baselineOf(shot, line);
            const QRectF box(glyph->mapToScene({}), glyph->size());
            const InkRows bullet = inkRows(shot, box.toAlignedRect().adjusted(0, -4, 0, 4));
            QVERIFY(baseline > 0 && bullet.found);
            QVERIFY2(qAbs(bullet.middle() - (baseline + bulletAlone.middle())) <= kTolerance,
                     qPrintable(QStringLiteral("the bullet's middle is at %1, on the text's line it is at %2")
                                    .arg(bullet.middle())
                                    .arg(baseline + bulletAlone.middle())));
        }
        for (QQuickItem* item : findAllIn(row, QStringLiteral("replyNumberedItem"))) {
            QQuickItem* label = findIn(item, QStringLiteral("replyNumberLabel"));
            QQuickItem* line = findIn(item, QStringLiteral("replyLine"));
            const qreal baseline = baselineOf(shot, line);
            const QRectF box(label->mapToScene({}), label->size());
            const InkRows number = inkRows(shot, box.toAlignedRect().adjusted(0, -4, 0, 4));
            QVERIFY(baseline > 0 && number.found);
            QVERIFY2(qAbs(number.bottom - baseline) <= kTolerance,
                     qPrintable(QStringLiteral("the number ends at %1, the text's baseline is at %2")
                                    .arg(number.bottom)
                                    .arg(baseline)));
        }
    }
};

QTEST_MAIN(InlineFormulaLineTest)
#include "InlineFormulaLineTest.moc"
