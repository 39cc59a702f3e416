#pragma once

#include "math/Box.h"
#include "math/LayoutContext.h"
#include "math/MathmlNode.h"
#include "math/Style.h"

#include <memory>
#include <span>

namespace noravi::math {

using NodeList = std::span<const std::unique_ptr<MathmlNode>>;

// Lays out a <math> element in display or inline style at a pixel size.
Box layoutMath(const MathmlNode& math, float fontSize, LayoutContext& context);

// Lays out any element; `stretch` is the size an embellished operator is asked to cover.
Box layoutNode(const MathmlNode& node, const Style& style, LayoutContext& context,
               const StretchRequest* stretch = nullptr);

// One function per element family, each in its own file.
Box layoutRow(NodeList children, const Style& style, LayoutContext& context, const StretchRequest* stretch,
              const MathmlNode* owner);                                              // LayoutRow.cpp
Box layoutToken(const MathmlNode& node, const Style& style, LayoutContext& context); // LayoutTokens.cpp
Box layoutSpace(const MathmlNode& node, const Style& style, LayoutContext& context); // LayoutTokens.cpp
Box layoutOperator(const MathmlNode& node, const Style& style, LayoutContext& context,
                   const StretchRequest* stretch); // LayoutOperator.cpp
// An <mo> used as an accent over or under a base of the given width: spacing accents become the
// combining marks the math font attaches and stretches; `isGlyphAccent` tells whether that happened.
Box layoutAccentOperator(const MathmlNode& node, const Style& style, LayoutContext& context, float baseWidth,
                         bool& isGlyphAccent);                                          // LayoutOperator.cpp
Box layoutFraction(const MathmlNode& node, const Style& style, LayoutContext& context); // LayoutFraction.cpp
Box layoutRadical(const MathmlNode& node, const Style& style, LayoutContext& context);  // LayoutRadical.cpp
Box layoutScripts(const MathmlNode& node, const Style& style, LayoutContext& context,
                  const StretchRequest* stretch); // LayoutScripts.cpp
// Places sub- and superscripts on a laid-out base (msub, msup, msubsup, and movable limits).
Box attachScripts(Box base, std::optional<Box> sub, std::optional<Box> sup, const Style& style,
                  LayoutContext& context); // LayoutScripts.cpp
// The styles of scripts: one level smaller, not display; subscripts are cramped.
Style superscriptStyle(const Style& style, const LayoutContext& context); // LayoutScripts.cpp
Style subscriptStyle(const Style& style, const LayoutContext& context);   // LayoutScripts.cpp
Box layoutUnderOver(const MathmlNode& node, const Style& style, LayoutContext& context,
                    const StretchRequest* stretch);                                  // LayoutUnderOver.cpp
Box layoutTable(const MathmlNode& node, const Style& style, LayoutContext& context); // LayoutTable.cpp
Box layoutStyle(const MathmlNode& node, const Style& style, LayoutContext& context,
                const StretchRequest* stretch); // LayoutPadded.cpp
Box layoutPadded(const MathmlNode& node, const Style& style, LayoutContext& context,
                 const StretchRequest* stretch); // LayoutPadded.cpp
Box layoutPhantom(const MathmlNode& node, const Style& style, LayoutContext& context,
                  const StretchRequest* stretch);                                      // LayoutPadded.cpp
Box layoutEnclose(const MathmlNode& node, const Style& style, LayoutContext& context); // LayoutEnclose.cpp

} // namespace noravi::math
