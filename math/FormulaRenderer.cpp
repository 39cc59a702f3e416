#include "math/FormulaRenderer.h"

#include "math/Layout.h"
#include "math/MathmlNormalizer.h"
#include "math/MathmlReader.h"
#include "math/SystemFallback.h"
#include "math/TextShaper.h"
#include "math/tex/ChemistryTex.h"
#include "math/tex/NativeTex.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <cmath>
#ifdef NORAVI_WITH_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace noravi::math {
namespace {

const QString parserError = QStringLiteral("Parser Error: ");
const QString buildException = QStringLiteral("Build Exception: ");

float saneSize(float pixelSize) {
    if (!std::isfinite(pixelSize))
        return 14;
    return std::clamp(pixelSize, 1.0f, 1000.0f);
}

} // namespace

FormulaRenderer::FormulaRenderer()
    : m_shaper(std::make_unique<TextShaper>(FontCollection::shared())), m_thread(QThread::currentThread()) {
}

FormulaRenderer::~FormulaRenderer() = default;

FormulaRenderer& FormulaRenderer::instance() {
    // Never destroyed: QRawFont must not outlive the application object at exit.
    static FormulaRenderer* renderer = new FormulaRenderer;
    Q_ASSERT_X(QThread::currentThread() == renderer->m_thread, "FormulaRenderer::instance",
               "formulas are rendered on the thread that rendered the first one");
    return *renderer;
}

std::shared_future<void> FormulaRenderer::prepareInBackground() {
    // Started once, on a thread of Qt's pool rather than one of the C++ library: with MinGW, the
    // thread-local state that Qt's regular expressions keep (chemistry's patterns are matched here) is
    // torn down after the library's thread has freed it, and the program crashed as that thread ended.
    // Qt's pool waits for its work when it goes at exit, so nothing the work touches is released under it.
    static const std::shared_future<void> prepared = [] {
        auto done = std::make_shared<std::promise<void>>();
        std::shared_future<void> future = done->get_future().share();
        QThreadPool::globalInstance()->start([done] {
            try {
#ifdef NORAVI_WITH_FONTCONFIG
                FcInit();
#endif
                FontCollection::shared();
                tex::prepareChemistry();
                SystemFallback::prepare();
                done->set_value();
            } catch (...) {
                done->set_exception(std::current_exception());
            }
        });
        return future;
    }();
    return prepared;
}

void FormulaRenderer::warmUp() {
    // A small native formula through parse and layout loads the parser's tables, the math font, its
    // MATH table and the shaper; the bold and italic text faces, an extensible arrow and a reaction are
    // what a reply's first formulas otherwise pay for (a millisecond each).
    const tex::NativeConversion warm =
        tex::convertNatively(QStringLiteral("\\left(\\frac{a}{b_1}\\right)^2\\sqrt{x}\\text{a}\\textbf{b}"
                                            "\\textit{c}\\xrightarrow{d}\\ce{H2O <=> H+ + OH-}"));
    renderMathml(warm.text, 14);
}

std::shared_ptr<const Formula> FormulaRenderer::render(const QString& tex, float pixelSize) {
    pixelSize = saneSize(pixelSize);
    if (auto cached = m_cache.find(tex, pixelSize, true))
        return cached;
    std::shared_ptr<const Formula> formula;
    const TexConversion conversion = m_converter.convert(tex, TexToMathml::Output::Tree);
    if (!conversion.ok)
        formula = std::make_shared<const Formula>(
            Formula::error((conversion.buildFailure ? buildException : parserError) + conversion.text));
    else if (conversion.row)
        formula = layOut(readMathml(*conversion.row), pixelSize);
    else
        formula = renderMathml(conversion.text, pixelSize);
    m_cache.insert(tex, pixelSize, true, formula);
    return formula;
}

std::shared_ptr<const Formula> FormulaRenderer::renderMathml(const QString& mathml, float pixelSize) {
    return layOut(readMathml(mathml), pixelSize);
}

std::shared_ptr<const Formula> FormulaRenderer::layOut(ReadResult read, float pixelSize) {
    pixelSize = saneSize(pixelSize);
    try {
        if (!read.root)
            return std::make_shared<const Formula>(Formula::error(buildException + read.error));
        normalizeMathml(*read.root);
        LayoutContext context(FontCollection::shared(), *m_shaper);
        const Box box = layoutMath(*read.root, pixelSize, context);
        auto formula = std::make_shared<const Formula>(Formula::fromBox(box, pixelSize));
        // Lengths in the markup are not bounded one by one; a formula that ends up beyond any screen (or
        // not finite) is refused here, before anything sizes a picture from it.
        const QRectF bounds = formula->paintBounds();
        const qreal limit = 1e6;
        if (!std::isfinite(bounds.left()) || !std::isfinite(bounds.right()) || !std::isfinite(bounds.top()) ||
            !std::isfinite(bounds.bottom()) || bounds.width() > limit || bounds.height() > limit)
            return std::make_shared<const Formula>(
                Formula::error(buildException + QStringLiteral("formula too large to draw")));
        return formula;
    } catch (const LayoutError& error) {
        return std::make_shared<const Formula>(
            Formula::error(buildException + QString::fromStdString(error.what())));
    } catch (const std::bad_alloc&) {
        return std::make_shared<const Formula>(
            Formula::error(buildException + QStringLiteral("out of memory")));
    } catch (const std::exception& error) {
        return std::make_shared<const Formula>(
            Formula::error(buildException + QString::fromStdString(error.what())));
    }
}

} // namespace noravi::math
