#pragma once

#include "math/tex/MathmlTree.h"

#include <QString>
#include <chrono>
#include <memory>
#include <optional>

class QJSEngine;
class QJSValue;

namespace noravi::math {

class ScriptWatchdog;

// The outcome of one conversion: MathML on success, otherwise KaTeX's description of the problem without
// its "KaTeX parse error: " prefix. `buildFailure` tells a formula that parsed but that KaTeX could not turn
// into MathML (its own error, not a ParseError) from one that did not parse.
struct TexConversion {
    bool ok = false;
    QString text;
    bool buildFailure = false;
    // Converted by the native parser for layout (Output::Tree): the row inside <math>, and no text.
    std::optional<tex::MathmlNode> row = std::nullopt;
};

// TeX → MathML: the native parser (math/tex) for what it covers, otherwise KaTeX and mhchem in one
// QJSEngine, created when a formula first needs it, on the calling thread. The engine is not
// thread-safe: use one converter from one thread only.
class TexToMathml {
public:
    static constexpr qsizetype maxTexLength = 50'000;
    // Long enough for a 20,000-character formula on a slow machine, short enough not to look frozen.
    static constexpr std::chrono::milliseconds defaultTimeLimit{2000};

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
    // Loads KaTeX now (about 100 ms) instead of on the first conversion.
    void load();
    bool isLoaded() const { return m_engine != nullptr; }
    // Frees the engine (about 10 MB); the next conversion loads KaTeX again.
    void unload();
    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }
    // Off: every formula goes to KaTeX (the differential test and the benchmark compare both ways).
    void setNativeParser(bool enabled) { m_native = enabled; }

private:
    std::unique_ptr<QJSEngine> m_engine;
    std::unique_ptr<ScriptWatchdog> m_watchdog;
    std::unique_ptr<QJSValue> m_render;
    QString m_loadError;
    std::chrono::milliseconds m_timeLimit = defaultTimeLimit;
    bool m_native = true;
};

} // namespace noravi::math
