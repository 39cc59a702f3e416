// Loading, sorting and saving a large stored history.
#include "HistoryFixture.h"
#include "store/ChatJsonWriter.h"
#include "store/ConversationListModel.h"
#include "store/HistoryCodec.h"
#include "store/PreferenceStore.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

using namespace noravi;

namespace {

const std::string& storedHistory() {
    static const std::string text = encodeHistory(bench::makeHistory(2000, 50));
    return text;
}

// Reading the stored text into sorted records (what loadHistory does off the user-interface thread).
void BM_DecodeAndSortHistory(benchmark::State& state) {
    const std::string& text = storedHistory();
    for (auto _ : state) {
        DecodedHistory decoded = decodeHistory(text);
        benchmark::DoNotOptimize(decoded.conversations.data());
    }
    state.counters["MB"] = double(text.size()) / 1e6;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_DecodeAndSortHistory)->Unit(benchmark::kMillisecond)->MinTime(2.0)->MeasureProcessCPUTime();

// The same through the document tree, the reader every history went through before the direct one (and
// the one texts the direct reader declines still go through).
void BM_DecodeThroughTreeAndSort(benchmark::State& state) {
    const std::string& text = storedHistory();
    for (auto _ : state) {
        DecodedHistory decoded = readHistoryThroughTree(text, true);
        std::stable_sort(
            decoded.conversations.begin(), decoded.conversations.end(),
            [](const Conversation& a, const Conversation& b) { return a.updatedAt > b.updatedAt; });
        benchmark::DoNotOptimize(decoded.conversations.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_DecodeThroughTreeAndSort)->Unit(benchmark::kMillisecond)->MinTime(2.0)->MeasureProcessCPUTime();

// The whole load: SQLite file read into memory, then decode and sort.
void BM_LoadHistoryFromStore(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("preferences.sqlite3"));
    {
        PreferenceStore store(file);
        QCoro::waitFor(store.ready());
        const std::string text = storedHistory();
        QCoro::waitFor(store.setTextProducedBy(QStringLiteral("h"), [text] { return text; }));
    }
    for (auto _ : state) {
        PreferenceStore store(file);
        QCoro::waitFor(store.ready());
        DecodedHistory decoded = decodeHistory(**store.getText(QStringLiteral("h")));
        benchmark::DoNotOptimize(decoded.conversations.data());
    }
}
BENCHMARK(BM_LoadHistoryFromStore)->Unit(benchmark::kMillisecond)->MinTime(2.0)->MeasureProcessCPUTime();

// The user-interface thread's share of one save: the snapshot of the list (encoding happens on the
// store's worker).
void BM_SaveHistoryUiShare(benchmark::State& state) {
    ConversationListModel model;
    QList<ConversationPtr> list;
    for (Conversation& c : bench::makeHistory(2000, 50))
        list.append(std::make_shared<Conversation>(std::move(c)));
    model.replaceAll(list);
    for (auto _ : state) {
        auto snapshot = std::make_shared<const std::vector<Conversation>>(model.snapshot());
        benchmark::DoNotOptimize(snapshot.get());
    }
}
BENCHMARK(BM_SaveHistoryUiShare)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The worker's share: encoding the whole history as compact JSON.
void BM_EncodeHistory(benchmark::State& state) {
    const std::vector<Conversation> history = bench::makeHistory(2000, 50);
    for (auto _ : state) {
        std::string text = encodeHistory(history);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_EncodeHistory)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
