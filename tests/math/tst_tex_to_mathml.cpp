// TeX → MathML through KaTeX in the QJSEngine: results, KaTeX's error messages, and hostile input.
#include "math/TexToMathml.h"
#include "math/oracle/KatexOracle.h"

#include <QTest>

using namespace noravi::math;
using namespace std::chrono_literals;

class TexToMathmlTest : public QObject {
    Q_OBJECT

private slots:
    void convertsTexAndChemistry_data();
    void convertsTexAndChemistry();
    void parseErrorsLoseKatexPrefix_data();
    void parseErrorsLoseKatexPrefix();
    void untrustedCommandsLoadNothing_data();
    void untrustedCommandsLoadNothing();
    void hostileInputEndsInAResult_data();
    void hostileInputEndsInAResult();
    void runawayParseIsInterruptedAndEngineRecovers();
    void loadsLazily();

private:
    // Loading KaTeX takes a tenth of a second: rows share one converter.
    TexToMathml m_converter;
};

void TexToMathmlTest::convertsTexAndChemistry_data() {
    QTest::addColumn<QString>("tex");
    QTest::addColumn<QString>("expected");
    QTest::newRow("fraction") << "\\frac{RT}{zF}"
                              << "<mfrac>";
    QTest::newRow("mhchem") << "\\ce{H2O <=> H+ + OH-}"
                            << "⇌";
    QTest::newRow("spanish text") << "\\text{presión}"
                                  << "<mtext>";
    QTest::newRow("cases") << "\\begin{cases} a & b \\\\ c & d \\end{cases}"
                           << "<mtable";
}

void TexToMathmlTest::convertsTexAndChemistry() {
    QFETCH(QString, tex);
    QFETCH(QString, expected);
    const TexConversion result = m_converter.convert(tex);
    QVERIFY2(result.ok, qPrintable(result.text));
    QVERIFY(result.text.contains(QStringLiteral("<math")));
    QVERIFY(result.text.contains(QStringLiteral("display=\"block\"")));
    QVERIFY2(result.text.contains(expected), qPrintable(result.text));
}

void TexToMathmlTest::parseErrorsLoseKatexPrefix_data() {
    QTest::addColumn<QString>("tex");
    QTest::addColumn<QString>("start");
    QTest::newRow("unclosed group") << "\\frac{1}{"
                                    << "Unexpected end of input";
    QTest::newRow("unknown command") << "\\foo x"
                                     << "Undefined control sequence: \\foo";
    QTest::newRow("unbalanced right") << "x \\right)"
                                      << "Expected";
}

void TexToMathmlTest::parseErrorsLoseKatexPrefix() {
    QFETCH(QString, tex);
    QFETCH(QString, start);
    const TexConversion result = m_converter.convert(tex);
    QVERIFY(!result.ok);
    QVERIFY2(result.text.startsWith(start), qPrintable(result.text));
    QVERIFY(!result.text.contains(QStringLiteral("KaTeX parse error")));
}

void TexToMathmlTest::untrustedCommandsLoadNothing_data() {
    QTest::addColumn<QString>("tex");
    QTest::newRow("href") << "\\href{https://example.com/x}{x}";
    QTest::newRow("url") << "\\url{https://example.com/y}";
    QTest::newRow("includegraphics") << "\\includegraphics[height=1em]{/etc/passwd}";
    QTest::newRow("html attributes") << "\\htmlData{src=https://example.com/z}{x}";
}

void TexToMathmlTest::untrustedCommandsLoadNothing() {
    QFETCH(QString, tex);
    const TexConversion result = m_converter.convert(tex);
    // Untrusted commands come out as their own name in text, never as a link or an image. (The TeX source
    // itself is echoed in the annotation.)
    QVERIFY2(result.ok, qPrintable(result.text));
    const QString markup = result.text.left(result.text.indexOf(QStringLiteral("<annotation")));
    for (const char* forbidden : {"href=", "src=", "<mglyph", "<img", "example.com"})
        QVERIFY2(!markup.contains(QLatin1String(forbidden)), qPrintable(markup));
}

void TexToMathmlTest::hostileInputEndsInAResult_data() {
    QTest::addColumn<QString>("tex");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("message");
    // The native parser takes 500 levels; beyond its bound the formula goes to KaTeX, whose parser
    // recurses per group until QJSEngine runs out of stack.
    QTest::newRow("500 nested braces")
        << QString(QStringLiteral("{").repeated(500) + u'x' + QStringLiteral("}").repeated(500)) << true
        << QString();
    QTest::newRow("5000 nested braces")
        << QString(QStringLiteral("{").repeated(5000) + u'x' + QStringLiteral("}").repeated(5000)) << false
        << QStringLiteral("Formula nested too deeply");
    QTest::newRow("1000 nested roots")
        << QString(QStringLiteral("\\sqrt{").repeated(1000) + u'x' + QStringLiteral("}").repeated(1000))
        << false << QStringLiteral("Formula nested too deeply");
    QTest::newRow("20000 characters")
        << QString(QStringLiteral("a+").repeated(10000)) + u'b' << true << QString();
    QTest::newRow("self-expanding macro")
        << "\\def\\a{\\a}\\a" << false << QStringLiteral("Too many expansions");
    QTest::newRow("doubling macro") << "\\def\\a{\\a\\a}\\a" << false
                                    << QStringLiteral("Too many expansions");
    QTest::newRow("too long") << QString(QStringLiteral("x").repeated(TexToMathml::maxTexLength + 1)) << false
                              << QStringLiteral("Formula too long");
}

void TexToMathmlTest::hostileInputEndsInAResult() {
    QFETCH(QString, tex);
    QFETCH(bool, ok);
    QFETCH(QString, message);
    const TexConversion result = m_converter.convert(tex);
    QCOMPARE(result.ok, ok);
    if (!ok)
        QVERIFY2(result.text.startsWith(message), qPrintable(result.text.left(200)));
}

void TexToMathmlTest::runawayParseIsInterruptedAndEngineRecovers() {
    // Each expansion of \b copies 20,000 characters: within maxExpand, but far more work than the limit
    // allows.
    const QString tex = QStringLiteral("\\def\\b{") + QStringLiteral("x").repeated(20000) + u'}' +
                        QStringLiteral("\\b").repeated(900);
    KatexOracle converter;
    converter.setTimeLimit(200ms);
    const TexConversion result = converter.convert(TexToMathml::nativeSource(tex));
    QVERIFY(!result.ok);
    QVERIFY2(result.text.startsWith(QStringLiteral("Formula took too long to parse")),
             qPrintable(result.text.left(200)));
    const TexConversion next = converter.convert(QStringLiteral("x^2"));
    QVERIFY2(next.ok, qPrintable(next.text));
}

// The native parser takes what it covers; KaTeX loads only for the rest.
void TexToMathmlTest::loadsLazily() {
    TexToMathml converter;
    QVERIFY(!converter.isLoaded());
    QVERIFY(converter.convert(QStringLiteral("\\frac{a}{b}")).ok);
    QVERIFY(
        converter.convert(QStringLiteral("x^")).text.startsWith(QStringLiteral("Expected group after '^'")));
    QVERIFY(converter.convert(QStringLiteral("\\ce{H2O + CO2 <=> H2CO3}")).ok);
    // What a reveal shows of a formula for a step: half the closing delimiter, the start of \right.
    QVERIFY(converter.convert(QStringLiteral("\\frac{a}{b}\n$"))
                .text.startsWith(QStringLiteral("Can't use function '$' in math mode")));
    QVERIFY(converter.convert(QStringLiteral("\\left( a \\r"))
                .text.startsWith(QStringLiteral("Expected group as argument to '\\r'")));
    QVERIFY(!converter.isLoaded());
    // An isotope is beyond the chemistry the native parser writes: mhchem's.
    QVERIFY(converter.convert(QStringLiteral("\\ce{^{14}C}")).ok);
    QVERIFY(converter.isLoaded());
}

QTEST_GUILESS_MAIN(TexToMathmlTest)
#include "tst_tex_to_mathml.moc"
