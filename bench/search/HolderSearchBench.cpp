// A keystroke in the search field, through the state holder, over 2,000 conversations of 50 messages:
// from the new text to the hits in the sidebar's model, with the longest stretch the user-interface thread
// worked meanwhile. Also the indexing of a loaded history, which the holder does on a worker.
#include "HistoryFixture.h"
#include "SpinUntil.h"
#include "UiThreadClock.h"
#include "app/NoraviHomePageState.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace noravi;
using noravi::bench::spinUntil;
using noravi::bench::UiThreadClock;

namespace {

QList<ConversationPtr> sharedHistory() {
    static const std::vector<Conversation> history = bench::makeHistory(2000, 50);
    QList<ConversationPtr> list;
    for (const Conversation& c : history)
        list.append(std::make_shared<Conversation>(c));
    return list;
}

struct Holder {
    QTemporaryDir folder;
    NoraviHomePageState state{QUrl(QStringLiteral("http://127.0.0.1:9")), folder.path()};

    Holder() {
        state.conversations()->replaceAll(sharedHistory());
        spinUntil([&] { return state.search()->index().size() == 2000; });
    }
};

Holder& holder() {
    static Holder h;
    return h;
}

void BM_IndexLoadedHistory(benchmark::State& bench) {
    QTemporaryDir folder;
    NoraviHomePageState state(QUrl(QStringLiteral("http://127.0.0.1:9")), folder.path());
    const QList<ConversationPtr> history = sharedHistory();
    UiThreadClock* clock = UiThreadClock::instance();
    double longestUiMs = 0;
    for (auto _ : bench) {
        state.conversations()->clear();
        clock->reset();
        QElapsedTimer timer;
        timer.start();
        state.conversations()->replaceAll(history);
        clock->account(timer.nsecsElapsed());
        spinUntil([&] { return state.search()->index().size() == 2000; });
        bench.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        longestUiMs = std::max(longestUiMs, double(clock->longestNs()) / 1e6);
    }
    bench.counters["ui_longest_ms"] = longestUiMs;
}
BENCHMARK(BM_IndexLoadedHistory)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

const char16_t* const typed[] = {
    u"nernst",               // in every conversation
    u"ecuacion nernst",      // two words, accent left out
    u"consulta 1999",        // one title
    u"xilofono",             // nowhere
    u"hiperpotasemia podes", // both words in every conversation, never in one message
};

// One keystroke: the field's text changes from one letter short to the whole query.
void BM_HolderKeystroke(benchmark::State& bench) {
    NoraviHomePageState& state = holder().state;
    const QString query = QString::fromUtf16(typed[bench.range(0)]);
    UiThreadClock* clock = UiThreadClock::instance();
    double longestUiMs = 0;
    double longestUiCpuMs = 0;
    for (auto _ : bench) {
        state.setSearchText(query.chopped(1));
        spinUntil([&] { return state.searchResultsQuery() == state.searchText(); });
        clock->reset();
        QElapsedTimer timer;
        timer.start();
        state.setSearchText(query);
        clock->account(timer.nsecsElapsed());
        spinUntil([&] { return state.searchResultsQuery() == query; });
        bench.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        longestUiMs = std::max(longestUiMs, double(clock->longestNs()) / 1e6);
        longestUiCpuMs = std::max(longestUiCpuMs, double(clock->longestCpuNs()) / 1e6);
    }
    bench.SetLabel(query.toStdString());
    bench.counters["hits"] = double(state.searchResults()->rowCount());
    bench.counters["ui_longest_ms"] = longestUiMs;
    bench.counters["ui_longest_cpu_ms"] = longestUiCpuMs;
    state.setSearchText(QString());
}
BENCHMARK(BM_HolderKeystroke)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

// A student typing a whole word without pause: every keystroke starts a query that the next one cancels,
// and only the last one's hits arrive.
void BM_HolderTypedWord(benchmark::State& bench) {
    NoraviHomePageState& state = holder().state;
    const QString word = QStringLiteral("hiperpotasemia");
    UiThreadClock* clock = UiThreadClock::instance();
    double longestUiMs = 0;
    for (auto _ : bench) {
        clock->reset();
        QElapsedTimer timer;
        timer.start();
        for (qsizetype i = 1; i <= word.size(); ++i) {
            QElapsedTimer keystroke;
            keystroke.start();
            state.setSearchText(word.left(i));
            clock->account(keystroke.nsecsElapsed());
        }
        spinUntil([&] { return state.searchResultsQuery() == word; });
        bench.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        longestUiMs = std::max(longestUiMs, double(clock->longestNs()) / 1e6);
        state.setSearchText(QString());
    }
    bench.counters["ui_longest_ms"] = longestUiMs;
}
BENCHMARK(BM_HolderTypedWord)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    UiThreadClock app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
