// Runs the real state holder on a data folder and keeps sending messages through it, reporting every
// completed save on standard output (see DurabilityReport.h). CrashSafetyTest kills it at random moments.
//
//   crash_safety_driver <data folder> [--seed N] [--messages N] [--history-bound UNITS]
//                       [--min-message UNITS] [--file-size-limit BYTES] [--room-after N]
//
// --file-size-limit makes every write that would grow a file past BYTES fail with EFBIG, as on a full
// disk, without needing root; --room-after lifts that limit again once N messages have been sent, as
// when the student frees some space while the program runs.
#include "app/NoraviHomePageState.h"
#include "crash_safety/ChatWorkload.h"
#include "crash_safety/DurabilityReport.h"
#include "support/LoopbackHttpServer.h"

#include <QCoroSignal>
#include <QGuiApplication>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>

using namespace noravi;

namespace {

struct Arguments {
    QString folder;
    crash::ChatWorkload::Options workload;
    qint64 fileSizeLimit = -1;
    int roomAfter = -1;
};

std::optional<Arguments> parse(const QStringList& args) {
    Arguments parsed;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (!arg.startsWith(QLatin1String("--"))) {
            parsed.folder = arg;
            continue;
        }
        if (i + 1 >= args.size())
            return std::nullopt;
        bool ok = false;
        const qint64 value = args[++i].toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        if (arg == QLatin1String("--seed"))
            parsed.workload.seed = quint32(value);
        else if (arg == QLatin1String("--messages"))
            parsed.workload.messages = int(value);
        else if (arg == QLatin1String("--history-bound"))
            parsed.workload.historyBound = value;
        else if (arg == QLatin1String("--min-message"))
            parsed.workload.minimumMessageUnits = value;
        else if (arg == QLatin1String("--file-size-limit"))
            parsed.fileSizeLimit = value;
        else if (arg == QLatin1String("--room-after"))
            parsed.roomAfter = int(value);
        else
            return std::nullopt;
    }
    if (parsed.folder.isEmpty())
        return std::nullopt;
    return parsed;
}

bool limitFileSize(rlim_t bytes) {
    // Without this the kernel ends the process with SIGXFSZ instead of failing the write.
    std::signal(SIGXFSZ, SIG_IGN);
    // The hard limit stays open, so that the soft one can be lifted again.
    const rlimit limit{bytes, RLIM_INFINITY};
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

QCoro::Task<> runToEnd(NoraviHomePageState* state, LoopbackHttpServer* server,
                       crash::ChatWorkload::Options options) {
    state->start();
    if (!state->historyLoaded()) {
        auto loaded = qCoro(state, &NoraviHomePageState::historyLoadedChanged);
        co_await std::move(loaded);
    }
    crash::ChatWorkload workload(*state, *server, options);
    auto running = workload.run();
    co_await std::move(running);
    QCoreApplication::exit(0);
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const std::optional<Arguments> args = parse(app.arguments());
    if (!args) {
        std::fputs(
            "usage: crash_safety_driver <data folder> [--seed N] [--messages N] [--history-bound UNITS] "
            "[--min-message UNITS] [--file-size-limit BYTES] [--room-after N]\n",
            stderr);
        return 2;
    }
    if (args->fileSizeLimit >= 0 && !limitFileSize(rlim_t(args->fileSizeLimit))) {
        std::perror("setrlimit");
        return 2;
    }
    crash::ChatWorkload::Options options = args->workload;
    if (args->fileSizeLimit >= 0 && args->roomAfter >= 0)
        options.beforeMessage = [roomAfter = args->roomAfter](int sent) {
            if (sent == roomAfter && !limitFileSize(RLIM_INFINITY))
                std::perror("setrlimit");
        };
    LoopbackHttpServer server;
    if (!server.isListening())
        return 3;
    auto state = std::make_unique<NoraviHomePageState>(server.baseUrl(), args->folder);
    runToEnd(state.get(), &server, options);
    const int status = app.exec();
    // Closing the window's way: then the store finishes the writes already issued and closes its file.
    state->dispose();
    state.reset();
    crash::emitReportLine(crash::doneLine());
    return status;
}
