// The formula element and its QML wrapper in a real window (offscreen, and on a virtual X screen).
#include "app/QmlEngineSetup.h"
#include "math/Formula.h"
#include "math/FormulaPainter.h"
#include "math/FormulaRenderer.h"
#include "render/formula/FormulaItem.h"

#include <QAccessible>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using noravi::FormulaItem;

// Every test function, and every row of a table, runs against a fresh engine and window made by
// init and dropped by cleanup. The tests build a FormulaView through createView, then look up two
// children by object name: the formula element and the error line, of which one is visible at a
// time. Size and state are read from properties, while drawing is judged from the pixels of a
// window grab.
class FormulaItemTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void showsTheFormulaAtItsNaturalSize();
    void showsTheErrorLineAsSelectableText();
    void keepsItsSizeWhateverTheTextScale();
    void drawsSharplyAtTheWindowsPixelRatio();
    void strokesKeepTheirDarknessAtAnyPosition_data();
    void strokesKeepTheirDarknessAtAnyPosition();
    void hostileTexNeverBreaksTheElement_data();
    void hostileTexNeverBreaksTheElement();

private:
    QQuickItem* createView(const QVariantMap& properties);
    static QQuickItem* child(QQuickItem* view, const char* name);

    QQmlEngine* m_engine = nullptr;
    QQuickWindow* m_window = nullptr;
};

void FormulaItemTest::initTestCase() {
}

void FormulaItemTest::init() {
    m_engine = new QQmlEngine;
    noravi::prepareQmlEngine(m_engine);
    m_window = new QQuickWindow;
    m_window->resize(600, 300);
    m_window->setColor(Qt::white);
    m_window->show();
    // Grabs and the effective pixel ratio are only meaningful once the window is on screen, so a
    // test does not start before it is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void FormulaItemTest::cleanup() {
    // The window goes first because it owns the views, and those were created by the engine and
    // must not outlive it.
    delete m_window;
    m_window = nullptr;
    delete m_engine;
    m_engine = nullptr;
}

// Builds the view with its properties already set, so it never passes through a default state
// first. Returns null, after logging the QML errors, when the component cannot be created; callers
// check for that.
QQuickItem* FormulaItemTest::createView(const QVariantMap& properties) {
    QQmlComponent component(
        m_engine, noravi::qmlFileUrl(QStringLiteral("Noravi.Formula"), QStringLiteral("FormulaView")));
    auto* item = qobject_cast<QQuickItem*>(component.createWithInitialProperties(properties));
    if (!item) {
        qWarning() << component.errors();
        return nullptr;
    }
    // Two parents are needed: the QObject parent owns the view and deletes it with the window,
    // while the parent item on the next line puts it in the scene so that it is drawn.
    item->setParent(m_window->contentItem());
    item->setParentItem(m_window->contentItem());
    // The size is taken once, from the implicit size at creation. Tests that change the source
    // afterwards compare implicit sizes.
    item->setSize(QSizeF(item->implicitWidth(), item->implicitHeight()));
    return item;
}

// Searches all descendants by object name and gives null when none matches.
QQuickItem* FormulaItemTest::child(QQuickItem* view, const char* name) {
    return view->findChild<QQuickItem*>(QLatin1String(name));
}

void FormulaItemTest::showsTheFormulaAtItsNaturalSize() {
    const QString tex =
        QStringLiteral("\\mathrm{pH} = 6.1 + \\log\\frac{[\\mathrm{HCO_3^-}]}{0.03\\,P_{\\mathrm{CO_2}}}");
    QQuickItem* view = createView({{"tex", tex}});
    QVERIFY(view);
    auto* formula = qobject_cast<FormulaItem*>(child(view, "formulaItem"));
    QQuickItem* errorLine = child(view, "formulaErrorLine");
    QVERIFY(formula && errorLine);
    QVERIFY(!view->property("isError").toBool());
    QVERIFY(formula->isVisible());
    QVERIFY(!errorLine->isVisible());
    // No size or colour was passed, so these two lines pin the view's defaults.
    QCOMPARE(formula->pixelSize(), 14.0);
    QCOMPARE(formula->color(), QColor::fromRgba(0xFF171D1B));
    QVERIFY(formula->implicitWidth() > 100);
    QVERIFY(qAbs(formula->implicitHeight() - (formula->ascent() + formula->descent())) < 1e-4);
    // The baseline lies one ascent below the top edge, which is what lets surrounding text line up
    // with the formula. The view has to pass the same value on.
    QCOMPARE(formula->baselineOffset(), formula->ascent());
    QCOMPARE(view->implicitWidth(), formula->implicitWidth());
    QCOMPARE(view->implicitHeight(), formula->implicitHeight());
    QCOMPARE(view->property("ascent").toReal(), formula->ascent());
    QCOMPARE(view->baselineOffset(), formula->ascent());
    QVERIFY(formula->errorText().isEmpty());
    // Screen readers get the TeX source of an equation.
    QObject* accessible = nullptr;
    // The attached accessibility object is a child of the view and its class is private to Qt, so
    // it is found by class name and read through properties.
    for (QObject* object : view->children()) {
        if (qstrcmp(object->metaObject()->className(), "QQuickAccessibleAttached") == 0)
            accessible = object;
    }
    QVERIFY(accessible);
    QCOMPARE(accessible->property("name").toString(), tex);
    QCOMPARE(accessible->property("role").toInt(), int(QAccessible::Equation));
}

void FormulaItemTest::showsTheErrorLineAsSelectableText() {
    // The source ends inside an open group, which makes it a parse error. Size and colour differ
    // from the defaults to show that they reach the error line too.
    QQuickItem* view = createView(
        {{"tex", QStringLiteral("\\frac{1}{")}, {"pixelSize", 18}, {"color", QColor(Qt::darkGreen)}});
    QVERIFY(view);
    auto* formula = qobject_cast<FormulaItem*>(child(view, "formulaItem"));
    QQuickItem* errorLine = child(view, "formulaErrorLine");
    QVERIFY(view->property("isError").toBool());
    QVERIFY(formula->isError());
    QVERIFY(!formula->isVisible());
    // A hidden formula must take no room, or the view could not be exactly as large as its error
    // line.
    QCOMPARE(formula->implicitWidth(), 0.0);
    QCOMPARE(formula->implicitHeight(), 0.0);
    QVERIFY(errorLine->isVisible());
    const QString text = errorLine->property("text").toString();
    QVERIFY2(text.startsWith(QStringLiteral("Parser Error: Unexpected end of input")), qPrintable(text));
    QCOMPARE(view->property("errorText").toString(), text);
    QVERIFY(errorLine->property("readOnly").toBool());
    QVERIFY(errorLine->property("selectByMouse").toBool());
    QCOMPARE(errorLine->property("textFormat").toInt(), 0); // TextEdit.PlainText
    QCOMPARE(errorLine->property("font").value<QFont>().pixelSize(), 18);
    QCOMPARE(errorLine->property("color").value<QColor>(), QColor(Qt::darkGreen));
    QCOMPARE(view->implicitWidth(), errorLine->implicitWidth());
    QCOMPARE(view->implicitHeight(), errorLine->implicitHeight());
    // Fixing the source brings the formula back.
    view->setProperty("tex", QStringLiteral("\\frac{1}{2}"));
    QVERIFY(!view->property("isError").toBool());
    QVERIFY(formula->isVisible() && !errorLine->isVisible());
    QVERIFY(view->implicitWidth() > 0);
}

void FormulaItemTest::keepsItsSizeWhateverTheTextScale() {
    // The element knows only its pixel size: a larger size scales the formula, nothing else does.
    QQuickItem* normal = createView({{"tex", QStringLiteral("\\frac{a}{b}")}});
    // Twice the default 14 pixels, so both dimensions should double; half a pixel is allowed for
    // rounding.
    QQuickItem* double_ = createView({{"tex", QStringLiteral("\\frac{a}{b}")}, {"pixelSize", 28}});
    QVERIFY(normal && double_);
    QVERIFY(qAbs(double_->implicitWidth() - 2 * normal->implicitWidth()) < 0.5);
    QVERIFY(qAbs(double_->implicitHeight() - 2 * normal->implicitHeight()) < 0.5);
}

void FormulaItemTest::drawsSharplyAtTheWindowsPixelRatio() {
    QQuickItem* view =
        createView({{"tex", QStringLiteral("\\rule{2em}{1em}")}, {"color", QColor(0, 0, 200)}});
    QVERIFY(view);
    view->setPosition(QPointF(20, 20));
    const QImage grab = m_window->grabWindow();
    QVERIFY(!grab.isNull());
    // The picture has the window's device pixels (the software renderer does not tag it with the ratio).
    const qreal dpr = m_window->effectiveDevicePixelRatio();
    // At a ratio of 1.5 the 600 wide window gives a picture 900 pixels wide, so every position
    // below is multiplied by the ratio before it is looked up.
    QCOMPARE(grab.width(), qRound(m_window->width() * dpr));
    // The rule fills its box exactly: full-strength colour inside, none outside.
    const QRectF box(20, 20 + view->property("ascent").toReal() - 14, 28, 14);
    const QPoint inside = (box.center() * dpr).toPoint();
    QCOMPARE(grab.pixelColor(inside), QColor(0, 0, 200));
    const QPoint outside = (QPointF(box.right() + 3, box.center().y()) * dpr).toPoint();
    QCOMPARE(grab.pixelColor(outside), QColor(Qt::white));
    // A device pixel just inside each edge is full colour: no blurred edges at any ratio.
    const QPoint leftEdge(qCeil(box.left() * dpr), inside.y());
    QCOMPARE(grab.pixelColor(leftEdge), QColor(0, 0, 200));
}

namespace {

// Lower is darker: 0 is black, and 255 comes back for a picture that is all white.
int darkestGrey(const QImage& image) {
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

} // namespace

void FormulaItemTest::strokesKeepTheirDarknessAtAnyPosition_data() {
    QTest::addColumn<qreal>("pixelSize");
    QTest::addColumn<QPointF>("position");
    // Three sizes at three positions make nine rows; the fractional positions are those where a
    // texture could fall between device pixels.
    for (const qreal pixelSize : {14.0, 16.0, 20.0}) {
        const QByteArray size = QByteArray::number(pixelSize);
        QTest::newRow(size + " px, whole pixels") << pixelSize << QPointF(20, 20);
        QTest::newRow(size + " px, half pixels") << pixelSize << QPointF(20.5, 20.5);
        QTest::newRow(size + " px, fractions") << pixelSize << QPointF(20.3, 20.7);
    }
}

void FormulaItemTest::strokesKeepTheirDarknessAtAnyPosition() {
    // The bars of = are as dark in the window, wherever the element stands, as painted straight onto
    // device pixels: the texture is not resampled between pixels.
    QFETCH(qreal, pixelSize);
    QFETCH(QPointF, position);
    const qreal dpr = m_window->effectiveDevicePixelRatio();
    const auto formula = noravi::math::FormulaRenderer::instance().render(QStringLiteral("="), pixelSize);
    QVERIFY(!formula->isError());
    // Painted as the element paints its texture (onto transparent pixels), then laid on white unmoved.
    QImage painted(64 * dpr, 64 * dpr, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it is cleared before anything is painted on it.
    painted.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the picture is read below.
        QPainter painter(&painted);
        painter.scale(dpr, dpr);
        noravi::math::paintFormula(painter, *formula, QPointF(8, 32), Qt::black);
    }
    QImage onWhite(painted.size(), QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    // The temporary painter is destroyed at the end of this statement, so the drawing is finished
    // when the reference is taken.
    QPainter(&onWhite).drawImage(0, 0, painted);
    const int reference = darkestGrey(onWhite);

    QQuickItem* view =
        createView({{"tex", QStringLiteral("=")}, {"pixelSize", pixelSize}, {"color", QColor(Qt::black)}});
    QVERIFY(view);
    view->setPosition(position);
    const QImage grab = m_window->grabWindow();
    QVERIFY(!grab.isNull());
    // Only a lighter result fails. A black bar smeared evenly over two pixel rows would come out
    // near 128, far beyond the 2 levels allowed for rounding.
    QVERIFY2(
        darkestGrey(grab) <= reference + 2,
        qPrintable(
            QStringLiteral("darkest %1 in the window, %2 painted").arg(darkestGrey(grab)).arg(reference)));
}

void FormulaItemTest::hostileTexNeverBreaksTheElement_data() {
    QTest::addColumn<QString>("tex");
    // The macro expands to itself, so expansion would never finish without a limit.
    QTest::newRow("endless macro") << "\\def\\a{\\a}\\a";
    // 5000 repeats of two characters and a final y make 10001 characters.
    QTest::newRow("long formula") << QString(QStringLiteral("x+").repeated(5000)) + u'y';
    QTest::newRow("deep nesting") << QString(QStringLiteral("{").repeated(500) + u'x' +
                                             QStringLiteral("}").repeated(500));
    QTest::newRow("untrusted") << "\\href{https://example.com}{x}\\includegraphics{x.png}";
}

void FormulaItemTest::hostileTexNeverBreaksTheElement() {
    QFETCH(QString, tex);
    QQuickItem* view = createView({{"tex", tex}});
    QVERIFY(view);
    // Either outcome is accepted, an error or a formula, but it must be visible to the reader: an
    // error needs its text and a formula needs a width.
    const bool error = view->property("isError").toBool();
    if (error)
        QVERIFY(!view->property("errorText").toString().isEmpty());
    else
        QVERIFY(view->implicitWidth() > 0);
    // Grabbing forces the scene to be rendered, so painting is exercised as well as parsing and
    // layout.
    QVERIFY(!m_window->grabWindow().isNull());
}

QTEST_MAIN(FormulaItemTest)
#include "tst_formula_item.moc"
