// The formula engine over the student corpus (tests/math/corpus/students.tex), one stage at a time:
// TeX → MathML (the native parser, KaTeX for what it declines; each alone as well), TeX → the tree layout
// reads (as the program runs it), MathML → layout
// (reading, layout, flattening), layout → paint
// (a 14 px formula into an image), a cached re-render, and the whole uncached pipeline. Items are
// formulas, so items_per_second is formulas per second and the time per formula is its inverse.

#include "math/FontCollection.h"
#include "math/Formula.h"
#include "math/FormulaPainter.h"
#include "math/FormulaRenderer.h"
#include "math/GlyphStretcher.h"
#include "math/TexToMathml.h"
#include "math/oracle/KatexOracle.h"
#include "math/tex/NativeTex.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace noravi::math;

namespace {

constexpr float pixelSize = 14;

const QStringList& corpus() {
    static const QStringList lines = [] {
        QFile file(QStringLiteral(NORAVI_MATH_CORPUS));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read the corpus %s", NORAVI_MATH_CORPUS);
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }();
    return lines;
}

const QStringList& mathml() {
    static const QStringList converted = [] {
        QStringList out;
        for (const QString& tex : corpus()) {
            const TexConversion conversion = FormulaRenderer::instance().converter().convert(tex);
            if (conversion.ok)
                out << conversion.text;
        }
        return out;
    }();
    return converted;
}

std::vector<std::shared_ptr<const Formula>> laidOut() {
    std::vector<std::shared_ptr<const Formula>> formulas;
    for (const QString& markup : mathml())
        formulas.push_back(FormulaRenderer::instance().renderMathml(markup, pixelSize));
    return formulas;
}

QImage canvasFor(const Formula& formula, qreal dpr) {
    const QRectF bounds = formula.paintBounds();
    QImage image(qCeil(bounds.width() * dpr) + 2, qCeil(bounds.height() * dpr) + 2,
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    return image;
}

void paint(QImage& image, const Formula& formula) {
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintFormula(painter, formula, -formula.paintBounds().topLeft(), QColor::fromRgba(0xFF282B2A));
}

void texToMathml(benchmark::State& state) {
    TexToMathml& converter = FormulaRenderer::instance().converter();
    const QStringList& lines = corpus();
    for (auto _ : state) {
        for (const QString& tex : lines)
            benchmark::DoNotOptimize(converter.convert(tex));
    }
    state.SetItemsProcessed(state.iterations() * lines.size());
}

// TeX → what layout reads, as the program runs it: the native parser's tree, KaTeX's markup for the rest.
void texToTree(benchmark::State& state) {
    TexToMathml& converter = FormulaRenderer::instance().converter();
    const QStringList& lines = corpus();
    for (auto _ : state) {
        for (const QString& tex : lines)
            benchmark::DoNotOptimize(converter.convert(tex, TexToMathml::Output::Tree));
    }
    state.SetItemsProcessed(state.iterations() * lines.size());
}

// KaTeX in QJSEngine for every formula, as before the native parser.
void texToMathmlKatexOnly(benchmark::State& state) {
    static KatexOracle katex;
    QStringList lines;
    for (const QString& tex : corpus())
        lines << TexToMathml::nativeSource(tex);
    for (auto _ : state) {
        for (const QString& tex : lines)
            benchmark::DoNotOptimize(katex.convert(tex));
    }
    state.SetItemsProcessed(state.iterations() * lines.size());
}

// The native parser alone over the formulas it takes; the counter is the share of the corpus it leaves
// to KaTeX.
void nativeParser(benchmark::State& state) {
    QStringList taken;
    for (const QString& tex : corpus())
        if (const QString source = TexToMathml::nativeSource(tex);
            tex::convertNatively(source).status != tex::NativeConversion::Status::Declined)
            taken << source;
    for (auto _ : state) {
        for (const QString& tex : taken)
            benchmark::DoNotOptimize(tex::convertNatively(tex));
    }
    state.SetItemsProcessed(state.iterations() * taken.size());
    state.counters["fallback_share"] = 1.0 - double(taken.size()) / double(corpus().size());
}

void mathmlToLayout(benchmark::State& state) {
    const QStringList& markup = mathml();
    FormulaRenderer& renderer = FormulaRenderer::instance();
    for (auto _ : state) {
        for (const QString& formula : markup)
            benchmark::DoNotOptimize(renderer.renderMathml(formula, pixelSize));
    }
    state.SetItemsProcessed(state.iterations() * markup.size());
}

void layoutToPaint(benchmark::State& state) {
    const qreal dpr = state.range(0) / 100.0;
    const auto formulas = laidOut();
    std::vector<QImage> images;
    for (const auto& formula : formulas)
        images.push_back(canvasFor(*formula, dpr));
    for (auto _ : state) {
        for (std::size_t i = 0; i < formulas.size(); ++i)
            paint(images[i], *formulas[i]);
    }
    state.SetItemsProcessed(state.iterations() * formulas.size());
}

void cachedRerender(benchmark::State& state) {
    FormulaRenderer& renderer = FormulaRenderer::instance();
    const QStringList& lines = corpus();
    for (const QString& tex : lines)
        renderer.render(tex, pixelSize);
    for (auto _ : state) {
        for (const QString& tex : lines)
            benchmark::DoNotOptimize(renderer.render(tex, pixelSize));
    }
    state.SetItemsProcessed(state.iterations() * lines.size());
}

// What the formula element does with a new formula: a picture of the formula's size, cleared and painted.
void renderAndPaint(FormulaRenderer& renderer, const QString& tex) {
    const auto formula = renderer.render(tex, pixelSize);
    if (formula->isError())
        return;
    QImage image = canvasFor(*formula, 1);
    paint(image, *formula);
}

// Every corpus formula through `step` per round, the formula cache emptied first: nothing new is cached.
template <typename Step> void uncachedRounds(benchmark::State& state, const QStringList& lines, Step step) {
    FormulaRenderer& renderer = FormulaRenderer::instance();
    for (auto _ : state) {
        renderer.cache().clear();
        for (const QString& tex : lines)
            step(renderer, tex);
    }
    state.SetItemsProcessed(state.iterations() * lines.size());
}

// TeX in, picture out: what the comparison with KaTeX measures.
void wholePipeline(benchmark::State& state) {
    uncachedRounds(state, corpus(), renderAndPaint);
}

// TeX in, laid-out formula out (glyphs and rules placed, nothing painted): the counterpart of KaTeX's
// renderToString, whose HTML leaves the drawing to the browser.
void wholeLayout(benchmark::State& state) {
    uncachedRounds(state, corpus(), [](FormulaRenderer& renderer, const QString& tex) {
        benchmark::DoNotOptimize(renderer.render(tex, pixelSize));
    });
}

// The same over the formulas the native parser takes (no KaTeX at all), for the comparison on that share.
void wholePipelineNativeShare(benchmark::State& state) {
    QStringList lines;
    for (const QString& tex : corpus())
        if (tex::convertNatively(TexToMathml::nativeSource(tex)).status !=
            tex::NativeConversion::Status::Declined)
            lines << tex;
    uncachedRounds(state, lines, renderAndPaint);
}

// TeX → tree for the corpus's reaction equations (\ce): mhchem's machines try a state's patterns at each
// step of the input.
void texToTreeChemistry(benchmark::State& state) {
    TexToMathml& converter = FormulaRenderer::instance().converter();
    const QStringList lines = corpus().filter(QStringLiteral("\\ce{"));
    for (auto _ : state) {
        for (const QString& tex : lines)
            benchmark::DoNotOptimize(converter.convert(tex, TexToMathml::Output::Tree));
    }
    state.SetItemsProcessed(state.iterations() * lines.size());
}

// A parenthesis stretched to a size not seen before, its parts merged into one outline: what the first
// matrix, case split or labelled arrow of a size costs, most of it the merge. Items are assemblies.
void newAssembly(benchmark::State& state) {
    const FontCollection& fonts = FontCollection::shared();
    const FontFace& math = fonts.math();
    const std::uint32_t paren = math.glyphFor(U'(').value_or(0);
    int step = 0;
    for (auto _ : state) {
        // Half a font unit apart: every assembly's parts sit at offsets the outline cache has not seen.
        const float target = 3000 + static_cast<float>(step++ % 1000) * 0.5f;
        const StretchedGlyph stretched = stretchGlyph(math, fonts.mathTable(), paren, true, target);
        std::vector<std::pair<std::uint32_t, QPointF>> parts;
        for (const StretchedGlyph::Part& part : stretched.parts)
            parts.emplace_back(part.glyph, QPointF(0, -part.offset));
        benchmark::DoNotOptimize(math.mergedOutline(parts));
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(texToMathml)->Unit(benchmark::kMillisecond);
BENCHMARK(texToTree)->Unit(benchmark::kMillisecond);
BENCHMARK(texToMathmlKatexOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(nativeParser)->Unit(benchmark::kMicrosecond);
BENCHMARK(texToTreeChemistry)->Unit(benchmark::kMicrosecond);
BENCHMARK(newAssembly)->Unit(benchmark::kMicrosecond);
BENCHMARK(mathmlToLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(layoutToPaint)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(cachedRerender)->Unit(benchmark::kMicrosecond);
// Wall clock, as the Node.js side of compare-katex.sh measures.
BENCHMARK(wholePipeline)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(wholeLayout)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(wholePipelineNativeShare)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    FormulaRenderer::instance().warmUp();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
