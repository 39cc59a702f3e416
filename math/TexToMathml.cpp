#include "math/TexToMathml.h"

#include "math/TexPrepass.h"
#include "math/tex/NativeTex.h"

namespace noravi::math {

QString TexToMathml::nativeSource(const QString& tex) {
    return prepareTex(tex);
}

TexConversion TexToMathml::convert(const QString& tex, Output output) {
    if (tex.size() > maxTexLength)
        return {
            false,
            QStringLiteral("Formula too long (%1 characters; at most %2)").arg(tex.size()).arg(maxTexLength)};
    tex::NativeConversion native = tex::convertNatively(
        nativeSource(tex), output == Output::Tree ? tex::NativeOutput::Tree : tex::NativeOutput::Markup);
    // What the parser does not cover is an error like any other, worded as KaTeX words its own.
    return {native.status == tex::NativeConversion::Status::Converted, std::move(native.text),
            native.buildFailure, std::move(native.row)};
}

} // namespace noravi::math
