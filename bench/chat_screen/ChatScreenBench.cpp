// The chat screen of the real window with long conversations: how soon a stored conversation of 500
// messages shows its last message, what the process holds meanwhile, and how long each frame takes while
// a 10,000-character reply with formulas is revealed and followed by the scroll.

#include "LongReply.h"
#include "ProcessMemory.h"
#include "StoredConversation.h"
#include "support/window/ProgramWindow.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>

namespace {

using namespace noravi;

// The program's window, with every frame it draws counted and timed.
class ChatScreen {
public:
    ChatScreen() : m_window({.server = QUrl(QStringLiteral("http://127.0.0.1:9"))}) {
        if (!m_window.window())
            qFatal("The window did not load.");
        QObject::connect(window(), &QQuickWindow::frameSwapped, window(), [this] {
            ++m_frames;
            m_frameTimes.append(m_clock.nsecsElapsed());
        });
        m_clock.start();
        waitForFrame();
    }

    NoraviHomePageState& state() { return m_window.state(); }
    QQuickWindow* window() const { return m_window.window(); }
    QQuickItem* find(const QString& name) const { return m_window.find(name); }
    int count(const QString& name) const { return int(m_window.findAll(name).size()); }

    // Adds a stored conversation to the history and gives back its id.
    QString store(QList<ChatMessage> messages) {
        auto c = std::make_shared<Conversation>();
        c->id = QString::number(1700000000000000 + m_stored++);
        c->title = QStringLiteral("Repaso");
        c->createdAt = Timestamp::now();
        c->updatedAt = c->createdAt;
        c->messages = std::move(messages);
        state().conversations()->prepend(c);
        return c->id;
    }

    void waitForFrame() {
        const int seen = m_frames;
        window()->update();
        // A figure taken after a wait that ran out would be the timeout's, not the screen's.
        if (!QTest::qWaitFor([&] { return m_frames > seen; }, 10000))
            qFatal("no frame came within 10 s");
    }
    int frames() const { return m_frames; }
    QList<qint64> frameTimes() const { return m_frameTimes; }
    void clearFrameTimes() { m_frameTimes.clear(); }
    qint64 now() const { return m_clock.nsecsElapsed(); }

    // Whether the row of the last message is entirely inside the conversation view.
    bool showsLastMessage() const {
        QQuickItem* view = find(QStringLiteral("conversationView"));
        if (!view || !view->property("atYEnd").toBool())
            return false;
        const QString last = m_window.state().messages().constLast().text;
        QQuickItem* content = view->property("contentItem").value<QQuickItem*>();
        const auto rows = content->childItems();
        for (QQuickItem* row : rows) {
            if (!row->isVisible() || row->property("text").toString() != last)
                continue;
            const QRectF inView = row->mapRectToItem(view, QRectF(0, 0, row->width(), row->height()));
            return inView.top() >= 0 && inView.bottom() <= view->height();
        }
        return false;
    }

private:
    testing::ProgramWindow m_window;
    QElapsedTimer m_clock;
    QList<qint64> m_frameTimes;
    int m_frames = 0;
    int m_stored = 0;
};

qint64 threadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

double megabytes(qint64 bytes) {
    return double(bytes) / (1024.0 * 1024.0);
}

ChatScreen* g_screen = nullptr;

// From the click that opens a stored conversation of 500 messages until the first frame that shows its
// last message. Every iteration opens a conversation with formulas of its own, so none is cached.
void BM_OpenConversationOf500(benchmark::State& state) {
    ChatScreen& s = *g_screen;
    int seed = 1;
    int notAtEnd = 0;
    int rowsBuilt = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.state().newConversation();
        s.waitForFrame();
        const QString id = s.store(bench::storedStudyConversation(500, seed++));
        state.ResumeTiming();

        const int seen = s.frames();
        const qint64 start = s.now();
        s.state().openConversation(id);
        if (!QTest::qWaitFor([&] { return s.frames() > seen; }, 10000))
            qFatal("the opened conversation drew no frame within 10 s");
        const qint64 elapsed = s.frameTimes().constLast() - start;
        state.SetIterationTime(double(elapsed) / 1e9);

        state.PauseTiming();
        if (!s.showsLastMessage())
            ++notAtEnd;
        rowsBuilt =
            s.count(QStringLiteral("userMessageRow")) + s.count(QStringLiteral("assistantMessageRow"));
        state.ResumeTiming();
    }
    state.counters["first_frames_not_at_end"] = notAtEnd;
    state.counters["rows_built"] = rowsBuilt;
    state.counters["peak_rss_mb"] = megabytes(bench::peakResidentBytes());
    state.counters["rss_mb"] = megabytes(bench::residentBytes());
}
BENCHMARK(BM_OpenConversationOf500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// The whole conversation of 500 messages scrolled from its end to its top, one screen per frame: the cost
// of a frame that brings in new rows, and the memory after every row has been built once.
void BM_ScrollThroughConversationOf500(benchmark::State& state) {
    ChatScreen& s = *g_screen;
    s.state().newConversation();
    s.waitForFrame();
    s.state().openConversation(s.store(bench::storedStudyConversation(500, 900)));
    s.waitForFrame();
    QQuickItem* view = s.find(QStringLiteral("conversationView"));
    QList<qint64> frames;
    QList<qint64> framesCpu;
    for (auto _ : state) {
        state.PauseTiming();
        QMetaObject::invokeMethod(view, "positionViewAtEnd");
        s.waitForFrame();
        // The student scrolls away from the end: the view stops following it, as a drag or the wheel makes
        // it do.
        view->setProperty("followingEnd", false);
        state.ResumeTiming();
        while (!view->property("atYBeginning").toBool()) {
            const qint64 start = s.now();
            const qint64 startCpu = threadCpuNs();
            view->setProperty("contentY", view->property("contentY").toReal() - view->height());
            s.waitForFrame();
            frames.append(s.frameTimes().constLast() - start);
            framesCpu.append(threadCpuNs() - startCpu);
        }
    }
    std::sort(frames.begin(), frames.end());
    std::sort(framesCpu.begin(), framesCpu.end());
    state.counters["frames"] = frames.size();
    state.counters["frame_p50_ms"] = frames.isEmpty() ? 0 : frames[frames.size() / 2] / 1e6;
    state.counters["frame_p95_ms"] = frames.isEmpty() ? 0 : frames[frames.size() * 95 / 100] / 1e6;
    state.counters["frame_max_ms"] = frames.isEmpty() ? 0 : frames.constLast() / 1e6;
    // This thread's processor time for the same frames: the steadier figure when the machine is loaded.
    state.counters["frame_cpu_p50_ms"] = framesCpu.isEmpty() ? 0 : framesCpu[framesCpu.size() / 2] / 1e6;
    state.counters["frame_cpu_p95_ms"] =
        framesCpu.isEmpty() ? 0 : framesCpu[framesCpu.size() * 95 / 100] / 1e6;
    state.counters["frame_cpu_max_ms"] = framesCpu.isEmpty() ? 0 : framesCpu.constLast() / 1e6;
    state.counters["peak_rss_mb"] = megabytes(bench::peakResidentBytes());
    state.counters["rss_mb"] = megabytes(bench::residentBytes());
}
BENCHMARK(BM_ScrollThroughConversationOf500)->Unit(benchmark::kMillisecond)->Iterations(1);

// A 10,000-character reply with 40 formulas revealed at the end of a conversation, with no pause between
// steps: how long frames take while the reply grows and the view follows it.
void BM_RevealLongReply(benchmark::State& state) {
    ChatScreen& s = *g_screen;
    QCoro::waitFor(s.state().setTypingSpeedTask(0));
    const QString reply = bench::longStudyReply(10000);
    QList<qint64> intervals;
    // From the commit (the message is recorded, the reveal's text cleared) to the next frame on screen: wall
    // clock and this thread's processor time, since the software scene graph draws on this thread.
    QList<qint64> commitWall;
    QList<qint64> commitCpu;
    qint64 committedAt = -1;
    qint64 committedCpu = 0;
    const QMetaObject::Connection onCommit =
        QObject::connect(&s.state(), &NoraviHomePageState::typingTextChanged, [&] {
            if (!s.state().isTyping() || !s.state().typingText().isEmpty())
                return;
            committedAt = s.now();
            committedCpu = threadCpuNs();
        });
    const QMetaObject::Connection onFrame = QObject::connect(s.window(), &QQuickWindow::frameSwapped, [&] {
        if (committedAt < 0)
            return;
        commitWall.append(s.now() - committedAt);
        commitCpu.append(threadCpuNs() - committedCpu);
        committedAt = -1;
    });
    int steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.state().newConversation();
        s.waitForFrame();
        const QString id = s.store(bench::storedStudyConversation(20, 2000 + steps));
        s.state().openConversation(id);
        s.waitForFrame();
        ConversationPtr conversation = s.state().currentConversation();
        s.clearFrameTimes();
        state.ResumeTiming();
        QCoro::waitFor(s.state().typeAssistantResponse(conversation, reply));
        state.PauseTiming();
        const QList<qint64> times = s.frameTimes();
        for (qsizetype i = 1; i < times.size(); ++i)
            intervals.append(times[i] - times[i - 1]);
        steps += int((reply.size() + 3) / 4);
        state.ResumeTiming();
    }
    QObject::disconnect(onCommit);
    QObject::disconnect(onFrame);
    std::sort(commitWall.begin(), commitWall.end());
    std::sort(commitCpu.begin(), commitCpu.end());
    state.counters["commit_frame_max_ms"] = commitWall.isEmpty() ? 0 : commitWall.constLast() / 1e6;
    state.counters["commit_frame_cpu_max_ms"] = commitCpu.isEmpty() ? 0 : commitCpu.constLast() / 1e6;
    std::sort(intervals.begin(), intervals.end());
    state.counters["reveal_steps"] = benchmark::Counter(steps, benchmark::Counter::kAvgIterations);
    state.counters["frames"] = benchmark::Counter(intervals.size(), benchmark::Counter::kAvgIterations);
    state.counters["frame_p50_ms"] = intervals.isEmpty() ? 0 : intervals[intervals.size() / 2] / 1e6;
    state.counters["frame_p95_ms"] = intervals.isEmpty() ? 0 : intervals[intervals.size() * 95 / 100] / 1e6;
    state.counters["frame_max_ms"] = intervals.isEmpty() ? 0 : intervals.constLast() / 1e6;
}
BENCHMARK(BM_RevealLongReply)->Unit(benchmark::kMillisecond)->Iterations(2);

// A student's message whose picture is 8,000 × 8,000 pixels: the first frame must not wait for the
// picture, which is decoded on the image loader's thread at the preview's size.
void BM_OpenConversationWithLargePicture(benchmark::State& state) {
    ChatScreen& s = *g_screen;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("corte-histologico.jpg"));
    // Made by another process, so that this one never holds the picture whole.
    if (QProcess::execute(QStringLiteral("convert"), {QStringLiteral("-size"), QStringLiteral("8000x8000"),
                                                      QStringLiteral("gradient:#2B7A6A-#F2C14E"), path}) != 0)
        qFatal("Could not write the picture with ImageMagick's convert.");
    bench::resetPeakResident();
    qint64 untilReady = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.state().newConversation();
        s.waitForFrame();
        ChatMessage message;
        message.text = QStringLiteral("¿Qué tejido es este?");
        message.isUser = true;
        message.attachmentName = QStringLiteral("corte-histologico.jpg");
        message.attachmentPath = path;
        message.attachmentExtension = QStringLiteral("jpg");
        const QString id = s.store({message});
        state.ResumeTiming();

        const int seen = s.frames();
        const qint64 start = s.now();
        s.state().openConversation(id);
        if (!QTest::qWaitFor([&] { return s.frames() > seen; }, 10000))
            qFatal("the opened conversation drew no frame within 10 s");
        state.SetIterationTime(double(s.frameTimes().constLast() - start) / 1e9);

        state.PauseTiming();
        QQuickItem* preview = nullptr;
        if (!QTest::qWaitFor([&] {
                preview = s.find(QStringLiteral("attachmentImagePreview"));
                return preview && preview->property("status").toInt() == 1;
            }))
            qFatal("the picture's preview did not load");
        untilReady += s.now() - start;
        state.counters["decoded_width"] = preview ? preview->property("implicitWidth").toReal() : 0;
        state.counters["decoded_height"] = preview ? preview->property("implicitHeight").toReal() : 0;
        // Another picture size next time: nothing comes from the pixmap cache.
        QFile::remove(path);
        QImage(1, 1, QImage::Format_RGB32).save(path, "JPG");
        state.ResumeTiming();
    }
    state.counters["until_preview_ready_ms"] =
        benchmark::Counter(double(untilReady) / 1e6, benchmark::Counter::kAvgIterations);
    state.counters["peak_rss_mb"] = megabytes(bench::peakResidentBytes());
}
BENCHMARK(BM_OpenConversationWithLargePicture)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

// Stopping a request the server has not answered: from the click on "Detener" until the composer sends
// again (busy flags down, the button back to "Enviar mensaje"), and the frames drawn in between (the goal
// is none: the next frame already shows the composer free). Its own window, on a loopback server that
// never answers.
void BM_StopWhileWaiting(benchmark::State& state) {
    testing::ProgramWindow w;
    if (!w.window())
        qFatal("The window did not load.");
    int frames = 0;
    QObject::connect(w.window(), &QQuickWindow::frameSwapped, w.window(), [&] { ++frames; });
    QElapsedTimer clock;
    QList<qint64> freeNs;
    QList<qint64> cpuNs;
    int framesBeforeFree = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.server().on("/chat", LoopbackScript::neverAnswer());
        w.state().composerController()->setText(QStringLiteral("Pregunta %1").arg(++round));
        w.state().sendMessage();
        if (!QTest::qWaitFor([&] { return w.state().isSending() && w.server().requestCount() >= round; },
                             10000))
            qFatal("the question was not sent");
        QQuickItem* button = w.find(QStringLiteral("sendButton"));
        testing::waitForFrame(w.window());
        const QPoint at = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
        state.ResumeTiming();

        const int seen = frames;
        clock.start();
        const qint64 cpuStart = threadCpuNs();
        QTest::mouseClick(w.window(), Qt::LeftButton, {}, at);
        const bool freed =
            !w.state().isBusy() && testing::accessibleNameOf(button) == QStringLiteral("Enviar mensaje");
        if (!freed && !QTest::qWaitFor(
                          [&] {
                              return !w.state().isBusy() &&
                                     testing::accessibleNameOf(button) == QStringLiteral("Enviar mensaje");
                          },
                          10000))
            qFatal("the stop did not free the composer");
        freeNs.append(clock.nsecsElapsed());
        cpuNs.append(threadCpuNs() - cpuStart);
        framesBeforeFree = std::max(framesBeforeFree, frames - seen);

        state.PauseTiming();
        testing::waitForFrame(w.window());
        state.ResumeTiming();
    }
    std::sort(freeNs.begin(), freeNs.end());
    std::sort(cpuNs.begin(), cpuNs.end());
    state.counters["free_p50_ms"] = freeNs.isEmpty() ? 0 : freeNs[freeNs.size() / 2] / 1e6;
    state.counters["free_max_ms"] = freeNs.isEmpty() ? 0 : freeNs.constLast() / 1e6;
    state.counters["free_cpu_max_ms"] = cpuNs.isEmpty() ? 0 : cpuNs.constLast() / 1e6;
    state.counters["frames_before_free_max"] = framesBeforeFree;
}
BENCHMARK(BM_StopWhileWaiting)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    {
        ChatScreen screen;
        g_screen = &screen;
        benchmark::RunSpecifiedBenchmarks();
        if (const QString shot = qEnvironmentVariable("NORAVI_BENCH_SNAPSHOT"); !shot.isEmpty())
            screen.window()->grabWindow().save(shot);
        g_screen = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
