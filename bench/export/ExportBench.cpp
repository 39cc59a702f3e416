// Export of one conversation of the benchmark history (50 messages, formulas in every reply). The PDF is
// drawn on the formula renderer's thread, the user-interface thread: its time is how long that thread is
// busy when the student exports.
#include "HistoryFixture.h"
#include "math/FormulaRenderer.h"
#include "render/export/MarkdownExport.h"
#include "render/export/PdfExport.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

using namespace noravi;

namespace {

const Conversation& conversation() {
    static const Conversation c = bench::makeHistory(1, 50).front();
    return c;
}

void BM_Markdown(benchmark::State& state) {
    for (auto _ : state) {
        const QString text = conversationMarkdown(conversation());
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_Markdown)->Unit(benchmark::kMicrosecond);

// Formulas are cached by source and size after the first export, as they are after the conversation has
// been on screen.
void BM_Pdf(benchmark::State& state) {
    math::FormulaRenderer& renderer = math::FormulaRenderer::instance();
    int pages = 0;
    for (auto _ : state) {
        const PdfDocument pdf = conversationPdf(conversation(), renderer);
        pages = pdf.pageCount;
        benchmark::DoNotOptimize(pdf.bytes.data());
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_Pdf)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
