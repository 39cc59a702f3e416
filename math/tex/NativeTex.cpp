#include "math/tex/NativeTex.h"

#include "math/tex/MathmlBuilder.h"
#include "math/tex/TexParser.h"

namespace noravi::math::tex {

NativeConversion convertNatively(const QString& tex) {
    try {
        TexParser parser(tex);
        const NodeList tree = parser.parse();
        return {NativeConversion::Status::Converted, buildMathml(tree)};
    } catch (const ParseError& error) {
        return {NativeConversion::Status::ParseError, error.message};
    } catch (const Decline&) {
        return {};
    }
}

} // namespace noravi::math::tex
