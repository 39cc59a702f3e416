#pragma once

#include "math/TexConversion.h"

#include <QString>
#include <memory>

namespace noravi::math {

class KatexOracle;

// TeX → MathML: the native parser (math/tex) for what it covers, otherwise KaTeX and mhchem in a script
// engine, created when a formula first needs it, on the calling thread. Use one converter from one thread
// only.
class TexToMathml {
public:
    static constexpr qsizetype maxTexLength = 50'000;

    TexToMathml();
    ~TexToMathml();
    TexToMathml(const TexToMathml&) = delete;
    TexToMathml& operator=(const TexToMathml&) = delete;

    // Markup, or for layout the native parser's tree where it converts (KaTeX's output is markup either way).
    enum class Output { Markup, Tree };
    TexConversion convert(const QString& tex, Output output = Output::Markup);
    // What the native parser is given for `tex`: the source as KaTeX receives it after the pre-pass (whose
    // macros both expand).
    static QString nativeSource(const QString& tex);
    // Whether a formula the native parser declined has loaded KaTeX.
    bool isLoaded() const;
    // Frees KaTeX's engine (about 10 MB), if a formula loaded it.
    void unload();

private:
    std::unique_ptr<KatexOracle> m_katex;
};

} // namespace noravi::math
