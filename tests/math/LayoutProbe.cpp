/*
 * Turns TeX, MathML or a ready tree into a laid-out formula that tests can measure. The entry
 * points form a chain: TeX is converted to MathML, MathML is read and normalised into a tree, and
 * the tree is laid out, with a failure at any stage kept as the probe's error text. Queries then
 * walk the finished boxes and add up offsets to get positions in the formula. Fonts, shapers and
 * the KaTeX instance are shared between probes and stay allocated until the process ends.
 */
#include "LayoutProbe.h"

#include "math/Layout.h"
#include "math/MathmlNormalizer.h"
#include "math/MathmlReader.h"
#include "math/TexToMathml.h"
#include "math/TextShaper.h"
#include "math/oracle/KatexOracle.h"
#include "math/tex/NativeTex.h"

#include <QCoreApplication>
#include <QFile>
#include <map>

using namespace noravi::math;

namespace {

// Created on first use and never deleted; the post routine unloads it while the application object
// is being destroyed.
KatexOracle& katex() {
    static KatexOracle* instance = [] {
        auto* created = new KatexOracle;
        qAddPostRoutine([] { katex().unload(); });
        return created;
    }();
    return *instance;
}

// One shaper per collection, kept to the end like the collections (fonts must outlive the application).
TextShaper& shaper(FontCollection& fonts) {
    static auto* shapers = new std::map<FontCollection*, std::unique_ptr<TextShaper>>;
    auto& found = (*shapers)[&fonts];
    if (!found)
        found = std::make_unique<TextShaper>(fonts);
    return *found;
}

// Visits a box before its children, carrying the summed offsets, so the first box recorded for a
// node is the outermost one.
void collect(const Box& box, QPointF origin, Element element, const QString& text,
             std::vector<LayoutProbe::Found>& out) {
    if (box.node && box.node->element == element && (text.isEmpty() || box.node->text == text)) {
        // Wrappers reuse their content's node: keep the outermost box of each node.
        const bool seen =
            std::any_of(out.begin(), out.end(), [&](const auto& f) { return f.box->node == box.node; });
        if (!seen)
            out.push_back({&box, origin});
    }
    for (const PlacedBox& child : box.children)
        collect(child.box, origin + QPointF(child.x, child.y), element, text, out);
}

} // namespace

FontCollection& LayoutProbe::distinctConstantsFonts() {
    static FontCollection* fonts = [] {
        QFile file(QStringLiteral(NORAVI_DISTINCT_CONSTANTS_FONT));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", NORAVI_DISTINCT_CONSTANTS_FONT);
        return FontCollection::withMathFont(file.readAll()).release();
    }();
    return *fonts;
}

LayoutProbe LayoutProbe::fromTex(const QString& tex, float fontSize, FontCollection* fonts) {
    // The layout of what KaTeX writes is measured also where the native parser does not write it yet.
    const QString source = TexToMathml::nativeSource(tex);
    // KaTeX steps in only when the native parser declines the source; a plain parse error still
    // goes through TexToMathml and ends up as the probe's error.
    const bool declined = tex::convertNatively(source).status == tex::NativeConversion::Status::Declined;
    const TexConversion conversion = declined ? katex().convert(source) : TexToMathml().convert(tex);
    if (!conversion.ok) {
        LayoutProbe probe;
        probe.m_error = QStringLiteral("Parser Error: ") + conversion.text;
        return probe;
    }
    return fromMathml(conversion.text, fontSize, fonts);
}

LayoutProbe LayoutProbe::fromMathml(const QString& mathml, float fontSize, FontCollection* fonts) {
    LayoutProbe probe;
    probe.m_fontSize = fontSize;
    ReadResult read = readMathml(mathml);
    if (!read.root) {
        probe.m_error = read.error;
        return probe;
    }
    normalizeMathml(*read.root);
    return fromTree(std::move(read.root), fontSize, fonts);
}

LayoutProbe LayoutProbe::fromTree(std::unique_ptr<noravi::math::MathmlNode> root, float fontSize,
                                  FontCollection* fonts) {
    LayoutProbe probe;
    probe.m_fontSize = fontSize;
    probe.m_fonts = fonts ? fonts : &FontCollection::shared();
    // The probe keeps the tree because its boxes point at the nodes.
    probe.m_root = std::move(root);
    LayoutContext context(*probe.m_fonts, shaper(*probe.m_fonts));
    try {
        probe.m_box = layoutMath(*probe.m_root, fontSize, context);
    } catch (const std::exception& error) {
        probe.m_error = QString::fromStdString(error.what());
    }
    // Copied after the try block so that a layout stopped by an exception still reports what it
    // spent.
    probe.m_spent = context.budget;
    return probe;
}

// The results point into this probe's own box tree, so they must not outlive the probe.
std::vector<LayoutProbe::Found> LayoutProbe::all(Element element, const QString& text) const {
    std::vector<Found> found;
    collect(m_box, QPointF(0, 0), element, text, found);
    return found;
}

LayoutProbe::Found LayoutProbe::first(Element element, const QString& text) const {
    const auto found = all(element, text);
    return found.empty() ? Found{} : found.front();
}

float LayoutProbe::mathConstant(MathConstant constant) const {
    const FontCollection& fonts = m_fonts ? *m_fonts : FontCollection::shared();
    // Font units become pixels: 250 units in a font of 1000 per em give 25 at size 100. A constant
    // the font lacks counts as 0.
    return fonts.mathTable().constant(constant).value_or(0) * m_fontSize / fonts.math().unitsPerEm();
}

float LayoutProbe::ex() const {
    const FontCollection& fonts = m_fonts ? *m_fonts : FontCollection::shared();
    return fonts.math().xHeight() * m_fontSize / fonts.math().unitsPerEm();
}
