// Search over 2,000 conversations of 50 messages: the index built once per history, each keystroke's
// query (worker thread) and what the user-interface thread does per change of the history.
#include "HistoryFixture.h"
#include "store/search/SearchQuery.h"

#include <benchmark/benchmark.h>

using namespace noravi;

namespace {

const std::vector<Conversation>& history() {
    static const std::vector<Conversation> h = bench::makeHistory(2000, 50);
    return h;
}

const SearchIndex& builtIndex() {
    static const SearchIndex index = [] {
        SearchIndex i;
        for (const Conversation& c : history())
            i.upsert(c);
        return i;
    }();
    return index;
}

void BM_BuildIndex(benchmark::State& state) {
    for (auto _ : state) {
        SearchIndex index;
        for (const Conversation& c : history())
            index.upsert(c);
        benchmark::DoNotOptimize(index.size());
    }
}
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Each row is one keystroke's full query: words, matching, sorting and every snippet.
const char16_t* const queries[] = {
    u"n",                    // the first letter: everything matches early
    u"nernst",               // in every question, near its start
    u"ecuacion nernst",      // two words, accent typed without it
    u"hiperpotasemia",       // only at the end of every reply
    u"xilofono",             // nowhere: ruled out by the vocabulary
    u"consulta 1999",        // in one title
    u"\\frac{rt}",           // TeX source with punctuation
    u"hiperpotasemia podes", // every conversation has both words, no message has both: the worst case
};

void BM_Keystroke(benchmark::State& state) {
    const SearchSnapshot snapshot = builtIndex().snapshot();
    const QStringList words = searchWords(QStringView(queries[state.range(0)]));
    qsizetype hits = 0;
    for (auto _ : state) {
        const QList<SearchHit> result = runSearch(snapshot, words);
        hits = result.size();
        benchmark::DoNotOptimize(result.data());
    }
    state.SetLabel(QString::fromUtf16(queries[state.range(0)]).toStdString());
    state.counters["hits"] = double(hits);
}
BENCHMARK(BM_Keystroke)
    ->DenseRange(0, int(std::size(queries)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// The user-interface thread's share per keystroke: taking the snapshot handed to the worker.
void BM_TakeSnapshot(benchmark::State& state) {
    const SearchIndex& index = builtIndex();
    for (auto _ : state) {
        SearchSnapshot s = index.snapshot();
        benchmark::DoNotOptimize(s.conversations.size());
    }
}
BENCHMARK(BM_TakeSnapshot)->Unit(benchmark::kMicrosecond);

// The user-interface thread's share per message: a reply of the fixture set into a 50-message
// conversation (its words refolded, the conversation's vocabulary rebuilt).
void BM_SetMessage(benchmark::State& state) {
    SearchIndex index = builtIndex();
    const Conversation& c = history().front();
    for (auto _ : state) {
        index.setMessage(c.id, 49, c.messages[49], c.updatedAt);
        benchmark::DoNotOptimize(index.size());
    }
}
BENCHMARK(BM_SetMessage)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
