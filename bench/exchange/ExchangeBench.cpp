// The two costs of an exchange that the student can feel: the user-interface thread's longest stretch of
// work while an 18 MiB file is sent (with the process's memory peak), and the pacing of a long reveal.

#include "ChatSink.h"
#include "ProcessMemory.h"
#include "SpinUntil.h"
#include "UiThreadClock.h"
#include "app/NoraviHomePageState.h"
#include "attachments/FileExtensions.h"

#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using noravi::NoraviHomePageState;
using noravi::bench::spinUntil;
using noravi::bench::UiThreadClock;

// Lets a caller poll for the end of a task. The flag is shared because both the caller and the
// suspended coroutine hold it, and either may finish with it first.
QCoro::Task<> markEnd(QCoro::Task<> task, std::shared_ptr<bool> ended) {
    co_await std::move(task);
    *ended = true;
}

// Gives back a state whose history is loaded and whose typing speed is already 0, so that start-up
// work does not run into a measurement.
std::unique_ptr<NoraviHomePageState> startedState(const QString& folder, int port) {
    auto state =
        std::make_unique<NoraviHomePageState>(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)), folder);
    state->start();
    spinUntil([&] { return state->historyLoaded(); });
    auto speed = std::make_shared<bool>(false);
    markEnd(state->setTypingSpeedTask(0), speed);
    spinUntil([&] { return *speed; });
    return state;
}

// Sends the same file in each iteration and keeps the worst figure of each kind over all of them.
void sendLargeFile(benchmark::State& bench) {
    QTemporaryDir folder;
    noravi::bench::ChatSink sink;
    auto state = startedState(folder.path(), sink.port());
    const QString path = QDir(folder.path()).filePath(QStringLiteral("atlas de histología.pdf"));
    {
        // Exactly the largest accepted size. The fixed seed makes the same bytes in every run, and
        // the enclosing block frees the buffer before the memory baseline is taken.
        QByteArray bytes(noravi::maxAttachmentBytes, Qt::Uninitialized);
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    UiThreadClock* clock = UiThreadClock::instance();
    double longestMs = 0;
    double peakGrowthMiB = 0;
    double peakMiB = 0;
    for (auto _ : bench) {
        state->acceptAttachment(QStringLiteral("pdf"), QFileInfo(path).fileName(), path);
        state->composerController()->setText(QStringLiteral("Explicame este atlas"));
        // The sink's count runs on across iterations, so the wait below compares it with the value
        // before this send.
        const int before = sink.received();
        const qint64 baseline = noravi::bench::residentBytes();
        noravi::bench::resetPeakResident();
        // Reset after the attachment and the text are set, which keeps their cost out of the
        // longest stretch.
        clock->reset();

        QElapsedTimer press;
        press.start();
        auto ended = std::make_shared<bool>(false);
        markEnd(state->sendMessageTask(), ended);
        // The task runs inside the call above until it first suspends. That stretch is timed by
        // hand and passed to the clock.
        clock->account(press.nsecsElapsed());
        // Until the whole request has reached the server.
        spinUntil([&] { return sink.received() > before; });
        // Read before waiting for the task's end, so work done after the request has arrived is
        // not counted. The memory peak is read after that wait and covers the whole exchange.
        longestMs = std::max(longestMs, clock->longestNs() / 1e6);
        spinUntil([&] { return *ended; });
        const qint64 peak = noravi::bench::peakResidentBytes();
        peakMiB = std::max(peakMiB, peak / 1048576.0);
        peakGrowthMiB = std::max(peakGrowthMiB, (peak - baseline) / 1048576.0);
    }
    bench.counters["longest_ui_stretch_ms"] = longestMs;
    bench.counters["peak_rss_MiB"] = peakMiB;
    bench.counters["peak_growth_MiB"] = peakGrowthMiB;
    // 18.0 is maxAttachmentBytes in MiB and must change with it. A growth of 27 MiB gives 1.5, one
    // and a half copies of the file.
    bench.counters["growth_per_file_size"] = peakGrowthMiB / 18.0;
    bench.counters["body_MiB"] = sink.lastBodyBytes() / 1048576.0;
}

// Needs no sink: the reply is handed straight to the reveal instead of coming from a server.
void revealLongReply(benchmark::State& bench) {
    QTemporaryDir folder;
    auto state = startedState(folder.path(), 9);
    auto speed = std::make_shared<bool>(false);
    // Replaces the speed of 0 that startedState set, since the pacing is what is measured here.
    markEnd(state->setTypingSpeedTask(6), speed);
    spinUntil([&] { return *speed; });
    QString reply;
    while (reply.size() < 10'000)
        reply += QStringLiteral("La **mitosis** reparte los cromosomas: $2n \\to 2n$. ");
    // The loop overshoots, so the text is cut to exactly 10,000 characters, on which the paced
    // figure below depends.
    reply.truncate(10'000);
    // 10,000 characters at four a step are 2,500 steps; at 6 ms each the ideal time is 15,000 ms.
    const double paced = 2'500 * 6.0;
    double worst = 0;
    for (auto _ : bench) {
        auto conversation = state->createConversation(QStringLiteral("Mitosis"));
        QElapsedTimer clock;
        clock.start();
        auto ended = std::make_shared<bool>(false);
        markEnd(state->typeAssistantResponse(conversation, reply), ended);
        // The reveal ends when the reply is committed; its save follows.
        spinUntil([&] { return !state->isTyping(); });
        // Taken before the wait for the save, so the save is left out of the reported time.
        const double ms = clock.nsecsElapsed() / 1e6;
        bench.SetIterationTime(ms / 1000);
        worst = std::max(worst, ms);
        // The task must be over before the next iteration, or its save would run into the next
        // timing.
        spinUntil([&] { return *ended; });
    }
    bench.counters["paced_ms"] = paced;
    bench.counters["worst_ms"] = worst;
    // A worst run of 15,300 ms gives 2 percent.
    bench.counters["worst_over_paced_pct"] = (worst / paced - 1) * 100;
}

} // namespace

BENCHMARK(sendLargeFile)->Unit(benchmark::kMillisecond)->Iterations(5);
// UseManualTime makes the benchmark report the times given to SetIterationTime instead of its own
// clock.
BENCHMARK(revealLongReply)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

int main(int argc, char** argv) {
    // Set before the application object is built, because Qt chooses its platform plugin at that
    // point.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    UiThreadClock app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
