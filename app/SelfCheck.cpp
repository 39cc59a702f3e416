/*
 * Exercises the program without a user: loads the window, waits for a frame, then paints a formula
 * into an off-screen image and counts the marked pixels. The first step that fails prints a FAIL
 * line and gives 1, so later steps can rely on earlier ones. Waiting uses a local event loop,
 * which is why main can call this in place of its own.
 */
#include "app/SelfCheck.h"

#include "app/NoraviIAApp.h"
#include "math/FormulaPainter.h"
#include "math/FormulaRenderer.h"

#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTextStream>
#include <QTimer>

namespace noravi {

namespace {

// A guard against a window that never draws, not a speed goal: a loaded machine takes seconds.
constexpr int kFirstFrameGuardMs = 60'000;

QQuickWindow* windowOf(const NoraviIAApp& app) {
    const auto roots = app.engine()->rootObjects();
    for (QObject* root : roots) {
        if (auto* window = qobject_cast<QQuickWindow*>(root))
            return window;
    }
    return nullptr;
}

// Blocks until a frame is swapped or the guard timer fires; `drawn` stays false in the second
// case.
bool waitForFirstFrame(QQuickWindow* window) {
    QEventLoop loop;
    bool drawn = false;
    // The signal can come from the render thread. With the loop as context object the lambda runs
    // on this thread, and the connection ends with the loop, before the captured locals go away.
    QObject::connect(window, &QQuickWindow::frameSwapped, &loop, [&] {
        drawn = true;
        loop.quit();
    });
    QTimer::singleShot(kFirstFrameGuardMs, &loop, &QEventLoop::quit);
    loop.exec();
    return drawn;
}

// Any alpha above zero counts, so a faint anti-aliased edge weighs as much as a solid pixel. The
// cast needs a 32-bit image format.
int inkedPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(line[x]) > 0 ? 1 : 0;
    }
    return count;
}

} // namespace

bool selfCheckRequested(const QStringList& arguments) {
    return arguments.mid(1).contains(QStringLiteral("--self-check"));
}

int runSelfCheck(NoraviIAApp& app, QTextStream& out) {
    if (!app.show()) {
        out << "self-check: FAIL the window's QML did not load\n";
        return 1;
    }
    QQuickWindow* window = windowOf(app);
    if (!window || !waitForFirstFrame(window)) {
        out << "self-check: FAIL the window drew no frame\n";
        return 1;
    }
    out << "self-check: window " << window->width() << "x" << window->height() << " drawn\n";

    const QString tex = QStringLiteral("x = \\frac{-b \\pm \\sqrt{b^2 - 4ac}}{2a}");
    const auto formula = math::FormulaRenderer::instance().render(tex, 32);
    if (!formula || formula->isError()) {
        out << "self-check: FAIL formula: " << (formula ? formula->errorLine() : QStringLiteral("none"))
            << "\n";
        return 1;
    }
    const QRectF bounds = formula->paintBounds();
    // Rounded size plus a one-pixel margin per side: bounds of 40.3 x 20.6 give 42 x 23.
    QImage image(bounds.size().toSize() + QSize(2, 2), QImage::Format_ARGB32_Premultiplied);
    // A new QImage is uninitialised; without the fill, leftover bytes would count as ink.
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        // Moves the bounds' corner to (1, 1): a top-left of (0, -24) puts the origin at (1, 25).
        math::paintFormula(painter, *formula, QPointF(1, 1) - bounds.topLeft(), Qt::black);
    }
    const int ink = inkedPixels(image);
    if (ink == 0) {
        out << "self-check: FAIL the formula painted nothing\n";
        return 1;
    }
    out << "self-check: formula " << image.width() << "x" << image.height() << " px, " << ink
        << " inked pixels\n";
    out << "self-check: OK\n";
    return 0;
}

} // namespace noravi
