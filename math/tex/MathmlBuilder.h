#pragma once

#include "math/tex/MathmlTree.h"
#include "math/tex/TexNode.h"

namespace noravi::math::tex {

// What KaTeX's MathML builders read from their options: the style and the fonts.
struct BuildOptions {
    StyleSize style = StyleSize::Display;
    // KaTeX's size of text (1 \\tiny … 6 \\normalsize … 11 \\Huge), which sizing commands set.
    int textSize = 6;
    // The colour in force (\\rule paints with it).
    QString color;
    QString font;
    QString fontFamily, fontWeight, fontShape;

    // KaTeX's Options.size: the text size as the style shrinks it.
    int size() const;
    double sizeMultiplier() const;

    BuildOptions withFont(const QString& name) const {
        BuildOptions copy = *this;
        copy.font = name;
        return copy;
    }
};

// KaTeX's buildExpression: builds each node and joins neighbouring numbers and texts as it does.
std::vector<MathmlNode> buildExpression(const NodeList& nodes, const BuildOptions& options,
                                        bool isOrdGroup = false);
MathmlNode buildExpressionRow(const NodeList& nodes, const BuildOptions& options, bool isOrdGroup = false);
MathmlNode buildGroup(const Node* node, const BuildOptions& options);
MathmlNode makeRow(std::vector<MathmlNode> nodes);
// KaTeX's makeText: a symbol's replacement character, if it has one.
MathmlNode makeText(const QString& text, Mode mode);

// The builders of the command families (MathmlFunctions.cpp).
MathmlNode buildGenFrac(const Node& node, const BuildOptions& options);
MathmlNode buildSqrt(const Node& node, const BuildOptions& options);
MathmlNode buildLeftRight(const Node& node, const BuildOptions& options);
MathmlNode buildMiddle(const Node& node);
MathmlNode buildDelimSizing(const Node& node);
MathmlNode buildText(const Node& node, const BuildOptions& options);
MathmlNode buildFont(const Node& node, const BuildOptions& options);
MathmlNode buildStyling(const Node& node, const BuildOptions& options);
MathmlNode buildColor(const Node& node, const BuildOptions& options);
MathmlNode buildOp(const Node& node, const BuildOptions& options);
MathmlNode buildOperatorName(const Node& node, const BuildOptions& options);
MathmlNode buildAccent(const Node& node, const BuildOptions& options);
MathmlNode buildKern(const Node& node, const BuildOptions& options);
MathmlNode buildArray(const Node& node, const BuildOptions& options);
MathmlNode buildEnclose(const Node& node, const BuildOptions& options);
MathmlNode buildHorizBrace(const Node& node, const BuildOptions& options);
MathmlNode buildXArrow(const Node& node, const BuildOptions& options);
MathmlNode buildMClass(const Node& node, const BuildOptions& options);
MathmlNode buildVPhantom(const Node& node, const BuildOptions& options);
MathmlNode buildSmash(const Node& node, const BuildOptions& options);
MathmlNode buildPhantom(const Node& node, const BuildOptions& options);
MathmlNode buildLap(const Node& node, const BuildOptions& options);
MathmlNode buildRule(const Node& node, const BuildOptions& options);
// KaTeX's calculateSize: a size as written, in ems at the options' style and size.
double calculateSize(double number, QStringView unit, const BuildOptions& options);
MathmlNode buildStretchyAccent(const Node& node, const BuildOptions& options);
MathmlNode buildSizing(const Node& node, const BuildOptions& options);
MathmlNode buildRaiseBox(const Node& node, const BuildOptions& options);
MathmlNode buildMathChoice(const Node& node, const BuildOptions& options);

// The whole formula as TexToMathml returns KaTeX's: the math element in KaTeX's span, no annotation.
QString buildMathml(const NodeList& tree);
// The same as a tree: the row KaTeX puts inside <math display="block"><semantics>, and its markup.
MathmlNode buildMathmlRow(const NodeList& tree);
QString mathmlDocument(const MathmlNode& row);

} // namespace noravi::math::tex
