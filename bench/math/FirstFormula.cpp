// The first formula after start-up, in a fresh process: user-interface-thread CPU time to parse, lay out
// and paint one formula the native parser takes. cold: nothing prepared. started: after
// FormulaRenderer::prepareInBackground, which the program starts before its window loads (the wall time it
// takes is reported; loading the window takes longer). warm: started, and after FormulaRenderer::warmUp,
// which the program runs after its first frame (its cost on this thread is reported). Prints one line of
// JSON; first-formula.sh runs it in many fresh processes and reports the median.
//
//   bench_first_formula [cold|started|warm]

#include "math/FormulaPainter.h"
#include "math/FormulaRenderer.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cstdio>
#include <ctime>

using namespace noravi::math;

namespace {

double threadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const char* mode = argc > 1 ? argv[1] : "cold";
    const bool warm = qstrcmp(mode, "warm") == 0;
    double prepared = 0;
    if (warm || qstrcmp(mode, "started") == 0) {
        const auto start = std::chrono::steady_clock::now();
        FormulaRenderer::prepareInBackground().wait();
        prepared =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    FormulaRenderer& renderer = FormulaRenderer::instance();
    double warmUp = 0;
    if (warm) {
        const double start = threadMilliseconds();
        renderer.warmUp();
        warmUp = threadMilliseconds() - start;
    }
    const double start = threadMilliseconds();
    const auto formula =
        renderer.render(QStringLiteral("E_{K} = \\frac{RT}{zF}\\ln\\frac{[K^+]_o}{[K^+]_i}"), 14);
    const double laidOut = threadMilliseconds();
    QImage image(400, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        paintFormula(painter, *formula, QPointF(2, 50), Qt::black);
    }
    const double painted = threadMilliseconds();
    std::printf(
        "{\"fonts\": \"%s\", \"prepare_wall_ms\": %.3f, \"warm_up_ms\": %.3f, \"parse_layout_ms\": %.3f, "
        "\"paint_ms\": %.3f, \"error\": %s}\n",
        mode, prepared, warmUp, laidOut - start, painted - laidOut, formula->isError() ? "true" : "false");
    return formula->isError() ? 1 : 0;
}
