#pragma once

#include "math/Formula.h"
#include "math/FormulaCache.h"
#include "math/TexToMathml.h"

#include <QString>
#include <future>
#include <memory>

class QThread;

namespace noravi::math {

class TextShaper;
struct ReadResult;

// TeX → picture, the formula element's one entry point. Every input ends in a formula or an error line:
// "Parser Error: " and KaTeX's description when the TeX does not parse, "Build Exception: " and ours when
// the MathML cannot be laid out. Formulas are cached by source and size.
//
// Holds a QJSEngine, so one renderer serves one thread: instance() is for the user-interface thread.
class FormulaRenderer {
public:
    FormulaRenderer();
    ~FormulaRenderer();
    FormulaRenderer(const FormulaRenderer&) = delete;
    FormulaRenderer& operator=(const FormulaRenderer&) = delete;

    static FormulaRenderer& instance();

    // Display style (the formula element's only style), at a pixel size.
    std::shared_ptr<const Formula> render(const QString& tex, float pixelSize);
    // MathML straight to a formula, uncached (tests, the fuzz target).
    std::shared_ptr<const Formula> renderMathml(const QString& mathml, float pixelSize);
    // Loads, on a thread of its own, what the first formula needs and any thread may load: the fonts'
    // data and MATH table, and fontconfig's configuration, which the first raw font would otherwise read
    // on the user-interface thread (about 5 ms), and mhchem's machines and patterns (about 3 ms). Call it
    // once at start-up, before the window loads; the future is ready when it is done. A formula that comes
    // first waits for the fonts or loads fontconfig itself; all of it is safe to share between threads.
    static std::shared_future<void> prepareInBackground();
    // Loads the fonts and the native parser's tables ahead of the first formula (a few milliseconds);
    // call it once the window shows.
    void warmUp();

    TexToMathml& converter() { return m_converter; }
    FormulaCache& cache() { return m_cache; }

private:
    std::shared_ptr<const Formula> layOut(ReadResult read, float pixelSize);

    TexToMathml m_converter;
    FormulaCache m_cache;
    std::unique_ptr<TextShaper> m_shaper;
    QThread* m_thread;
};

} // namespace noravi::math
