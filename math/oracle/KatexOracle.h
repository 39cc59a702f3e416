#pragma once

#include "math/TexConversion.h"

#include <QString>
#include <chrono>
#include <memory>

class QJSEngine;
class QJSValue;

namespace noravi::math {

class ScriptWatchdog;

// KaTeX 0.16 and mhchem in a QJSEngine: the reference the native parser is compared with. Tests, fuzzing and
// the tools use it; it is created when a formula first needs it, on the calling thread, and is not
// thread-safe. Its input is the source after the pre-pass, whose macros it gives KaTeX.
class KatexOracle {
public:
    // Long enough for a 20,000-character formula on a slow machine, short enough not to look frozen.
    static constexpr std::chrono::milliseconds defaultTimeLimit{2000};

    KatexOracle();
    ~KatexOracle();
    KatexOracle(const KatexOracle&) = delete;
    KatexOracle& operator=(const KatexOracle&) = delete;

    // KaTeX's MathML (display mode, the TeX annotation dropped) or its error.
    TexConversion convert(const QString& preparedTex);
    // Loads KaTeX now (about 100 ms) instead of on the first conversion.
    void load();
    bool isLoaded() const { return m_engine != nullptr; }
    // Frees the engine (about 10 MB); the next conversion loads KaTeX again.
    void unload();
    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }

private:
    std::unique_ptr<QJSEngine> m_engine;
    std::unique_ptr<ScriptWatchdog> m_watchdog;
    std::unique_ptr<QJSValue> m_render;
    QString m_loadError;
    std::chrono::milliseconds m_timeLimit = defaultTimeLimit;
};

} // namespace noravi::math
