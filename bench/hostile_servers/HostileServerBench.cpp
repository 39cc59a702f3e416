// Hostile assistant servers against the real window: for each one, the longest stretch of work on the
// user-interface thread from the student's Enter (or the server card's button) until the outcome is on
// screen and stored, and the peak memory the case adds. The window must never be blocked for more than
// 50 ms at a time.

#include "ProcessMemory.h"
#include "SpinUntil.h"
#include "UiThreadClock.h"
#include "exchange/BoundedReply.h"
#include "exchange/ServerStatusCheck.h"
#include "support/window/ProgramWindow.h"

#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <functional>

namespace {

using namespace noravi;
using namespace std::chrono_literals;
using noravi::bench::spinUntil;
using noravi::bench::UiThreadClock;
using noravi::testing::ProgramWindow;

// Decimal megabytes: about 47.7 MiB, the unit in which the memory growth is reported.
constexpr qint64 fiftyMegabytes = 50'000'000;

// One server behaviour and how to provoke it. The script is a function so that every iteration
// gets a fresh one.
struct HostileCase {
    const char* name;
    const char* path; // "/chat": a question sent with Enter; "/": the settings dialog's server check
    std::function<LoopbackScript()> script;
    // Short where the server stalls: a 17-byte body at one byte a second would take far longer
    // than its 1500 ms, so the limit ends the exchange. The 60 s cases are expected to end by
    // other means.
    std::chrono::milliseconds limit; // the bound on the exchange or the check
};

// These pieces wrap a filler or a short text into a one-field JSON object.
const QByteArray replyOpen = "{\"reply\":\"";
const QByteArray errorOpen = "{\"error\":\"";
const QByteArray stringClose = "\"}";

// The vector is static because main registers benchmarks that keep references to its elements. The
// path, not the prefix of the name, decides which scenario runs.
const std::vector<HostileCase>& cases() {
    static const std::vector<HostileCase> all{
        {"chat/50MB_json_reply", "/chat",
         [] { return LoopbackScript::huge(200, replyOpen, 'a', fiftyMegabytes, stringClose); }, 60s},
        {"chat/50MB_not_json", "/chat",
         [] { return LoopbackScript::huge(200, "<p>", 'a', fiftyMegabytes, "</p>"); }, 60s},
        {"chat/50MB_error_detail", "/chat",
         [] { return LoopbackScript::huge(500, errorOpen, 'e', fiftyMegabytes, stringClose); }, 60s},
        {"chat/body_past_the_bound", "/chat",
         [] { return LoopbackScript::huge(200, "<p>", 'a', maxResponseBytes, "</p>"); }, 60s},
        {"chat/one_byte_a_second", "/chat",
         [] { return LoopbackScript::trickle(200, replyOpen + "lento" + stringClose, 1s); }, 1500ms},
        {"chat/not_utf8_200", "/chat",
         [] { return LoopbackScript::json(200, replyOpen + "caf\xe9" + stringClose); }, 60s},
        {"chat/not_utf8_500", "/chat",
         [] { return LoopbackScript::json(500, errorOpen + "fall\xf3" + stringClose); }, 60s},
        {"chat/redirect", "/chat", [] { return LoopbackScript::redirect("/chat"); }, 60s},
        {"chat/reset_in_body", "/chat",
         [] {
             // The body holds 256 KiB of filler and the break is set at 128 KiB, so it falls
             // inside the JSON string.
             return LoopbackScript::partialThenReset(
                 200, replyOpen + QByteArray(256 * 1024, 'b') + stringClose, 128 * 1024);
         },
         60s},
        {"chat/never_answers", "/chat", [] { return LoopbackScript::neverAnswer(); }, 1000ms},
        {"check/redirect_loop", "/", [] { return LoopbackScript::redirect("/"); }, 4000ms},
        {"check/never_answers", "/", [] { return LoopbackScript::neverAnswer(); }, 1000ms},
        {"check/50MB_answer", "/",
         [] { return LoopbackScript::huge(200, "<p>", 'v', fiftyMegabytes, "</p>"); }, 4000ms},
    };
    return all;
}

// Keeps the event loop running for a fixed time, so that timers and frames go on, unlike a sleep.
void spinFor(std::chrono::milliseconds time) {
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

// From Enter to the outcome stored, plus the frames of the scroll that follows it.
void sendQuestion(ProgramWindow& w) {
    w.focusComposer();
    w.typeText(QStringLiteral("¿Qué es la apoptosis?"));
    // Lets the work caused by typing finish before the clock is reset, so that the measurement
    // begins with Enter.
    spinFor(100ms);
    UiThreadClock::instance()->reset();
    w.pressKey(Qt::Key_Return);
    // Two messages are the question and its outcome. This count relies on the window being new,
    // with no earlier messages in the conversation.
    spinUntil([&] {
        const ConversationPtr c = w.state().currentConversation();
        return !w.state().isBusy() && c && c->messages.size() == 2;
    });
    // The clock is still running here, so a slow frame in this time counts towards the longest
    // stretch.
    spinFor(600ms);
}

// Opens the settings dialog, shortens the check's own time limit, then measures from the click
// until shortly after the check ends.
void checkServer(ProgramWindow& w, std::chrono::milliseconds limit) {
    QMetaObject::invokeMethod(w.find(QStringLiteral("homePage")), "openSettings");
    QQuickItem* panel = nullptr;
    spinUntil([&] { return (panel = w.find(QStringLiteral("settingsPanel"))) != nullptr; });
    // The dialog makes a new check at each opening.
    auto* check = panel->findChild<ServerStatusCheck*>();
    check->setTimeLimit(limit);
    QQuickItem* button = nullptr;
    // The button is looked up until it exists, and the window then settles, so that opening the
    // dialog is not measured as part of the check.
    spinUntil([&] { return (button = w.find(QStringLiteral("serverCheckButton"))) != nullptr; });
    w.settle();
    UiThreadClock::instance()->reset();
    w.click(button);
    spinUntil([&] { return !check->checkingServer(); });
    spinFor(300ms);
}

// Runs one case in a new window per iteration and reports the worst values seen, not averages.
void runCase(benchmark::State& bench, const HostileCase& hostile) {
    double longestMs = 0;
    double longestCpuMs = 0;
    double growthMiB = 0;
    QByteArray longestWhat;
    for (auto _ : bench) {
        ProgramWindow w;
        // The script is in place before anything is sent, and the path ties it to the request that
        // the scenario makes.
        w.server().on(hostile.path, hostile.script());
        QCoro::waitFor(w.state().setTypingSpeedTask(12));
        w.state().setExchangeTimeLimits(hostile.limit, hostile.limit);
        const bool chat = qstrcmp(hostile.path, "/chat") == 0;
        // Lets the start-up work of the window pass before the baseline, which would otherwise be
        // too low and inflate the growth.
        spinFor(300ms);
        const qint64 baseline = noravi::bench::residentBytes();
        // The peak restarts here, so the memory used by earlier cases does not count in this one.
        noravi::bench::resetPeakResident();
        if (chat)
            sendQuestion(w);
        else
            checkServer(w, hostile.limit);
        const UiThreadClock* clock = UiThreadClock::instance();
        // The description is replaced only together with the longest time, so the label names the
        // very stretch that the figure reports.
        if (clock->longestNs() / 1e6 > longestMs) {
            longestMs = clock->longestNs() / 1e6;
            longestWhat = clock->longestWhat();
        }
        // Kept apart from the elapsed time: the two maxima may come from different stretches or
        // iterations. A long stall with little processor time points to waiting rather than
        // computing.
        longestCpuMs = std::max(longestCpuMs, clock->longestCpuNs() / 1e6);
        growthMiB = std::max(growthMiB, (noravi::bench::peakResidentBytes() - baseline) / 1048576.0);
    }
    bench.counters["longest_ui_stall_ms"] = longestMs;
    bench.counters["longest_ui_cpu_ms"] = longestCpuMs;
    bench.SetLabel(longestWhat.toStdString());
    bench.counters["peak_growth_MiB"] = growthMiB;
}

} // namespace

int main(int argc, char** argv) {
    // Only a default: a value already in the environment wins, so the cases can also run on a real
    // display. Both variables must be set before the application is built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    UiThreadClock app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // A mistyped option ends the run instead of being silently ignored.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The lambda's reference stays valid until the run below because it points into the static
    // vector, not at a loop copy.
    for (const HostileCase& hostile : cases())
        benchmark::RegisterBenchmark(hostile.name, [&hostile](benchmark::State& s) { runCase(s, hostile); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
