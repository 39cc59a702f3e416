// TeX → MathML through the native parser: results, KaTeX's error messages, and hostile input.
#include "math/TexToMathml.h"

#include <QDirIterator>
#include <QFile>
#include <QTest>

using namespace noravi::math;

// Runs TeX strings through one shared converter and checks the ok flag together with the text,
// which holds MathML on success and an error message on failure. Qt Test pairs each _data slot
// with the slot of the same name and calls the latter once per row, so a new case usually needs
// only a new row. The rows cover accepted formulas, message wording, link and image commands, and
// size, depth and expansion limits. The last slot has no rows and inspects the running process
// itself: its resources and its mapped libraries.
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
    void convertsWithoutAScriptEngine();

private:
    // Shared by all rows of all slots, so a conversion also runs after whatever earlier ones,
    // refused ones included, may have left in the converter.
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
    // The tag is left open here so that the match still holds when the table element carries
    // attributes.
    QTest::newRow("cases") << "\\begin{cases} a & b \\\\ c & d \\end{cases}"
                           << "<mtable";
}

void TexToMathmlTest::convertsTexAndChemistry() {
    QFETCH(QString, tex);
    QFETCH(QString, expected);
    const TexConversion result = m_converter.convert(tex);
    // On failure the text is the parser's message, so printing it tells why a formula was refused.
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
    // Matching at the start proves that nothing precedes the message, while its tail stays free to
    // vary; the next check rules the prefix out anywhere else.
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
    // Untrusted commands are refused, or come out as their own name in text: never a link or an image.
    if (!result.ok)
        QVERIFY2(result.text.startsWith(QStringLiteral("Undefined control sequence")),
                 qPrintable(result.text));
    // A refused formula yields a message, which may quote the input, so only successful output is
    // searched; after a refusal the loop runs over an empty string and passes.
    const QString markup = result.ok ? result.text : QString();
    for (const char* forbidden : {"href=", "src=", "<mglyph", "<img", "example.com"})
        QVERIFY2(!markup.contains(QLatin1String(forbidden)), qPrintable(markup));
}

void TexToMathmlTest::hostileInputEndsInAResult_data() {
    QTest::addColumn<QString>("tex");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("message");
    // The native parser takes 500 levels; beyond its bound the formula is refused.
    QTest::newRow("500 nested braces")
        << QString(QStringLiteral("{").repeated(500) + u'x' + QStringLiteral("}").repeated(500)) << true
        << QString();
    QTest::newRow("5000 nested braces")
        << QString(QStringLiteral("{").repeated(5000) + u'x' + QStringLiteral("}").repeated(5000)) << false
        << QStringLiteral("Formula nested too deeply");
    QTest::newRow("1000 nested roots")
        << QString(QStringLiteral("\\sqrt{").repeated(1000) + u'x' + QStringLiteral("}").repeated(1000))
        << false << QStringLiteral("Formula nested too deeply");
    // 10000 pairs plus the final b make 20001 flat characters, which must convert: length within
    // the limit is no reason to refuse.
    QTest::newRow("20000 characters")
        << QString(QStringLiteral("a+").repeated(10000)) + u'b' << true << QString();
    // Each expansion of \a yields \a again, so only a limit on expansions can end this one.
    QTest::newRow("self-expanding macro")
        << "\\def\\a{\\a}\\a" << false << QStringLiteral("Too many expansions");
    // No nesting and no user definition here: 1100 separate uses must add up against one limit for
    // the whole formula.
    QTest::newRow("many expansions") << QStringLiteral("\\bmod ").repeated(1100) << false
                                     << QStringLiteral("Too many expansions");
    // Under KaTeX's thousand expansions, a long definition expanded 800 times would be 2.4 million tokens.
    QTest::newRow("long definition expanded often")
        << QStringLiteral("\\def\\a{%1}\\def\\b{%2}\\def\\c{%3}\\def\\d{%4}\\d")
               .arg(QString(3000, u'x'), QStringLiteral("\\a").repeated(10),
                    QStringLiteral("\\b").repeated(10), QStringLiteral("\\c").repeated(8))
        << false << QStringLiteral("Too many expansions");
    // One character over the limit, the shortest input that must be refused for its length.
    QTest::newRow("too long") << QString(QStringLiteral("x").repeated(TexToMathml::maxTexLength + 1)) << false
                              << QStringLiteral("Formula too long");
}

void TexToMathmlTest::hostileInputEndsInAResult() {
    QFETCH(QString, tex);
    QFETCH(bool, ok);
    QFETCH(QString, message);
    const TexConversion result = m_converter.convert(tex);
    QCOMPARE(result.ok, ok);
    // Accepted rows leave the message empty and are judged by the flag alone. The cut to 200
    // characters keeps a failure readable when the output is huge.
    if (!ok)
        QVERIFY2(result.text.startsWith(message), qPrintable(result.text.left(200)));
}

// What KaTeX took before the native parser covered it, and what neither covers: never a script engine.
// The program's resources hold no KaTeX script, and converting loads no library a script engine lives in.
void TexToMathmlTest::convertsWithoutAScriptEngine() {
    // The results are dropped on purpose: some of these may be refused. They only have to run
    // before the mappings are read below, so that a library loaded on demand would show up there.
    for (const char* tex : {"\\ce{^{14}C + Fe^{II}}", "\\KaTeX", "{\\Huge x}", "\\rule{1em}{2pt}",
                            "\\def\\a{b}\\a", "\\begin{CD} A @>>> B \\end{CD}", "\\tag{1} x"})
        m_converter.convert(QString::fromUtf8(tex));
    QDirIterator resources(QStringLiteral(":/"), QDirIterator::Subdirectories);
    while (resources.hasNext()) {
        const QString path = resources.next();
        QVERIFY2(!path.contains(QStringLiteral("katex"), Qt::CaseInsensitive) &&
                     !path.contains(QStringLiteral("mhchem"), Qt::CaseInsensitive),
                 qPrintable(path));
        // Searching the contents as well catches a script stored under an unrelated name.
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            QVERIFY2(!file.readAll().contains("katex.renderToString"), qPrintable(path));
    }
    // Linux lists here every file mapped into the process, so the test fails where /proc is
    // absent.
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    // A substring match, so libraries whose names merely begin this way fail the test too.
    QVERIFY2(!mapped.contains("libQt6Qml"), "a script engine's library is loaded");
}

// Starts a QCoreApplication, so no display is needed. The moc include below is required because
// the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TexToMathmlTest)
#include "tst_tex_to_mathml.moc"
