#pragma once

#include <QString>

namespace noravi {

// `tex` as MathML a word processor pastes as an equation: a <math> element in the MathML namespace, in
// display mode, whose content sits in <semantics> with the TeX source kept as its
// application/x-tex annotation. Empty when the formula does not convert. Uses the formula renderer's
// converter: call it on the thread that owns it.
QString formulaMathml(const QString& tex);

// Puts a converted `mathml` in <semantics> with `tex` as its annotation, unless it already carries one.
QString annotatedMathml(const QString& mathml, const QString& tex);

} // namespace noravi
