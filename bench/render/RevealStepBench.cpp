// One reveal step at the end of a long reply, as the user-interface thread pays for it: the new text goes
// into the formatted reply (parse, changed blocks rebuilt, inline formulas from the cache), then the frame's
// polish (layout) and scene-graph sync. Rasterizing the frame is measured apart: in the application it runs
// on the render thread.

#include "LongReply.h"
#include "app/QmlEngineSetup.h"
#include "render/formula/FormulaItem.h"
#include "render/parsing/InlineRuns.h"
#include "render/parsing/ReplyBlocks.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickRenderControl>
#include <QQuickRenderTarget>
#include <QQuickWindow>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using noravi::bench::longStudyReply;

// A window showing the bottom of a formatted reply with the cursor bar, the way the conversation view keeps
// the growing reply in sight.
class RevealScene {
public:
    RevealScene() : m_window(&m_control), m_target(800, 700, QImage::Format_ARGB32_Premultiplied) {
        m_window.resize(m_target.size());
        noravi::prepareQmlEngine(&m_engine);
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\n"
                          "import Noravi.Render\n"
                          "Item {\n"
                          "    width: 800; height: 700\n"
                          "    FormattedContent {\n"
                          "        objectName: 'content'\n"
                          "        x: 72; width: 698\n"
                          "        anchors.bottom: parent.bottom\n"
                          "        showCursor: true\n"
                          "    }\n"
                          "}\n",
                          QUrl());
        m_root.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!m_root)
            qFatal("%s", qPrintable(component.errorString()));
        m_root->setParentItem(m_window.contentItem());
        m_content = m_root->findChild<QQuickItem*>(QStringLiteral("content"));
        m_window.setRenderTarget(QQuickRenderTarget::fromPaintDevice(&m_target));
    }

    struct StepTimes {
        qint64 setText = 0;
        qint64 polish = 0;
        qint64 sync = 0;
        qint64 render = 0;
    };

    StepTimes show(const QString& text, bool render) {
        StepTimes t;
        QElapsedTimer clock;
        clock.start();
        m_content->setProperty("text", text);
        t.setText = clock.nsecsElapsed();
        m_control.polishItems();
        t.polish = clock.nsecsElapsed() - t.setText;
        m_control.beginFrame();
        m_control.sync();
        t.sync = clock.nsecsElapsed() - t.setText - t.polish;
        if (render)
            m_control.render();
        m_control.endFrame();
        t.render = clock.nsecsElapsed() - t.setText - t.polish - t.sync;
        return t;
    }

    const QImage& image() const { return m_target; }

private:
    QQuickRenderControl m_control;
    QQuickWindow m_window;
    QQmlEngine m_engine;
    QImage m_target;
    std::unique_ptr<QQuickItem> m_root;
    QQuickItem* m_content = nullptr;
};

// Made in main, after the application object and before the benchmarks run.
RevealScene* g_scene = nullptr;

RevealScene& scene() {
    return *g_scene;
}

// The reveal's last 100 steps, over and over; the reply is reset outside the timing when they run out.
void revealSteps(benchmark::State& state, bool render, const QString& reply = longStudyReply()) {
    const qsizetype first = reply.size() - 400;
    RevealScene& s = scene();
    s.show(reply, true); // lays out every formula once, as the steps before these would have
    qsizetype shown = first;
    s.show(reply.first(shown), render);
    double setText = 0, polish = 0, sync = 0, raster = 0;
    for (auto _ : state) {
        if (shown >= reply.size()) {
            state.PauseTiming();
            shown = first;
            s.show(reply.first(shown), render);
            state.ResumeTiming();
        }
        shown = std::min(shown + 4, reply.size());
        const RevealScene::StepTimes t = s.show(reply.first(shown), render);
        setText += t.setText;
        polish += t.polish;
        sync += t.sync;
        raster += t.render;
    }
    const auto avgMicros = [&](double ns) {
        return benchmark::Counter(ns / 1000.0, benchmark::Counter::kAvgIterations);
    };
    state.counters["set_text_us"] = avgMicros(setText);
    state.counters["polish_us"] = avgMicros(polish);
    state.counters["sync_us"] = avgMicros(sync);
    if (render)
        state.counters["render_us"] = avgMicros(raster);
}

void BM_RevealStepAtEnd(benchmark::State& state) {
    revealSteps(state, false);
}
BENCHMARK(BM_RevealStepAtEnd)->Unit(benchmark::kMicrosecond);

void BM_RevealStepAtEndWithSoftwareRaster(benchmark::State& state) {
    revealSteps(state, true);
}
BENCHMARK(BM_RevealStepAtEndWithSoftwareRaster)->Unit(benchmark::kMicrosecond);

// A reply that is one word with no space to break at, as a broken server can send.
QString unbrokenWord(qsizetype length) {
    QString word;
    while (word.size() < length)
        word += QStringLiteral("desoxirribonucleico");
    return word.first(length);
}

void BM_RevealStepOfUnbrokenWord(benchmark::State& state) {
    revealSteps(state, false, unbrokenWord(9000));
}
BENCHMARK(BM_RevealStepOfUnbrokenWord)->Unit(benchmark::kMicrosecond);

// The same at other lengths: how a step's cost grows with what was revealed before it.
void BM_RevealStepOfUnbrokenWordByLength(benchmark::State& state) {
    revealSteps(state, false, unbrokenWord(state.range(0)));
}
BENCHMARK(BM_RevealStepOfUnbrokenWordByLength)
    ->Arg(2250)
    ->Arg(4500)
    ->Arg(18000)
    ->Unit(benchmark::kMicrosecond);

// The parsing part alone: blocks of the whole reply and the runs of every line.
void BM_ParseWholeReply(benchmark::State& state) {
    const QString reply = longStudyReply();
    for (auto _ : state) {
        const QList<noravi::ReplyBlock> blocks = noravi::parseBlocks(reply);
        qsizetype runs = 0;
        for (const noravi::ReplyBlock& b : blocks) {
            if (b.kind != noravi::ReplyBlock::Kind::Heading &&
                b.kind != noravi::ReplyBlock::Kind::DisplayFormula)
                runs += noravi::richText(b.text).size();
        }
        benchmark::DoNotOptimize(runs);
    }
}
BENCHMARK(BM_ParseWholeReply)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RevealScene revealScene;
    g_scene = &revealScene;
    benchmark::RunSpecifiedBenchmarks();
    // For a look at what was measured.
    if (const QString shot = qEnvironmentVariable("NORAVI_BENCH_SNAPSHOT"); !shot.isEmpty())
        revealScene.image().save(shot);
    benchmark::Shutdown();
    return 0;
}
