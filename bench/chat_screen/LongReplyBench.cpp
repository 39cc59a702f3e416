// A stored reply of many thousand short lines in the real window, one size per process so that the peak
// of resident memory is that reply's: how soon opening it shows its last line, the longest stretch of
// work on the user-interface thread meanwhile, the peak memory, and the same stretch while its PDF (with
// a formula every tenth line) is drawn.
//
//   bench/bench_long_reply [lines, 20000 when not given]

#include "ProcessMemory.h"
#include "UiThreadClock.h"
#include "support/window/ProgramWindow.h"

#include <QElapsedTimer>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

using namespace noravi;
using noravi::bench::UiThreadClock;

namespace {

QString longReply(int lines) {
    QStringList text;
    text.reserve(lines);
    for (int i = 1; i <= lines; ++i)
        text.append(QStringLiteral("Línea %1: la glucosa se oxida a piruvato en el citosol.%2")
                        .arg(i)
                        .arg(i % 10 == 0 ? QStringLiteral(" $\\Delta G = -RT\\ln K$") : QString()));
    return text.join(u'\n');
}

double ms(qint64 ns) {
    return double(ns) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    UiThreadClock app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    const int lines = argc > 1 ? std::max(1, atoi(argv[1])) : 20000;

    testing::ProgramWindow w({.server = QUrl(QStringLiteral("http://127.0.0.1:9"))});
    if (!w.window())
        qFatal("The window did not load.");
    QTest::qWait(500);
    const QString reply = longReply(lines);
    ConversationPtr c = testing::addConversation(w.state(), QStringLiteral("1700000000000001"),
                                                 QStringLiteral("Glucólisis larga"));
    c->messages = {ChatMessage{QStringLiteral("Contame la glucólisis línea por línea"), true, {}, {}, {}},
                   ChatMessage{reply, false, {}, {}, {}}};
    const qint64 baseRss = bench::residentBytes();
    bench::resetPeakResident();

    // Opening: from the call to the first frame that shows the reply's last line.
    const QString lastLine = reply.mid(reply.lastIndexOf(u'\n') + 1);
    UiThreadClock* clock = UiThreadClock::instance();
    clock->reset();
    QElapsedTimer opening;
    opening.start();
    QElapsedTimer call;
    call.start();
    // The call builds the conversation's rows, the reply's blocks among them: it is a stretch of its own.
    const qint64 callCpu = UiThreadClock::threadCpuNs();
    w.state().openConversation(c->id);
    clock->account(call.nsecsElapsed(), UiThreadClock::threadCpuNs() - callCpu, "openConversation");
    bool shown = false;
    QObject::connect(w.window(), &QQuickWindow::frameSwapped, w.window(), [&] {
        if (shown)
            return;
        for (QQuickItem* line : testing::onScreen(w.findAll(QStringLiteral("replyLine"))))
            shown = shown || testing::accessibleNameOf(line) == lastLine;
    });
    QElapsedTimer waited;
    waited.start();
    while (!shown && waited.elapsed() < 60000) {
        w.window()->update();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const qint64 openNs = opening.nsecsElapsed();
    QTest::qWait(300);
    std::printf("lines %d, %.1f MB of text\n", lines, double(reply.size()) * 2 / (1024.0 * 1024.0));
    std::printf("open_to_last_line_ms %.1f%s\n", ms(openNs), shown ? "" : " (never shown)");
    std::printf("open_ui_longest_ms %.1f (cpu %.1f, %s)\n", ms(clock->longestNs()), ms(clock->longestCpuNs()),
                clock->longestWhat().constData());
    std::printf("reply_lines_built %lld\n", qlonglong(w.findAll(QStringLiteral("replyLine")).size()));
    std::printf("peak_rss_mb %.0f (before opening %.0f)\n", double(bench::peakResidentBytes()) / 1048576.0,
                double(baseRss) / 1048576.0);

    // The PDF of it, drawn while the window waits.
    QTemporaryDir dir;
    QSignalSpy ended(&w.state(), &NoraviHomePageState::exportEnded);
    clock->reset();
    QElapsedTimer exporting;
    exporting.start();
    call.restart();
    const qint64 exportCallCpu = UiThreadClock::threadCpuNs();
    w.state().exportConversation(c->id, dir.filePath(QStringLiteral("larga.pdf")), QStringLiteral("pdf"));
    clock->account(call.nsecsElapsed(), UiThreadClock::threadCpuNs() - exportCallCpu, "exportConversation");
    if (!QTest::qWaitFor([&] { return !ended.isEmpty(); }, 300000))
        std::printf("the export did not end within 5 minutes\n");
    std::printf("export_ms %.0f%s\n", double(exporting.elapsed()),
                ended.isEmpty() || !ended.first().first().toString().isEmpty() ? " (failed)" : "");
    std::printf("export_ui_longest_ms %.1f (cpu %.1f, %s)\n", ms(clock->longestNs()),
                ms(clock->longestCpuNs()), clock->longestWhat().constData());
    std::printf("peak_rss_mb_with_export %.0f\n", double(bench::peakResidentBytes()) / 1048576.0);
    return 0;
}
