/*
 * Checks how one line of a reply is cut into plain, bold, italic, code, formula and link runs.
 * describeRuns flattens the result of richText into prefixed strings, so a single list comparison
 * covers the kind, text and order of the runs. The data rows fix which marker wins when several
 * compete and what stays literal. A separate test feeds growing prefixes of one line, as happens
 * while a reply is being revealed.
 */
#include "render/parsing/InlineRuns.h"

#include <QTest>

using noravi::InlineRun;

namespace {

// Runs as short strings: "P:text", "B:text", "C:text", "F:tex".
QStringList describeRuns(const QString& line) {
    QStringList out;
    for (const InlineRun& r : noravi::richText(line)) {
        switch (r.kind) {
        case InlineRun::Kind::Plain:
            out << QStringLiteral("P:") + r.text;
            break;
        case InlineRun::Kind::Bold:
            out << QStringLiteral("B:") + r.text;
            break;
        case InlineRun::Kind::Code:
            out << QStringLiteral("C:") + r.text;
            break;
        case InlineRun::Kind::Formula:
            out << QStringLiteral("F:") + r.text;
            break;
        case InlineRun::Kind::Italic:
            out << QStringLiteral("I:") + r.text;
            break;
        case InlineRun::Kind::Link:
            // A link carries two strings, so its address follows the text after a '>'.
            out << QStringLiteral("L:") + r.text + u'>' + r.url;
            break;
        }
    }
    return out;
}

} // namespace

class InlineRunsTest : public QObject {
    Q_OBJECT

private slots:
    void splitsRuns_data();
    void splitsRuns();
    void tokensOpenOnlyWhenTheirClosingMarkerIsRevealed();
};

void InlineRunsTest::splitsRuns_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("runs");

    // An empty line gives no runs at all, not one empty plain run.
    QTest::newRow("empty line") << "" << QStringList{};
    QTest::newRow("asterisk italics") << "es *cursiva* acá" << QStringList{"P:es ", "I:cursiva", "P: acá"};
    // In "P:: leer" the first colon belongs to the prefix and the second to the text.
    QTest::newRow("underscore italics") << "_nota_: leer" << QStringList{"I:nota", "P:: leer"};
    QTest::newRow("spaced asterisks are products") << "2 * 3 * 4" << QStringList{"P:2 * 3 * 4"};
    // An underscore between word characters opens nothing, so identifiers keep theirs.
    QTest::newRow("underscores inside a word") << "snake_case y x_1_2" << QStringList{"P:snake_case y x_1_2"};
    QTest::newRow("asterisk before a space opens nothing") << "p < 0,05 * n" << QStringList{"P:p < 0,05 * n"};
    QTest::newRow("unclosed italic") << "*abierta" << QStringList{"P:*abierta"};
    QTest::newRow("italic beside bold") << "**N** y *i*" << QStringList{"B:N", "P: y ", "I:i"};
    // The underscore in the address must not start italics; the address comes through whole.
    QTest::newRow("link") << "Ver [guía](https://ejemplo.org/a_b) hoy"
                          << QStringList{"P:Ver ", "L:guía>https://ejemplo.org/a_b", "P: hoy"};
    // A bare address is its own text, so it appears on both sides of the '>'. The final dot goes
    // to the next plain run.
    QTest::newRow("bare address, sentence dot left out")
        << "En https://ejemplo.org/x_y."
        << QStringList{"P:En ", "L:https://ejemplo.org/x_y>https://ejemplo.org/x_y", "P:."};
    QTest::newRow("address in parentheses")
        << "(http://a.org)" << QStringList{"P:(", "L:http://a.org>http://a.org", "P:)"};
    // Only the whole source text is kept here, brackets included; a link with a refused scheme is
    // not reduced to its label.
    QTest::newRow("other schemes are text")
        << "[x](javascript:alert(1)) file:///etc" << QStringList{"P:[x](javascript:alert(1)) file:///etc"};
    QTest::newRow("scheme alone is text") << "https:// nada" << QStringList{"P:https:// nada"};
    QTest::newRow("address inside code stays code") << "`https://a.org`" << QStringList{"C:https://a.org"};
    QTest::newRow("no markers, leading whitespace kept") << "   la célula" << QStringList{"P:   la célula"};
    QTest::newRow("two bold spans") << "**ADN** y **ARN**" << QStringList{"B:ADN", "P: y ", "B:ARN"};
    // The four asterisks are an opening and a closing pair around nothing. The empty bold run
    // stays in the list, which is how the markers disappear from the text.
    QTest::newRow("four asterisks vanish") << "a****b" << QStringList{"P:a", "B:", "P:b"};
    QTest::newRow("two backticks vanish") << "a``b" << QStringList{"P:a", "C:", "P:b"};
    QTest::newRow("unclosed bold") << "**sin cierre" << QStringList{"P:**sin cierre"};
    QTest::newRow("lone backtick") << "un ` solo" << QStringList{"P:un ` solo"};
    QTest::newRow("one dollar sign") << "cuesta $5" << QStringList{"P:cuesta $5"};
    // Dollars pair up without regard to meaning: the one before 5 opens a formula and the one
    // before 10 closes it, leaving "10" as plain text.
    QTest::newRow("two amounts of money") << "de $5 a $10" << QStringList{"P:de ", "F:5 a ", "P:10"};
    // Unlike empty bold or code, an empty formula is not formed and both dollars stay visible.
    QTest::newRow("adjacent dollars make no formula") << "$$" << QStringList{"P:$$"};
    QTest::newRow("dollar closes at the first dollar") << "$a$b$" << QStringList{"F:a", "P:b$"};
    QTest::newRow("bold shows backticks and dollars")
        << "**con `tics` y $x$**" << QStringList{"B:con `tics` y $x$"};
    QTest::newRow("code shows asterisks") << "`a**b**c`" << QStringList{"C:a**b**c"};
    // Scanning goes from left to right, so the code run takes the first pair of asterisks and the
    // last pair has nothing left to close.
    QTest::newRow("bold opening inside code belongs to the code")
        << "`x **` y**" << QStringList{"C:x **", "P: y**"};
    QTest::newRow("bold tried before code at the same place") << "**`x`**" << QStringList{"B:`x`"};
    // The first two asterisks open, the third is content, and the first pair after the "a" closes,
    // which leaves one asterisk over.
    QTest::newRow("bold ends at the first closing pair") << "***a***" << QStringList{"B:*a", "P:*"};
    QTest::newRow("backslash escapes nothing") << "\\**a**" << QStringList{"P:\\", "B:a"};
    QTest::newRow("tokens side by side") << "**a**`b`$c$" << QStringList{"B:a", "C:b", "F:c"};
    QTest::newRow("single formula") << "$\\frac{1}{2}$" << QStringList{"F:\\frac{1}{2}"};
    QTest::newRow("formula between plain runs")
        << "El área es $\\pi r^2$ aprox." << QStringList{"P:El área es ", "F:\\pi r^2", "P: aprox."};
    QTest::newRow("html stays text") << "<b>no</b> &amp; <img src=x>"
                                     << QStringList{"P:<b>no</b> &amp; <img src=x>"};
    QTest::newRow("characters outside the basic plane")
        << QString::fromUtf8("**😀** ok") << QStringList{QString::fromUtf8("B:😀"), "P: ok"};
    // A reveal step that ends inside a surrogate pair leaves half of it in the line.
    const QString high(QChar(char16_t(0xD83D)));
    // Together with high this makes the emoji of the row above; alone, each half must pass through
    // unchanged.
    const QString low(QChar(char16_t(0xDE00)));
    QTest::newRow("line ending in half a surrogate pair")
        << "**a** y $x$ " + high << QStringList{"B:a", "P: y ", "F:x", "P: " + high};
    QTest::newRow("lone halves inside tokens")
        << "**" + low + "** `" + high + "`" << QStringList{"B:" + low, "P: ", "C:" + high};
}

void InlineRunsTest::splitsRuns() {
    QFETCH(QString, line);
    QFETCH(QStringList, runs);
    QCOMPARE(describeRuns(line), runs);
}

// A marker without its partner stays literal, so the text on screen changes form only at the step
// that completes the pair.
void InlineRunsTest::tokensOpenOnlyWhenTheirClosingMarkerIsRevealed() {
    const QString line = QStringLiteral("Ver **eje** y $x$");
    QCOMPARE(describeRuns(line.first(9)), (QStringList{"P:Ver **eje"}));
    // One of the two closing asterisks is present. It must not pair with an opening one to give
    // italics for a single step.
    QCOMPARE(describeRuns(line.first(10)), (QStringList{"P:Ver **eje*"}));
    QCOMPARE(describeRuns(line.first(11)), (QStringList{"P:Ver ", "B:eje"}));
    // The last dollar is still hidden, so the formula is plain text while the bold run before it
    // stays as it was.
    QCOMPARE(describeRuns(line.first(16)), (QStringList{"P:Ver ", "B:eje", "P: y $x"}));
    QCOMPARE(describeRuns(line), (QStringList{"P:Ver ", "B:eje", "P: y ", "F:x"}));
}

// No application object is created, so what is tested here cannot depend on one.
QTEST_APPLESS_MAIN(InlineRunsTest)
#include "InlineRunsTest.moc"
