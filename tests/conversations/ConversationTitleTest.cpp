/*
 * Checks the titles generateTitle makes from message texts: white space is collapsed and trimmed,
 * a text left empty gets a default title, and more than 40 UTF-16 units are cut and end in an
 * ellipsis. Each row of titles_data is one run of titles.
 */
#include "store/ConversationTitle.h"

#include <QtTest>

using namespace noravi;

class ConversationTitleTest : public QObject {
    Q_OBJECT

private slots:
    void titles_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        const QString forty = QStringLiteral("Fisiología renal y equilibrio ácido-base");
        // The rows at the limit are built from this string and mean nothing unless it is exactly
        // 40 units long.
        QCOMPARE(forty.size(), 40);
        QTest::newRow("white space collapsed")
            << QStringLiteral("  ciclo   de\n\tKrebs  ") << QStringLiteral("ciclo de Krebs");
        QTest::newRow("windows line breaks") << QStringLiteral("uno\r\ndos") << QStringLiteral("uno dos");
        QTest::newRow("empty") << QString() << QStringLiteral("Nueva conversación");
        QTest::newRow("only white space") << QStringLiteral(" \n\t ") << QStringLiteral("Nueva conversación");
        QTest::newRow("exactly 40") << forty << forty;
        QTest::newRow("41 cut") << forty + QStringLiteral("s") << forty + QChar(0x2026);
        // The first 40 units are 39 letters and a space; the space is dropped before the ellipsis,
        // giving 40 units in all.
        QTest::newRow("space at the cut")
            << QStringLiteral("%1 %2").arg(QString(39, QLatin1Char('a')), QStringLiteral("bbbb"))
            << QString(39, QLatin1Char('a')) + QChar(0x2026);
        // Collapsed, the text has 3 + 38 = 41 units, so exactly one c is lost.
        QTest::newRow("collapse before counting")
            << QStringLiteral("a          b") + QString(38, QLatin1Char('c'))
            << QStringLiteral("a b") + QString(37, QLatin1Char('c')) + QChar(0x2026);
        // 39 units then an emoji of two: the split character goes whole.
        QTest::newRow("emoji split by the cut")
            << QString(39, QLatin1Char('x')) + QStringLiteral("\U0001F9EC fin")
            << QString(39, QLatin1Char('x')) + QChar(0x2026);
        QTest::newRow("file only seed")
            << QStringLiteral("Análisis de radiografía_de_tórax_frente_y_perfil.png")
            << QStringLiteral("Análisis de radiografía_de_tórax_frente_") + QChar(0x2026);
    }
    void titles() {
        QFETCH(QString, text);
        QFETCH(QString, title);
        QCOMPARE(generateTitle(text), title);
        // At most 40 units of text plus the ellipsis.
        QVERIFY(generateTitle(text).size() <= 41);
    }
};

QTEST_GUILESS_MAIN(ConversationTitleTest)
#include "ConversationTitleTest.moc"
