#include "math/TexToMathml.h"

#include "math/TexPrepass.h"
#include "math/oracle/KatexOracle.h"
#include "math/tex/NativeTex.h"

namespace noravi::math {

TexToMathml::TexToMathml() = default;

TexToMathml::~TexToMathml() = default;

bool TexToMathml::isLoaded() const {
    return m_katex && m_katex->isLoaded();
}

void TexToMathml::unload() {
    if (m_katex)
        m_katex->unload();
}

QString TexToMathml::nativeSource(const QString& tex) {
    return prepareTex(tex);
}

TexConversion TexToMathml::convert(const QString& tex, Output output) {
    if (tex.size() > maxTexLength)
        return {
            false,
            QStringLiteral("Formula too long (%1 characters; at most %2)").arg(tex.size()).arg(maxTexLength)};
    // The native parser builds KaTeX's MathML of the very source KaTeX would be given.
    const QString source = nativeSource(tex);
    tex::NativeConversion native = tex::convertNatively(
        source, output == Output::Tree ? tex::NativeOutput::Tree : tex::NativeOutput::Markup);
    if (native.status != tex::NativeConversion::Status::Declined)
        return {native.status == tex::NativeConversion::Status::Converted, std::move(native.text), false,
                std::move(native.row)};
    if (!m_katex)
        m_katex = std::make_unique<KatexOracle>();
    return m_katex->convert(source);
}

} // namespace noravi::math
