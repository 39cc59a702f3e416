/*
 * Runs KaTeX inside a QJSEngine to turn prepared TeX into MathML or an error message. The first
 * convert() has load() build the engine, evaluate the two scripts and keep a render function bound
 * to the pre-pass macros; later calls reuse it. Each render runs between arming and disarming the
 * watchdog. A failed load is remembered and returned by every convert() until unload() clears it.
 */
#include "math/oracle/KatexOracle.h"

#include "math/oracle/ScriptWatchdog.h"
#include "math/tex/PrepassMacros.h"

#include <QFile>
#include <QJSEngine>
#include <QJSValue>
#include <QLoggingCategory>

namespace noravi::math {
namespace {

// Nothing from a formula may load a URL or a file: trust stays false, so \href, \url and
// \includegraphics come out as plain text. maxExpand bounds macro expansion; maxSize bounds \rule and
// friends to a size that can still be painted.
// KaTeX adds \gdef definitions to the macros object it is given: each formula gets a fresh copy.
const char* const renderFunction = R"JS(
(function (prepass) { return function (tex) {
    try {
        return [true, katex.renderToString(tex, {
            output: "mathml", displayMode: true, throwOnError: true, strict: "ignore",
            trust: false, maxExpand: 1000, maxSize: 100, macros: Object.assign({}, prepass)
        })];
    } catch (err) {
        var isParseError = err instanceof katex.ParseError;
        var isDepth = err instanceof RangeError;
        return [false, String(err && err.message !== undefined ? err.message : err), isParseError, isDepth];
    }
}; })
)JS";

const QString parsePrefix = QStringLiteral("KaTeX parse error: ");

// Holds the filter that was active before load() installed its own, so that other categories still
// reach it; null outside that time.
QLoggingCategory::CategoryFilter s_previousFilter = nullptr;

// KaTeX's minified code makes the QML compiler warn about hoisted variables; those lines only confuse.
void quietCompilerFilter(QLoggingCategory* category) {
    if (qstrcmp(category->categoryName(), "qt.qml.compiler") == 0) {
        category->setEnabled(QtWarningMsg, false);
        category->setEnabled(QtInfoMsg, false);
        category->setEnabled(QtDebugMsg, false);
        return;
    }
    if (s_previousFilter)
        s_previousFilter(category);
}

// A file that cannot be opened gives an empty string, which load() reports as a missing resource.
QString readResource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

KatexOracle::KatexOracle() = default;

KatexOracle::~KatexOracle() {
    unload();
}

// The order matters: the render function is a value of the engine and the watchdog was given a
// pointer to it, so both go before the engine does.
void KatexOracle::unload() {
    m_render.reset();
    m_watchdog.reset();
    m_engine.reset();
    m_loadError.clear();
}

void KatexOracle::load() {
    if (m_engine)
        return;
    m_engine = std::make_unique<QJSEngine>();
    m_watchdog = std::make_unique<ScriptWatchdog>(m_engine.get());

    s_previousFilter = QLoggingCategory::installFilter(quietCompilerFilter);
    // Defines the global name that browser scripts expect, so it has to run before either script.
    m_engine->evaluate(QStringLiteral("var self = this;"));
    // mhchem adds its macros to the katex object, so KaTeX must come first and a failure ends the
    // loop. Leaving by break, not return, lets the logging filter below be put back in that case
    // too.
    for (const auto& [path, name] : {std::pair{":/noravi/oracle/katex.js", "katex.js"},
                                     std::pair{":/noravi/oracle/mhchem.js", "mhchem.js"}}) {
        const QString source = readResource(QString::fromLatin1(path));
        const QJSValue result = m_engine->evaluate(source, QString::fromLatin1(name));
        if (source.isEmpty() || result.isError()) {
            m_loadError = QStringLiteral("KaTeX could not be loaded (%1: %2)")
                              .arg(QString::fromLatin1(name),
                                   source.isEmpty() ? QStringLiteral("missing resource") : result.toString());
            break;
        }
    }
    QLoggingCategory::installFilter(s_previousFilter);
    s_previousFilter = nullptr;

    if (m_loadError.isEmpty()) {
        QJSValue macros = m_engine->newObject();
        for (const tex::TexMacro& macro : tex::prepassMacros())
            macros.setProperty(QString::fromUtf16(macro.name), QString::fromUtf16(macro.expansion));
        const QJSValue factory = m_engine->evaluate(QString::fromLatin1(renderFunction));
        // If the factory did not evaluate to a function, its error value is kept in its place, so
        // that the message below can quote it.
        m_render = std::make_unique<QJSValue>(factory.isCallable() ? factory.call({macros}) : factory);
        if (!m_render->isCallable())
            m_loadError = QStringLiteral("KaTeX could not be loaded (%1)").arg(m_render->toString());
    }
}

TexConversion KatexOracle::convert(const QString& preparedTex) {
    load();
    if (!m_loadError.isEmpty())
        return {false, m_loadError};

    m_watchdog->arm(m_timeLimit);
    const QJSValue result = m_render->call({QJSValue(preparedTex)});
    const bool timedOut = m_watchdog->disarm();

    // Tested before the result, so that a timeout is reported as one and not as whatever the
    // interrupted call returned.
    if (timedOut)
        return {false,
                QStringLiteral("Formula took too long to parse (more than %1 ms)").arg(m_timeLimit.count())};
    // The script catches its own exceptions and answers with an array, so anything else comes from
    // outside its try block.
    if (result.isError() || !result.isArray())
        return {false, result.toString()};
    const bool ok = result.property(0).toBool();
    QString text = result.property(1).toString();
    if (ok) {
        // The TeX annotation repeats the source: drop it before anyone parses the markup.
        const qsizetype start = text.indexOf(QLatin1String("<annotation"));
        // The closing tag is 13 characters long. With start 40 and end 60, 60 + 13 - 40 = 33
        // characters go, the closing tag included.
        const qsizetype end = text.indexOf(QLatin1String("</annotation>"), start);
        if (start >= 0 && end > start)
            text.remove(start, end + 13 - start);
        return {true, std::move(text)};
    }
    // Exhausting the call stack raises a RangeError. It is not a ParseError either, so this test
    // must precede the next one.
    if (result.property(3).toBool())
        return {false, QStringLiteral("Formula nested too deeply (%1)").arg(text)};
    if (!result.property(2).toBool())
        return {false, std::move(text), true};
    if (text.startsWith(parsePrefix))
        text.remove(0, parsePrefix.size());
    return {false, std::move(text)};
}

} // namespace noravi::math
