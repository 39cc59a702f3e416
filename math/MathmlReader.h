#pragma once

#include "math/MathmlNode.h"
#include "math/tex/MathmlTree.h"

#include <QString>
#include <QStringView>
#include <memory>

namespace noravi::math {

struct ReadLimits {
    // TeX itself allows 255 levels of grouping; deeper trees are refused before layout recurses into them.
    int maxDepth = 256;
    int maxNodes = 200'000;
};

struct ReadResult {
    std::unique_ptr<MathmlNode> root; // the <math> element, or null with error set
    QString error;
};

// Reads the first <math> element of the text (KaTeX wraps it in a <span>). The TeX annotation is dropped,
// token text is trimmed of XML whitespace, a row whose only child is a row is merged into it, KaTeX's
// text-mode accents (<mover accent="true"><mtext>a</mtext><mo>ˊ</mo></mover>) become precomposed text and
// neighbouring <mtext> runs one text.
ReadResult readMathml(const QString& xml, const ReadLimits& limits = {});
// The native parser's row read as readMathml reads the markup it writes (tex::mathmlDocument), without
// writing it: the same tree, the same limits and errors.
ReadResult readMathml(const tex::MathmlNode& row, const ReadLimits& limits = {});

} // namespace noravi::math
