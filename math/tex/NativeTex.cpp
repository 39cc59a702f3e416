#include "math/tex/NativeTex.h"

#include "math/tex/MathmlBuilder.h"
#include "math/tex/TexParser.h"

namespace noravi::math::tex {

NativeConversion convertNatively(const QString& tex, NativeOutput output) {
    TexParser parser(tex);
    try {
        const NodeList tree = parser.parse();
        if (output == NativeOutput::Tree)
            return {NativeConversion::Status::Converted, {}, buildMathmlRow(tree)};
        return {NativeConversion::Status::Converted, buildMathml(tree)};
    } catch (const ParseError& error) {
        // An error in or after a macro's expansion may point into TeX the writer never saw: KaTeX words it.
        if (parser.expandedMacros())
            return {};
        return {NativeConversion::Status::ParseError, error.message};
    } catch (const Decline&) {
        return {};
    }
}

} // namespace noravi::math::tex
