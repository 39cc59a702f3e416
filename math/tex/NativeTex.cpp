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
        // An error in or after a macro's expansion points into TeX the writer never saw, where KaTeX's
        // position may differ: the message stands, but it is not KaTeX's to the character. One that names
        // no position is.
        if (parser.expandedMacros() && error.positioned)
            return {NativeConversion::Status::Declined, error.message};
        return {NativeConversion::Status::ParseError, error.message};
    } catch (const Decline& decline) {
        return {NativeConversion::Status::Declined,
                decline.message.isEmpty() ? QStringLiteral("Unsupported TeX construct") : decline.message,
                std::nullopt, decline.buildFailure};
    }
}

} // namespace noravi::math::tex
