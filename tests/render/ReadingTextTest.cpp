/*
 * Checks the plain text that readingText makes from a whole reply. Each data row pairs a reply in
 * its markup with the expected lines, and the one test function compares them exactly, line breaks
 * included. Together the rows cover the block kinds, the inline runs inside them and the markers
 * that have no partner.
 */
#include "render/parsing/ReadingText.h"

#include <QTest>

using namespace noravi;

class ReadingTextTest : public QObject {
    Q_OBJECT

private slots:
    // What the conversation view shows of each kind of block and run, markers gone, formulas as TeX.
    void readsAsTheViewShows_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Hola, ¿cómo estás?"
                               << "Hola, ¿cómo estás?";
        QTest::newRow("headings") << "# Uno\n## Dos\n### Tres"
                                  << "Uno\nDos\nTres";
        // Inline markers are resolved in paragraphs, list items and table cells, but not in
        // headings.
        QTest::newRow("heading keeps its markup as written") << "## El **sodio** y $Na^+$"
                                                             << "El **sodio** y $Na^+$";
        QTest::newRow("bold") << "La **célula** eucariota"
                              << "La célula eucariota";
        QTest::newRow("code") << "Usá `grep -i` acá"
                              << "Usá grep -i acá";
        QTest::newRow("inline formula") << "Con $E = mc^2$ listo"
                                        << "Con E = mc^2 listo";
        QTest::newRow("display formula") << "Antes\n$$\\frac{a}{b}$$\nDespués"
                                         << "Antes\n\\frac{a}{b}\nDespués";
        // The line breaks next to the delimiters go too, so the formula takes one line instead of
        // three.
        QTest::newRow("display formula over lines") << "$$\na + b\n$$"
                                                    << "a + b";
        QTest::newRow("bullets") << "- **Na**: sodio\n* K: potasio"
                                 << "• Na: sodio\n• K: potasio";
        QTest::newRow("numbered items keep their labels") << "1. Primero\n12. `Doce`"
                                                          << "1. Primero\n12. Doce";
        QTest::newRow("blank lines dropped") << "Uno\n\n\nDos\n"
                                             << "Uno\nDos";
        QTest::newRow("unpaired markers stay") << "Un ** suelto y un $ solo"
                                               << "Un ** suelto y un $ solo";
        // Cells are joined with a middle dot and each row takes a line; the row of dashes leaves
        // nothing behind.
        QTest::newRow("table rows, cells apart") << "| A | **B** |\n|---|---|\n| 1 | $x$ |"
                                                 << "A · B\n1 · x";
        // The fences and the language name go, while asterisks inside the code are content and
        // stay.
        QTest::newRow("code as written") << "```r\nmean(x) # *n*\n```"
                                         << "mean(x) # *n*";
        // The quote marker and the rule add no text and no empty line.
        QTest::newRow("italics, links and quotes") << "> *Ver* [guía](https://a.org)\n\n---"
                                                   << "Ver guía";
        QTest::newRow("empty") << ""
                               << "";
    }
    void readsAsTheViewShows() {
        QFETCH(QString, reply);
        QFETCH(QString, expected);
        QCOMPARE(readingText(reply), expected);
    }
};

QTEST_GUILESS_MAIN(ReadingTextTest)
#include "ReadingTextTest.moc"
