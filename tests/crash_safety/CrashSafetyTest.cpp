// Kills the crash-safety driver with SIGKILL at random moments, over and over on one data folder, and
// checks after each kill that the history loads and holds every save the driver had reported as
// completed; then makes saves fail as on a full disk.
//
// NORAVI_CRASH_SEED=<n> replays the delays and messages of a failed run.
#include "app/NoraviHomePageState.h"
#include "crash_safety/DurabilityReport.h"
#include "crash_safety/DurableHistory.h"
#include "crash_safety/StoreFileInspection.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace noravi;
using namespace noravi::crash;

namespace {

constexpr int kills = 100;
// The history the killed runs keep, in UTF-16 units of message text: a few megabytes, so that a save
// takes long enough to be interrupted and a start stays short.
constexpr qint64 historyBound = 2'000'000;
// Bounded runs keep every conversation, so that what they store is known in advance.
const QStringList keepAll{QStringLiteral("--history-bound"), QStringLiteral("1000000000")};

QString storeFile(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("preferences.sqlite3"));
}

QStringList unreadableCopies(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("unreadable-history-*.json")}, QDir::Files);
}

QList<ReportLine> reportLines(const QByteArray& output) {
    QList<ReportLine> lines;
    // A line is written with one write(2), so only a process killed inside it could leave a piece; the
    // piece after the last line break is not a line.
    const qsizetype end = output.lastIndexOf('\n');
    for (const QByteArray& text : output.left(end + 1).split('\n'))
        if (const auto line = parseReportLine(text))
            lines.append(*line);
    return lines;
}

qint64 messageCount(const std::vector<Conversation>& conversations) {
    qint64 count = 0;
    for (const Conversation& c : conversations)
        count += c.messages.size();
    return count;
}

// The messages a bounded run held in memory at its end.
qint64 inMemory(const QList<ReportLine>& lines) {
    qint64 count = 0;
    for (const ReportLine& line : lines)
        count += line.kind == ReportLine::Kind::Memory ? line.count : 0;
    return count;
}

struct LoadedState {
    bool loaded = false;
    std::vector<Conversation> conversations;
    qint64 typingSpeed = 0;
};

// Starts the real state holder on the folder, as the program does at start, and takes what it loaded.
LoadedState loadAsTheProgramDoes(const QString& folder, bool speedStored) {
    LoadedState result;
    auto state = std::make_unique<NoraviHomePageState>(QUrl(QStringLiteral("http://127.0.0.1:9")), folder);
    state->start();
    result.loaded = QTest::qWaitFor([&] { return state->historyLoaded(); }, 30'000);
    // The settings are applied a moment after the history; the caller compares the speed.
    if (speedStored && !QTest::qWaitFor([&] { return state->typingSpeed() == 1; }, 5'000))
        qWarning("the stored typing speed was not applied");
    result.conversations = state->conversations()->snapshot();
    result.typingSpeed = state->typingSpeed();
    return result;
}

QString driverFailure(QProcess& driver) {
    return QStringLiteral("driver exit %1 (status %2): %3")
        .arg(driver.exitCode())
        .arg(int(driver.exitStatus()))
        .arg(QString::fromUtf8(driver.readAllStandardError()).right(2000));
}

// Runs the driver to the end of a bounded run and returns its report lines.
QList<ReportLine> runToEnd(const QString& folder, const QStringList& options, QString* failure) {
    QProcess driver;
    driver.start(QStringLiteral(CRASH_SAFETY_DRIVER), QStringList{folder} + options);
    if (!driver.waitForFinished(120'000) || driver.exitStatus() != QProcess::NormalExit ||
        driver.exitCode() != 0) {
        driver.kill();
        driver.waitForFinished();
        *failure = driverFailure(driver);
        return {};
    }
    return reportLines(driver.readAllStandardOutput());
}

} // namespace

class CrashSafetyTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(QFileInfo(QStringLiteral(CRASH_SAFETY_DRIVER)).isExecutable(), CRASH_SAFETY_DRIVER);
        QTemporaryDir dir;
        const StoreFileInspection probe = inspectStoreFile(storeFile(dir.path()));
        QVERIFY2(probe.ran, "the sqlite3 program is needed (scripts/install-deps installs it)");
    }

    void killedAtRandomMomentsKeepsEveryCompletedSave() {
        bool fixed = false;
        const quint32 seed = qEnvironmentVariableIntValue("NORAVI_CRASH_SEED", &fixed);
        const quint32 runSeed = fixed ? seed : QRandomGenerator::global()->generate();
        qInfo("seed %u (replay with NORAVI_CRASH_SEED=%u)", runSeed, runSeed);
        QRandomGenerator random(runSeed);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.path();

        DurableHistory durable;
        int duringStartUp = 0, duringSave = 0, savedLines = 0, deletions = 0;
        qint64 largestStore = 0, verifying = 0, inspecting = 0;
        QElapsedTimer clock;
        clock.start();
        for (int kill = 1; kill <= kills; ++kill) {
            // A third of the kills count from the start of the process, so some land while it starts and
            // reads the history; the others count from the moment it has read the history, so that on a
            // slow machine too most land among the saves.
            const bool fromStart = random.bounded(3) == 0;
            const int delay = fromStart ? random.bounded(2, 500) : random.bounded(0, 350);
            const QString where = QStringLiteral("seed %1, kill %2, %3 ms after %4")
                                      .arg(runSeed)
                                      .arg(kill)
                                      .arg(delay)
                                      .arg(fromStart ? "the start" : "the history was read");

            QProcess driver;
            driver.start(QStringLiteral(CRASH_SAFETY_DRIVER),
                         {folder, QStringLiteral("--seed"), QString::number(runSeed + quint32(kill)),
                          QStringLiteral("--history-bound"), QString::number(historyBound)});
            QVERIFY2(driver.waitForStarted(), qPrintable(where));
            QByteArray output;
            if (!fromStart)
                QVERIFY2(QTest::qWaitFor(
                             [&] {
                                 output += driver.readAllStandardOutput();
                                 return output.startsWith("loaded ") || driver.state() != QProcess::Running;
                             },
                             60'000),
                         qPrintable(where));
            QTest::qWait(delay);
            QVERIFY2(driver.state() == QProcess::Running, qPrintable(where + u' ' + driverFailure(driver)));
            driver.kill();
            QVERIFY(driver.waitForFinished());
            QCOMPARE(driver.exitStatus(), QProcess::CrashExit);
            output += driver.readAllStandardOutput();

            const QList<ReportLine> lines = reportLines(output);
            for (const ReportLine& line : lines) {
                durable.apply(line);
                savedLines += line.kind == ReportLine::Kind::Saved;
                deletions += line.kind == ReportLine::Kind::Deleted;
            }
            if (lines.isEmpty())
                ++duringStartUp;
            else if (lines.last().kind == ReportLine::Kind::Pending ||
                     lines.last().kind == ReportLine::Kind::Deleting)
                ++duringSave;
            largestStore = std::max(largestStore, QFileInfo(storeFile(folder)).size() +
                                                      QFileInfo(storeFile(folder) + "-wal").size());

            QElapsedTimer phase;
            phase.start();
            const LoadedState loaded = loadAsTheProgramDoes(folder, durable.requiresSpeed());
            verifying += phase.restart();
            QVERIFY2(loaded.loaded, qPrintable(where));
            QVERIFY2(unreadableCopies(folder).isEmpty(),
                     qPrintable(where + QStringLiteral(": the stored history could not be read")));
            const QStringList problems = durable.check(loaded.conversations);
            QVERIFY2(problems.isEmpty(),
                     qPrintable(where + QStringLiteral(": ") + problems.join(QStringLiteral("; "))));
            if (durable.requiresSpeed())
                QCOMPARE(loaded.typingSpeed, qint64(1));
            durable.adopt(loaded.conversations);

            // The sqlite3 program reads the file on its own after every third kill and the last one.
            if (kill % 3 != 0 && kill != kills)
                continue;
            const StoreFileInspection inspection = inspectStoreFile(storeFile(folder));
            inspecting += phase.elapsed();
            QVERIFY2(inspection.ran, qPrintable(where));
            QVERIFY2(
                inspection.integrity == QLatin1String("ok") && inspection.errors.isEmpty(),
                qPrintable(where + QStringLiteral(": ") + inspection.integrity + u' ' + inspection.errors));
            if (inspection.history)
                QCOMPARE(*inspection.history, QStringLiteral("text array"));
            else
                QVERIFY2(loaded.conversations.empty(), qPrintable(where));
        }
        qInfo("%d kills in %lld ms: %d during start-up (no line yet), %d with a save issued and not yet "
              "reported, %d saves and %d deletions reported; %lld messages held at the end; largest store "
              "%lld bytes; %lld ms "
              "spent loading after the kills, %lld ms in sqlite3",
              kills, clock.elapsed(), duringStartUp, duringSave, savedLines, deletions,
              qint64(durable.requiredMessages()), largestStore, verifying, inspecting);
        QVERIFY2(durable.requiredMessages() > 0, "no save ever completed before a kill");
    }

    void aFullDiskKeepsTheLastCompletedHistory() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.path();
        QString failure;

        const QList<ReportLine> first = runToEnd(
            folder, QStringList{QStringLiteral("--messages"), QStringLiteral("4")} + keepAll, &failure);
        QVERIFY2(!first.isEmpty(), qPrintable(failure));
        DurableHistory durable;
        for (const ReportLine& line : first)
            durable.apply(line);
        const LoadedState before = loadAsTheProgramDoes(folder, true);
        QVERIFY(durable.check(before.conversations).isEmpty());
        QVERIFY(!before.conversations.empty());

        // No file may grow past the store's present size: every save of a larger history fails.
        // A run cleanly ended leaves no journal behind, so the store file is all there is.
        QVERIFY(!QFileInfo::exists(storeFile(folder) + "-wal"));
        const auto fullDisk = [&](const QStringList& more) -> QStringList {
            const QString limit = QString::number(QFileInfo(storeFile(folder)).size());
            return QStringList{QStringLiteral("--messages"),        QStringLiteral("3"),
                               QStringLiteral("--min-message"),     QStringLiteral("200000"),
                               QStringLiteral("--file-size-limit"), limit} +
                   more + keepAll;
        };
        const QList<ReportLine> full =
            runToEnd(folder, fullDisk({QStringLiteral("--seed"), QStringLiteral("7")}), &failure);
        QVERIFY2(!full.isEmpty(), qPrintable(failure));
        QCOMPARE(full.last().kind, ReportLine::Kind::Done);
        // The student's messages and the replies stay in memory for the rest of the run.
        const qint64 stored = messageCount(before.conversations);
        QCOMPARE(inMemory(full), stored + 2 * 3);

        const LoadedState after = loadAsTheProgramDoes(folder, true);
        QVERIFY(after.loaded);
        QVERIFY(unreadableCopies(folder).isEmpty());
        QVERIFY2(after.conversations == before.conversations, "the failed saves changed the stored history");
        const StoreFileInspection inspection = inspectStoreFile(storeFile(folder));
        QCOMPARE(inspection.integrity, QStringLiteral("ok"));
        QCOMPARE(inspection.history.value_or(QString()), QStringLiteral("text array"));

        // Room comes back while the program runs: the next save stores the whole history, the messages
        // whose saves failed included.
        durable.adopt(after.conversations);
        const QList<ReportLine> freed =
            runToEnd(folder,
                     fullDisk({QStringLiteral("--seed"), QStringLiteral("8"), QStringLiteral("--room-after"),
                               QStringLiteral("2")}),
                     &failure);
        QVERIFY2(!freed.isEmpty(), qPrintable(failure));
        QCOMPARE(inMemory(freed), stored + 2 * 3);
        for (const ReportLine& line : freed)
            durable.apply(line);
        const LoadedState last = loadAsTheProgramDoes(folder, true);
        QCOMPARE(durable.check(last.conversations), QStringList());
        QCOMPARE(messageCount(last.conversations), stored + 2 * 3);
    }
};

QTEST_GUILESS_MAIN(CrashSafetyTest)
#include "CrashSafetyTest.moc"
