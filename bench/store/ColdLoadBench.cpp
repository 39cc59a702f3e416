// Loading the stored 2,000 × 50 history in a fresh process whose file pages were just evicted from the
// page cache, beside the floor: the same number of bytes read cold from a plain file into fresh memory.
// Each measurement runs in a child process of its own; the parent prints min / median / max.
//
//   bench_history_cold [runs]
//   bench_history_cold --child read|mmap|store|stream|load|tree <file>   one measurement
//   bench_history_cold --write <file>                        a store holding that history
#include "HistoryFixture.h"
#include "ProcessMemory.h"
#include "store/ChatJsonWriter.h"
#include "store/ConversationListModel.h"
#include "store/HistoryCodec.h"
#include "store/HistoryService.h"
#include "store/HistoryStreamDecoder.h"
#include "store/PreferenceStore.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace noravi;

namespace {

// Drops the file's pages from the page cache, so the next read goes to the disk (through the host's
// cache on a virtual machine).
bool evict(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fdatasync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    ::close(fd);
    return ok;
}

double cpuMillis() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Floor: read() into a fresh buffer, so every page costs a cold read and a fault on the buffer.
std::size_t readPlainFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    struct stat info {};
    ::fstat(fd, &info);
    const std::size_t size = std::size_t(info.st_size);
    char* buffer = static_cast<char*>(std::malloc(size));
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, buffer + done, size - done);
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    ::close(fd);
    std::size_t sum = 0;
    for (std::size_t i = 0; i < done; i += 4096)
        sum += std::size_t(buffer[i]);
    std::free(buffer);
    return sum + done;
}

// The other floor: the file mapped and every page touched once (cold page faults, no copy).
std::size_t touchMappedFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    struct stat info {};
    ::fstat(fd, &info);
    const std::size_t size = std::size_t(info.st_size);
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    std::size_t sum = 0;
    const auto* bytes = static_cast<const unsigned char*>(map);
    for (std::size_t i = 0; i < size; i += 4096)
        sum += bytes[i];
    ::munmap(map, size);
    return sum + size;
}

int runChild(const QString& mode, const QString& path) {
    evict(path);
    evict(path + QStringLiteral("-wal"));
    const qint64 baseline = bench::residentBytes();
    bench::resetPeakResident();
    const double cpuStart = cpuMillis();
    QElapsedTimer wall;
    wall.start();
    std::size_t check = 0;
    qint64 retained = 0;
    // Kept past the measurement: their destruction is not part of the load.
    std::optional<PreferenceStore> store;
    std::optional<DecodedHistory> decoded;
    Lifetime lifetime(true);
    ConversationListModel conversations;
    std::optional<HistoryService> service;
    if (mode == QLatin1String("read")) {
        check = readPlainFile(path);
    } else if (mode == QLatin1String("mmap")) {
        check = touchMappedFile(path);
    } else if (mode == QLatin1String("load")) {
        // As the program loads it: decoded while it is read, sorted, handed to the list.
        service.emplace(QFileInfo(path).absolutePath(), &conversations, lifetime.guard());
        QCoro::waitFor(service->load());
        if (conversations.isEmpty())
            return 2;
        check = std::size_t(conversations.count());
        retained = bench::residentBytes() - baseline;
    } else if (mode == QLatin1String("stream")) {
        // The same decoding while the value is read, without the list.
        store.emplace(path);
        QCoro::waitFor(store->ready());
        auto decoder = std::make_shared<HistoryStreamDecoder>();
        QCoro::waitFor(store->readText(HistoryService::historyKey, decoder));
        auto records = decoder->finish();
        if (!records)
            return 2;
        decoded.emplace();
        decoded->conversations = std::move(*records);
        sortLatestFirst(decoded->conversations);
        check = decoded->conversations.size();
        retained = bench::residentBytes() - baseline;
    } else {
        store.emplace(path);
        QCoro::waitFor(store->ready());
        const auto text = store->getText(HistoryService::historyKey);
        if (!text)
            return 2;
        check = (*text)->size();
        if (mode == QLatin1String("tree")) {
            // How every history was decoded before the direct reader, the text read whole first.
            decoded = readHistoryThroughTree(**text, true);
            sortLatestFirst(decoded->conversations);
            check += decoded->conversations.size();
            retained = bench::residentBytes() - baseline;
        }
    }
    const double ms = double(wall.nsecsElapsed()) / 1e6;
    const double cpu = cpuMillis() - cpuStart;
    const qint64 peak = bench::peakResidentBytes() - baseline;
    std::printf("%.2f %.2f %.1f %.1f %zu\n", ms, cpu, double(peak) / 1048576.0, double(retained) / 1048576.0,
                check);
    return 0;
}

struct Figures {
    std::vector<double> wall, cpu, peak, retained;
};

void report(const char* what, Figures f, double valueMiB) {
    const auto stats = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return std::make_tuple(v.front(), v[v.size() / 2], v.back());
    };
    const auto [wmin, wmed, wmax] = stats(f.wall);
    const auto [cmin, cmed, cmax] = stats(f.cpu);
    const auto [pmin, pmed, pmax] = stats(f.peak);
    const auto [rmin, rmed, rmax] = stats(f.retained);
    std::printf("%-38s wall %7.1f / %7.1f / %7.1f ms   cpu %7.1f ms   peak +%6.1f MiB (%.2f × value)   "
                "after +%6.1f MiB\n",
                what, wmin, wmed, wmax, cmed, pmax, pmax / valueMiB, rmed);
    (void)cmin, (void)cmax, (void)pmin, (void)pmed, (void)rmin, (void)rmax;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--child"))
        return runChild(args[2], args[3]);

    if (args.size() == 3 && args[1] == QLatin1String("--write")) {
        PreferenceStore store(args[2]);
        QCoro::waitFor(store.ready());
        const std::string value = encodeHistory(bench::makeHistory(2000, 50));
        return QCoro::waitFor(store.setTextProducedBy(HistoryService::historyKey, [&value] { return value; }))
                   ? 0
                   : 1;
    }
    const int runs = args.size() > 1 ? std::max(1, args[1].toInt()) : 7;
    // Beside the program, not in /tmp: a memory file system would have no page cache to drop.
    QTemporaryDir dir(app.applicationDirPath() + QStringLiteral("/history-cold-XXXXXX"));
    const QString storePath = dir.filePath(QStringLiteral("preferences.sqlite3"));
    const QString plainPath = dir.filePath(QStringLiteral("history.json"));
    const std::string value = encodeHistory(bench::makeHistory(2000, 50));
    {
        PreferenceStore store(storePath);
        QCoro::waitFor(store.ready());
        QCoro::waitFor(store.setTextProducedBy(HistoryService::historyKey, [&value] { return value; }));
    }
    {
        QFile plain(plainPath);
        if (!plain.open(QIODevice::WriteOnly) ||
            plain.write(value.data(), qint64(value.size())) != qint64(value.size()))
            return 1;
    }
    const double valueMiB = double(value.size()) / 1048576.0;
    std::printf("value %.1f MB (%.1f MiB), store file %.1f MB, %d runs each (min / median / max)\n",
                double(value.size()) / 1e6, valueMiB, double(QFile(storePath).size()) / 1e6, runs);

    const std::vector<std::pair<const char*, QString>> modes = {
        {"floor: read() into fresh memory", QStringLiteral("read")},
        {"floor: mmap, touch every page", QStringLiteral("mmap")},
        {"store: open and read the value", QStringLiteral("store")},
        {"store: read, decode and sort", QStringLiteral("stream")},
        {"the load, into the conversation list", QStringLiteral("load")},
        {"the same through the document tree", QStringLiteral("tree")},
    };
    std::vector<Figures> figures(modes.size());
    for (int run = 0; run < runs; ++run) {
        for (std::size_t m = 0; m < modes.size(); ++m) {
            const QString path =
                modes[m].second == QLatin1String("read") || modes[m].second == QLatin1String("mmap")
                    ? plainPath
                    : storePath;
            QProcess child;
            child.start(app.applicationFilePath(), {QStringLiteral("--child"), modes[m].second, path});
            if (!child.waitForFinished(60000) || child.exitCode() != 0) {
                std::fprintf(stderr, "child %s failed\n", modes[m].first);
                return 1;
            }
            double wall = 0, cpu = 0, peak = 0, retained = 0;
            std::sscanf(child.readAllStandardOutput().constData(), "%lf %lf %lf %lf", &wall, &cpu, &peak,
                        &retained);
            figures[m].wall.push_back(wall);
            figures[m].cpu.push_back(cpu);
            figures[m].peak.push_back(peak);
            figures[m].retained.push_back(retained);
        }
    }
    for (std::size_t m = 0; m < modes.size(); ++m)
        report(modes[m].first, figures[m], valueMiB);
    return 0;
}
