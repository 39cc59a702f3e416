// noravi-formula-render: TeX in, PNG out, one line of JSON per formula.
//
//   noravi-formula-render --size 14 --out formula.png '\frac{a}{b}'
//   noravi-formula-render --size 14 --out-dir pictures < formulas.txt    (one formula per line)
//
// Each JSON line has "ok" and then "width", "ascent", "descent" (pixels at --size) and "png", or "error"
// with the formula element's error line; with --timing also "us", the microseconds the formula took from
// TeX to the laid-out formula (nothing cached: each formula as the first time it is seen).

#include "math/Formula.h"
#include "math/FormulaPainter.h"
#include "math/FormulaRenderer.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTextStream>
#include <cmath>
#include <cstdio>

namespace {

// The settings of one run, shared by all its formulas. main() overwrites each field except
// padding, which has no option; the other defaults repeat those given to the parser.
struct Options {
    float size = 14;
    qreal dpr = 1;
    QColor color = QColor::fromRgba(0xFF282B2A);
    QColor background = Qt::transparent;
    // Margin on each side of the picture, in the same units as the size, so it grows with dpr. The
    // reported width, ascent and descent do not include it.
    qreal padding = 2;
    bool timing = false;
};

// Pictures beyond this many pixels are not written; the metrics are still reported.
constexpr qint64 maxPicturePixels = 64 * 1024 * 1024;

// Returns an empty string on success and otherwise the reason, which renderOne() reports as
// "pngError".
QString writePicture(const noravi::math::Formula& formula, const Options& options, const QString& path) {
    const QRectF bounds =
        formula.paintBounds().adjusted(-options.padding, -options.padding, options.padding, options.padding);
    // Rounding up keeps the last partly covered pixel: 30.2 units at a ratio of 2 are 60.4, so 61
    // pixels. The minimum of 1 avoids a null image, which cannot be painted on.
    const int width = std::max(1, static_cast<int>(std::ceil(bounds.width() * options.dpr)));
    const int height = std::max(1, static_cast<int>(std::ceil(bounds.height() * options.dpr)));
    // Widened before multiplying, because two int sides such as 50000 × 50000 would overflow. 8192
    // × 8192 is exactly the limit and still passes.
    if (static_cast<qint64>(width) * height > maxPicturePixels)
        return QStringLiteral("picture too large (%1×%2 pixels)").arg(width).arg(height);
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter is created, so that painting happens in formula units and is scaled
    // to the pixels.
    image.setDevicePixelRatio(options.dpr);
    // A new QImage holds uninitialised memory, so even a transparent background has to be filled
    // in.
    image.fill(options.background);
    QPainter painter(&image);
    // Moves the top left corner of the padded bounds to the picture's origin; the formula's own
    // origin lies inside the picture.
    noravi::math::paintFormula(painter, formula, -bounds.topLeft(), options.color);
    painter.end();
    if (!image.save(path, "PNG"))
        return QStringLiteral("cannot write %1").arg(path);
    return {};
}

// Returns one compact JSON object without a line break, which the caller adds. An empty path means
// metrics only.
QByteArray renderOne(const QString& tex, const Options& options, const QString& path) {
    QElapsedTimer timer;
    timer.start();
    const auto formula = noravi::math::FormulaRenderer::instance().render(tex, options.size);
    // Read at once, so that neither the JSON nor the PNG counts towards the time.
    const qint64 nanoseconds = timer.nsecsElapsed();
    QJsonObject result;
    // Microseconds with one decimal: 12345 ns becomes 123 after the first rounding and then 12.3.
    if (options.timing)
        result.insert(QStringLiteral("us"), std::round(static_cast<double>(nanoseconds) / 100) / 10);
    if (formula->isError()) {
        result.insert(QStringLiteral("ok"), false);
        result.insert(QStringLiteral("error"), formula->errorLine());
    } else {
        auto round2 = [](float value) { return std::round(static_cast<double>(value) * 100) / 100; };
        result.insert(QStringLiteral("ok"), true);
        result.insert(QStringLiteral("width"), round2(formula->width()));
        result.insert(QStringLiteral("ascent"), round2(formula->ascent()));
        result.insert(QStringLiteral("descent"), round2(formula->descent()));
        // A picture that could not be written leaves "ok" true, since the formula was laid out and
        // its metrics hold.
        if (!path.isEmpty()) {
            const QString problem = writePicture(*formula, options, path);
            if (problem.isEmpty())
                result.insert(QStringLiteral("png"), path);
            else
                result.insert(QStringLiteral("pngError"), problem);
        }
    }
    return QJsonDocument(result).toJson(QJsonDocument::Compact);
}

} // namespace

// Exits with 2 for invalid option values or a folder that cannot be created. A formula that fails
// shows only in its JSON line, and the exit code is still 0.
int main(int argc, char** argv) {
    // Has to come before the application object, which picks its platform plugin when constructed.
    // A platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("noravi-formula-render"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Renders TeX formulas (display style) to PNG and prints one JSON line per formula.\n"
                       "Without a TEX argument, reads one formula per line from standard input."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("tex"), QStringLiteral("The formula, without delimiters."));
    const QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("Font size in pixels (14)."),
                                        QStringLiteral("px"), QStringLiteral("14"));
    const QCommandLineOption outOption(
        QStringLiteral("out"), QStringLiteral("PNG file for the formula argument."), QStringLiteral("path"));
    const QCommandLineOption dirOption(
        QStringLiteral("out-dir"),
        QStringLiteral("Folder for pictures of formulas read from standard input "
                       "(0001.png, 0002.png…)."),
        QStringLiteral("dir"));
    const QCommandLineOption dprOption(QStringLiteral("dpr"), QStringLiteral("Device pixel ratio (1)."),
                                       QStringLiteral("ratio"), QStringLiteral("1"));
    const QCommandLineOption colorOption(QStringLiteral("color"), QStringLiteral("Ink colour (#282B2A)."),
                                         QStringLiteral("color"), QStringLiteral("#282B2A"));
    const QCommandLineOption backgroundOption(QStringLiteral("background"),
                                              QStringLiteral("Background colour (transparent)."),
                                              QStringLiteral("color"), QStringLiteral("transparent"));
    const QCommandLineOption timingOption(QStringLiteral("timing"),
                                          QStringLiteral("Add each formula's time to its line (\"us\")."));
    parser.addOptions(
        {sizeOption, outOption, dirOption, dprOption, colorOption, backgroundOption, timingOption});
    // Prints the help or an error and ends the program by itself on --help or an unknown option.
    parser.process(app);

    Options options;
    options.size = parser.value(sizeOption).toFloat();
    options.dpr = parser.value(dprOption).toDouble();
    options.color = QColor::fromString(parser.value(colorOption));
    options.background = QColor::fromString(parser.value(backgroundOption));
    options.timing = parser.isSet(timingOption);
    // Text that is not a number converts to 0 and is refused here. Written as !(x > 0), the test
    // also catches NaN, which x <= 0 would let through.
    if (!(options.size > 0) || !(options.dpr > 0) || !options.color.isValid() ||
        !options.background.isValid()) {
        std::fputs("noravi-formula-render: invalid --size, --dpr, --color or --background\n", stderr);
        return 2;
    }

    const QStringList positional = parser.positionalArguments();
    if (!positional.isEmpty()) {
        // Joined with spaces, so an unquoted a + b is one formula, not three. This mode ignores
        // --out-dir, just as the one below ignores --out.
        const QByteArray line = renderOne(positional.join(u' '), options, parser.value(outOption));
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
        std::fputc('\n', stdout);
        return 0;
    }

    const QString folder = parser.value(dirOption);
    // mkpath also succeeds when the folder is already there.
    if (!folder.isEmpty() && !QDir().mkpath(folder)) {
        std::fputs("noravi-formula-render: cannot create the --out-dir folder\n", stderr);
        return 2;
    }
    // As the program does once its window shows: fonts, tables and chemistry ready before the first formula.
    noravi::math::FormulaRenderer::prepareInBackground().wait();
    noravi::math::FormulaRenderer::instance().warmUp();
    QTextStream input(stdin);
    input.setEncoding(QStringConverter::Utf8);
    int index = 0;
    QString tex;
    while (input.readLineInto(&tex)) {
        ++index;
        const QString path =
            folder.isEmpty() ? QString()
                             : QDir(folder).filePath(QStringLiteral("%1.png").arg(index, 4, 10, QChar(u'0')));
        const QByteArray line = renderOne(tex, options, path);
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
        std::fputc('\n', stdout);
        // Sends each line out at once, so a program that talks to this one through pipes can wait
        // for the answer before writing its next formula.
        std::fflush(stdout);
    }
    return 0;
}
