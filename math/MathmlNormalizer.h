#pragma once

namespace noravi::math {

struct MathmlNode;

// Turns KaTeX's MathML into MathML Core in place, so that layout sees well-formed elements only:
// - a script or under/over element with an operator name as script (<msub><mi>T</mi><mi>max</mi><mo>⁡</mo>)
//   gets the name and its function application as one row;
// - a negation written as a relation and U+0338 (\not=) becomes the precomposed character (≠);
// - \not before a letter or a group (U+0338 on the letter, or alone) becomes a lapped slash spaced as a
//   relation, as KaTeX draws it;
// - a space of \texttt (an <mtext> of its own) takes the variant of the text around it;
// - a cedilla written as an accent over a letter (\c{c}, ç) becomes the precomposed letter;
// - numbered environments get their equation numbers, in a column of their own;
// - \\ inside a group is dropped, as TeX ignores it there;
// - the TeX pre-pass's kerns around an array become the table's frame spacing;
// - \mathop of one symbol (an <mo> holding it as markup) becomes the symbol and U+2061, TeX's operator
//   without limits;
// - an <mo> or <mi> that only wraps markup (\stackrel, \mathrel{…}, \underset) gives way to that markup;
// - KaTeX's stretchy arrows (\xrightarrow, mhchem) get the minimum width and label padding that KaTeX's own
//   rendering gives them, instead of the 3 em its MathML asks for (which {CD} arrows keep);
// - the pre-pass's \limits, a <mover> of a <munder> of a large operator, is one <munderover> whose limits
//   stay above and below in text style;
// - a phantom of an operator is an ordinary atom, as KaTeX's phantoms are;
// - KaTeX's box idioms (raised rules, \raisebox, \colorbox, \vcenter, array row spacing, \tag tables)
//   become MathML Core (KatexBoxIdioms.h);
// - a sizing command (<mstyle mathsize="2.488em">) resets the script level, as KaTeX's do.
void normalizeMathml(MathmlNode& root);

} // namespace noravi::math
