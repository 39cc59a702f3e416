// KaTeX as the tests' and tools' reference: a runaway parse is interrupted and the engine stays usable.
#include "math/TexToMathml.h"
#include "math/oracle/KatexOracle.h"

#include <QTest>

using namespace noravi::math;
using namespace std::chrono_literals;

class KatexOracleTest : public QObject {
    Q_OBJECT

private slots:
    void runawayParseIsInterruptedAndEngineRecovers();
    void loadsLazily();
};

void KatexOracleTest::runawayParseIsInterruptedAndEngineRecovers() {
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

void KatexOracleTest::loadsLazily() {
    KatexOracle oracle;
    QVERIFY(!oracle.isLoaded());
    QVERIFY(oracle.convert(QStringLiteral("\\ce{^{14}C}")).ok);
    QVERIFY(oracle.isLoaded());
    oracle.unload();
    QVERIFY(!oracle.isLoaded());
}

QTEST_GUILESS_MAIN(KatexOracleTest)
#include "tst_katex_oracle.moc"
