/*
 * Pins down how `parseBlocks` cuts a reply's text into blocks by turning each block into a short
 * string and comparing the whole list with the expected one. Text goes through `describeAll`,
 * which parses it and hands every block to `describe`; that adds the quote and list depth in front
 * of what `describeKind` writes. The table-driven tests give one text per row, while three others
 * cut a single reply at many lengths, as a reveal does. Parsing runs in one of two states:
 * finished text, the default of `describeAll`, or text still being revealed, where unfinished
 * pieces may be held back.
 */
#include "render/parsing/ReplyBlocks.h"

#include <QTest>

using noravi::ReplyBlock;

namespace {

// One block as a short line, so that a table row reads like the screen: "P|text", "S", "H2|text",
// "B|text", "N|12.|text", "F|tex".
QString describeKind(const ReplyBlock& b) {
    // There is no `default`, so a compiler that warns about unhandled enumerators can point here
    // when a kind is added. Until it gets a case, such a kind is described by the empty string at
    // the end.
    switch (b.kind) {
    case ReplyBlock::Kind::Spacer:
        return QStringLiteral("S");
    case ReplyBlock::Kind::Heading:
        return QStringLiteral("H%1|%2").arg(b.headingLevel).arg(b.text);
    case ReplyBlock::Kind::BulletItem:
        return QStringLiteral("B|") + b.text;
    case ReplyBlock::Kind::NumberedItem:
        return QStringLiteral("N|") + b.label + u'|' + b.text;
    case ReplyBlock::Kind::Paragraph:
        return QStringLiteral("P|") + b.text;
    case ReplyBlock::Kind::DisplayFormula:
        return QStringLiteral("F|") + b.text;
    case ReplyBlock::Kind::Table: {
        // "T|<alignments>|cell,cell|cell,cell": l, c, r or - per column.
        QString out = QStringLiteral("T|");
        // One letter per column, in order: `|:---|---:|:-:|` reads as "lrc", and a plain
        // `|---|---|` as "--".
        for (ReplyBlock::Align a : b.alignments)
            out += a == ReplyBlock::Align::Left     ? u'l'
                   : a == ReplyBlock::Align::Center ? u'c'
                   : a == ReplyBlock::Align::Right  ? u'r'
                                                    : u'-';
        // The header is the first entry of `rows`, so header a, b and body 1, 2 give "|a,b|1,2".
        // Cells are not escaped: a comma or pipe inside a cell looks the same as a separator in
        // the result.
        for (const QStringList& row : b.rows)
            out += u'|' + row.join(u',');
        return out;
    }
    case ReplyBlock::Kind::CodeBlock:
        return QStringLiteral("C|") + b.language + u'|' + b.text;
    case ReplyBlock::Kind::Rule:
        return QStringLiteral("R");
    }
    return {};
}

// Quote and list depth as prefixes: ">" per quote level, "." per nesting level.
QString describe(const ReplyBlock& b) {
    // A depth of 0 adds nothing. A numbered item two list levels down inside one quote becomes
    // ">..N|1.|c".
    return QString(b.quoteDepth, u'>') + QString(b.listDepth, u'.') + describeKind(b);
}

QStringList describeAll(const QString& text, noravi::ReplyText state = noravi::ReplyText::Finished) {
    QStringList out;
    for (const ReplyBlock& b : noravi::parseBlocks(text, state))
        out << describe(b);
    return out;
}

} // namespace

class ReplyBlocksTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs the functions by name: the one ending in `_data` fills the table, then its
    // partner runs once per row. The column names and types declared there must match the
    // partner's `QFETCH` lines.
    void classifiesLines_data();
    void classifiesLines();
    void readsAssistantMarkup_data();
    void readsAssistantMarkup();
    void splitsDisplayFormulas_data();
    void splitsDisplayFormulas();
    void revealedPrefixesSettleOnceTheClosingDelimiterArrives();
    void everyPrefixOfAMixedReplyParses();
    void revealHoldsBackWhatIsNotWholeYet_data();
    void revealHoldsBackWhatIsNotWholeYet();
    void aRevealedTableGrowsARowAtATime();
};

void ReplyBlocksTest::classifiesLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("blocks");

    // A text with nothing but white space gives no blocks at all, not even spacers. Empty lines
    // count only when the text has some content, as in the rows below.
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("only spaces and line feeds") << "  \n \t\n\n   " << QStringList{};
    // A single line feed already ends a paragraph; lines are not joined as in Markdown. Each
    // further empty line adds one spacer, so three line feeds in a row give two.
    QTest::newRow("two lines stay two paragraphs") << "uno\ndos" << QStringList{"P|uno", "P|dos"};
    QTest::newRow("one empty line") << "uno\n\ndos" << QStringList{"P|uno", "S", "P|dos"};
    QTest::newRow("two empty lines") << "uno\n\n\ndos" << QStringList{"P|uno", "S", "S", "P|dos"};
    QTest::newRow("whitespace-only line is a spacer")
        << "uno\n \t \ndos" << QStringList{"P|uno", "S", "P|dos"};
    // Splitting at the line feeds leaves an empty piece before and after "uno", and each becomes a
    // spacer.
    QTest::newRow("empty lines at both ends") << "\nuno\n" << QStringList{"S", "P|uno", "S"};
    QTest::newRow("leading whitespace kept, trailing dropped")
        << "   sangría   " << QStringList{"P|   sangría"};

    QTest::newRow("heading 3") << "### Célula" << QStringList{"H3|Célula"};
    QTest::newRow("heading 2") << "## Tejidos" << QStringList{"H2|Tejidos"};
    QTest::newRow("heading 1") << "# Genética" << QStringList{"H1|Genética"};
    // A heading takes exactly one space after its marker. Of the three here, two stay in the text,
    // unlike after a bullet or number, where the whole run is swallowed.
    QTest::newRow("heading keeps extra spaces after the marker") << "##   Tres" << QStringList{"H2|  Tres"};
    QTest::newRow("heading drops trailing spaces") << "# Título   " << QStringList{"H1|Título"};
    QTest::newRow("heading shows its markup") << "# **Negrita** y `x`" << QStringList{"H1|**Negrita** y `x`"};
    QTest::newRow("hash glued to a letter") << "#Título" << QStringList{"P|#Título"};
    QTest::newRow("four hashes") << "#### Cuatro" << QStringList{"P|#### Cuatro"};
    QTest::newRow("indented heading") << "  # Sangría" << QStringList{"P|  # Sangría"};
    // The result is as if trailing white space went first: "### " is then "###", with no space
    // after the marker, and so a paragraph. The lone "- " and "3. " further down end as paragraphs
    // in the same way.
    QTest::newRow("marker alone loses its space") << "### " << QStringList{"P|###"};

    QTest::newRow("hyphen bullet") << "- Mitosis" << QStringList{"B|Mitosis"};
    QTest::newRow("asterisk bullet, spaces swallowed") << "*    Meiosis" << QStringList{"B|Meiosis"};
    QTest::newRow("tab after marker") << "-\tCiclo" << QStringList{"B|Ciclo"};
    QTest::newRow("no-break space after marker") << QStringLiteral("-\u00a0Ciclo") << QStringList{"B|Ciclo"};
    QTest::newRow("bullet with bold text")
        << "* **ADN** doble hélice" << QStringList{"B|**ADN** doble hélice"};
    // The character after the first asterisk is another asterisk, not white space, so bold text at
    // the start of a line is not taken for a bullet.
    QTest::newRow("line opening with bold")
        << "**ADN** doble hélice" << QStringList{"P|**ADN** doble hélice"};
    QTest::newRow("lone hyphen") << "- " << QStringList{"P|-"};
    QTest::newRow("hyphen glued to a word") << "-Mitosis" << QStringList{"P|-Mitosis"};
    QTest::newRow("plus sign") << "+ Mitosis" << QStringList{"P|+ Mitosis"};
    QTest::newRow("indented bullet") << "  - Mitosis" << QStringList{"P|  - Mitosis"};

    QTest::newRow("numbered") << "1. Profase" << QStringList{"N|1.|Profase"};
    QTest::newRow("numbered, spaces swallowed") << "12.   Anafase" << QStringList{"N|12.|Anafase"};
    // The label is the typed digits with their dot, never a parsed number, so leading zeros and
    // gaps in the numbering reach the screen unchanged.
    QTest::newRow("leading zeros kept") << "007. Telofase" << QStringList{"N|007.|Telofase"};
    QTest::newRow("skipped numbers kept") << "1. uno\n3. tres" << QStringList{"N|1.|uno", "N|3.|tres"};
    QTest::newRow("digits and dot alone") << "3." << QStringList{"P|3."};
    QTest::newRow("digits, dot, trailing space") << "3. " << QStringList{"P|3."};
    QTest::newRow("decimal number") << "3.14 es pi" << QStringList{"P|3.14 es pi"};
    QTest::newRow("closing parenthesis") << "1) Profase" << QStringList{"P|1) Profase"};
    // U+0661 is a digit to Unicode-wide tests such as `QChar::isDigit`, so a number marker has to
    // be checked against ASCII 0 to 9.
    QTest::newRow("non-ASCII digits")
        << QStringLiteral("\u0661. uno") << QStringList{QStringLiteral("P|\u0661. uno")};
    QTest::newRow("indented number") << " 1. Profase" << QStringList{"P| 1. Profase"};

    // The last line ends in a carriage return without a line feed, which must vanish as well: a
    // reveal can stop between the two.
    QTest::newRow("carriage returns vanish with the line end")
        << "Uno\r\n- dos\r\n\r\n# Tres\r\n2. cuatro\r"
        << QStringList{"P|Uno", "B|dos", "S", "H1|Tres", "N|2.|cuatro"};
    QTest::newRow("marker followed only by a carriage return")
        << "## \r\nfin" << QStringList{"P|##", "P|fin"};

    // U+180E is no longer white space in Unicode, so it stays at the line's end; a marker must not take it
    // as its space either, or "-" followed by it would be an empty bullet.
    QTest::newRow("U+180E after a hyphen")
        << QStringLiteral("-\u180E") << QStringList{QStringLiteral("P|-\u180E")};
    QTest::newRow("U+180E after a number")
        << QStringLiteral("1.\u180Edos") << QStringList{QStringLiteral("P|1.\u180Edos")};
    // A reveal step that ends inside a surrogate pair leaves half of it at the end of the text.
    const QString half(QChar(char16_t(0xD83D)));
    // The lone surrogate has to come through unchanged, neither dropped nor replaced, and the
    // marker before it must still be recognised.
    QTest::newRow("bullet ending in half a pair") << "- dato " + half << QStringList{"B|dato " + half};
    QTest::newRow("number ending in half a pair") << "2. dato " + half << QStringList{"N|2.|dato " + half};
}

void ReplyBlocksTest::readsAssistantMarkup_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("blocks");

    QTest::newRow("table with alignments")
        << "| Fármaco | Dosis | Vía |\n|:---|---:|:-:|\n| Amoxicilina | 500 mg | oral |\n| Ceftriaxona | 1 g "
           "| IV |"
        << QStringList{"T|lrc|Fármaco,Dosis,Vía|Amoxicilina,500 mg,oral|Ceftriaxona,1 g,IV"};
    QTest::newRow("table without outer pipes, prose after a blank line")
        << "a | b\n--- | ---\n1 | 2\n\nFin" << QStringList{"T|--|a,b|1,2", "S", "P|Fin"};
    // Splitting at every pipe would break all three cells. The escaped pipe loses its backslash,
    // so in the expected string "||,z" the first pipe separates the rows and the second is the
    // cell's own text.
    QTest::newRow("pipes inside a formula, code or escaped do not split")
        << "| x | y |\n|---|---|\n| $|x|$ | `a|b` |\n| \\| | z |" << QStringList{"T|--|x,y|$|x|$,`a|b`||,z"};
    // The header fixes the number of columns at two: "|1|" gains an empty cell and reads "1,",
    // while "|1|2|3|" loses its third.
    QTest::newRow("short rows are filled, long rows cut")
        << "|a|b|\n|-|-|\n|1|\n|1|2|3|" << QStringList{"T|--|a,b|1,|1,2"};
    QTest::newRow("a line without pipes ends the table")
        << "|a|b|\n|-|-|\n|1|2|\nSigue" << QStringList{"T|--|a,b|1,2", "P|Sigue"};
    QTest::newRow("delimiter row with another cell count is no table")
        << "|a|b|\n|---|\n|1|2|" << QStringList{"P||a|b|", "P||---|", "P||1|2|"};
    QTest::newRow("pipes without a delimiter row stay text")
        << "p | q\nr | s" << QStringList{"P|p | q", "P|r | s"};
    // One cell stands under a header of two, yet it passes because the text ends there and the row
    // may still be growing. With a line after it, as in the next row, the count no longer fits and
    // all three lines are prose.
    QTest::newRow("delimiter row being revealed at the end") << "| a | b |\n|--" << QStringList{"T|--|a,b"};
    QTest::newRow("delimiter start is no table before the end")
        << "| a | b |\n|--\nx" << QStringList{"P|| a | b |", "P||--", "P|x"};

    // Nothing between the fences is interpreted, so the `$$` pair must not cut the code into a
    // formula. Whichever construct opens first wins; the row with a fence inside a display formula
    // shows the reverse.
    QTest::newRow("fenced code with its language, kept verbatim")
        << "Mirá:\n```python\nx = 2 * 3 * 4  # **no**\n  $$y$$\n```\nFin"
        << QStringList{"P|Mirá:", "C|python|x = 2 * 3 * 4  # **no**\n  $$y$$", "P|Fin"};
    QTest::newRow("tilde fence, no language")
        << "~~~\n# no es título\n~~~" << QStringList{"C||# no es título"};
    // The block opened with four backticks, so the line of three is content and only the line of
    // four closes it.
    QTest::newRow("a shorter fence does not close") << "````r\n```\n````" << QStringList{"C|r|```"};
    QTest::newRow("unclosed fence runs to the end") << "```r\nmean(x)\n" << QStringList{"C|r|mean(x)"};
    // The two backticks at the end may be the start of the closing fence, so they are left out
    // even though the text is read as finished.
    QTest::newRow("half a closing fence is not shown") << "```r\nmean(x)\n``" << QStringList{"C|r|mean(x)"};
    QTest::newRow("inline triple backticks are no fence")
        << "usá ```x``` acá" << QStringList{"P|usá ```x``` acá"};
    QTest::newRow("backtick fence whose info has a backtick") << "```a`b" << QStringList{"P|```a`b"};
    QTest::newRow("fence inside a display formula is formula") << "$$\n```\nx\n$$" << QStringList{"F|```\nx"};
    // The opening fence's indentation of two is taken off each line: "  a" becomes "a", and "   b"
    // keeps one space.
    QTest::newRow("indented fence loses its indentation")
        << "  ```\n  a\n   b\n  ```" << QStringList{"C||a\n b"};

    QTest::newRow("quote") << "> La **clave**\n>\n> - punto"
                           << QStringList{">P|La **clave**", ">S", ">B|punto"};
    QTest::newRow("nested quote") << ">> dos\n> > también" << QStringList{">>P|dos", ">>P|también"};
    // List indentation is measured after the quote marker, so 0, 2 and 4 spaces give depths 0, 1
    // and 2. The item outside the quote starts again at depth 0.
    QTest::newRow("nested list inside a quote")
        << "> Regla:\n> - a\n>   - b\n>     1. c\n- fuera\n  - anidado"
        << QStringList{">P|Regla:", ">B|a", ">.B|b", ">..N|1.|c", "B|fuera", ".B|anidado"};
    // The list outside is not open inside the quote, so the indented "- b" has no parent there and
    // stays a paragraph with its spaces.
    QTest::newRow("a quote ends the list above it") << "- a\n>   - b" << QStringList{"B|a", ">P|  - b"};
    QTest::newRow("greater-than sign inside a line") << "p > 0,05" << QStringList{"P|p > 0,05"};

    QTest::newRow("nested list by indentation")
        << "- uno\n  - dos\n    1. tres\n  - cuatro\n- cinco"
        << QStringList{"B|uno", ".B|dos", "..N|1.|tres", ".B|cuatro", "B|cinco"};
    // A spacer keeps the list open, so the indented bullet still nests. In the next row a
    // paragraph closes it, and the same kind of line falls back to plain text.
    QTest::newRow("nesting survives a blank line") << "1. a\n\n   - b" << QStringList{"N|1.|a", "S", ".B|b"};
    QTest::newRow("a paragraph ends the list") << "- a\nb\n  - c" << QStringList{"B|a", "P|b", "P|  - c"};

    QTest::newRow("rules") << "---\n***\n___\n-----" << QStringList{"R", "R", "R", "R"};
    // Two hyphens are too few for a rule, and "- - -" is a bullet because its hyphen and space
    // match the item marker, leaving "- -" as the text.
    QTest::newRow("rule look-alikes")
        << "--\n- - -\n---x\n-*-" << QStringList{"P|--", "B|- -", "P|---x", "P|-*-"};
}

void ReplyBlocksTest::readsAssistantMarkup() {
    QFETCH(QString, text);
    QFETCH(QStringList, blocks);
    QCOMPARE(describeAll(text), blocks);
}

void ReplyBlocksTest::classifiesLines() {
    QFETCH(QString, text);
    QFETCH(QStringList, blocks);
    QCOMPARE(describeAll(text), blocks);
}

void ReplyBlocksTest::splitsDisplayFormulas_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("blocks");

    // The prose before the formula loses its trailing space, the prose after it keeps its leading
    // one, and the formula is trimmed at both ends.
    QTest::newRow("formula between words cuts the line")
        << "La energía $$E = mc^2$$ se conserva"
        << QStringList{"P|La energía", "F|E = mc^2", "P| se conserva"};
    // The cut leaves "Antes\n" and "\nDespués". Each has an empty line on the side facing the
    // formula, hence the two spacers.
    QTest::newRow("delimiters on their own lines")
        << "Antes\n$$\n\\frac{a}{b}\n\\\\ c\n$$\nDespués"
        << QStringList{"P|Antes", "S", "F|\\frac{a}{b}\n\\\\ c", "S", "P|Después"};
    QTest::newRow("reply opening with a formula") << "$$x$$\nfin" << QStringList{"F|x", "S", "P|fin"};
    QTest::newRow("only spaces between delimiters") << "$$   $$" << QStringList{};
    // The blank formula gives no block but still cuts the text, so the line feeds on both sides
    // each leave their spacer and the two stand together.
    QTest::newRow("blank formula between prose")
        << "uno\n$$ \n $$\ndos" << QStringList{"P|uno", "S", "S", "P|dos"};
    QTest::newRow("four dollars in a row") << "$$$$" << QStringList{};
    // The first two dollars open the formula and the third is already its content; without a
    // closing pair it runs to the end.
    QTest::newRow("three dollars") << "a$$$b" << QStringList{"P|a", "F|$b"};
    QTest::newRow("unpaired delimiter swallows the rest")
        << "Intro $$x + y\n- no es viñeta\n# ni título"
        << QStringList{"P|Intro", "F|x + y\n- no es viñeta\n# ni título"};
    QTest::newRow("third delimiter opens the next formula")
        << "$$a$$ y $$b" << QStringList{"F|a", "P| y", "F|b"};
    // A stretch holding only white space gives no blocks, as an empty reply does. The last
    // stretch, "\n## Fin", has content, so its leading line feed does count as a spacer.
    QTest::newRow("line feed alone between formulas gives nothing")
        << "$$a$$\n$$b$$\n## Fin" << QStringList{"F|a", "F|b", "S", "H2|Fin"};
    QTest::newRow("prose markers right after a formula")
        << "$$a$$- b\n1. c" << QStringList{"F|a", "B|b", "N|1.|c"};
    const QString half(QChar(char16_t(0xD83D)));
    QTest::newRow("text ending in half a surrogate pair")
        << "Sea $$x^2$$ y " + half << QStringList{"P|Sea", "F|x^2", "P| y " + half};
}

void ReplyBlocksTest::splitsDisplayFormulas() {
    QFETCH(QString, text);
    QFETCH(QStringList, blocks);
    QCOMPARE(describeAll(text), blocks);
}

void ReplyBlocksTest::revealedPrefixesSettleOnceTheClosingDelimiterArrives() {
    const QString reply = QStringLiteral("Sea $$x^2$$\n- dato");
    struct Step {
        qsizetype length;
        QStringList blocks;
    };
    // Each length is a count of UTF-16 units from the start. At 13 the text ends in a bare hyphen,
    // which is still a paragraph; it turns into a bullet once a space and some text follow. These
    // prefixes are parsed as finished text, so the open formula is visible at 9.
    const Step steps[] = {
        {4, {"P|Sea"}},
        {6, {"P|Sea"}},            // "Sea $$": the formula segment is still empty
        {9, {"P|Sea", "F|x^2"}},   // open formula
        {10, {"P|Sea", "F|x^2$"}}, // half of the closing delimiter is shown as source
        {11, {"P|Sea", "F|x^2"}},  // closed
        {13, {"P|Sea", "F|x^2", "S", "P|-"}},
        {reply.size(), {"P|Sea", "F|x^2", "S", "B|dato"}},
    };
    for (const Step& s : steps)
        QCOMPARE(describeAll(reply.first(s.length)), s.blocks);
}

void ReplyBlocksTest::everyPrefixOfAMixedReplyParses() {
    // A reveal step may stop anywhere, even inside a surrogate pair or a "\r\n".
    const QString reply =
        QString::fromUtf8("# Título 😀\r\n\r\n1. **uno** $a$\r\n- `b`\r\n$$\n\\sum_i i\n$$\nfin $5");
    // Both ends are included, so the empty text and the whole reply are checked too.
    for (qsizetype n = 0; n <= reply.size(); ++n) {
        const auto blocks = noravi::parseBlocks(reply.first(n));
        for (const ReplyBlock& b : blocks) {
            QVERIFY2(!b.text.endsWith(u'\r'), qPrintable(QStringLiteral("prefix %1").arg(n)));
            // A prefix that stops right after the opening `$$`, or after the line feed behind it,
            // must give no formula block rather than an empty one.
            QVERIFY(b.kind != ReplyBlock::Kind::DisplayFormula || !b.text.isEmpty());
        }
    }
    // The extra parentheses keep the preprocessor from taking the commas inside the braces as
    // separators of macro arguments. The single dollar in "$5" opens no display formula and stays
    // prose.
    QCOMPARE(describeAll(reply), (QStringList{QString::fromUtf8("H1|Título 😀"), "S", "N|1.|**uno** $a$",
                                              "B|`b`", "S", "F|\\sum_i i", "S", "P|fin $5"}));
}

// Each text is read twice: `revealed` is what shows while more may follow, `finished` what the
// same characters mean once nothing does.
void ReplyBlocksTest::revealHoldsBackWhatIsNotWholeYet_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("revealed");
    QTest::addColumn<QStringList>("finished");

    QTest::newRow("header being typed")
        << "Tabla:\n| Fármaco | Do" << QStringList{"P|Tabla:"} << QStringList{"P|Tabla:", "P|| Fármaco | Do"};
    // A line opening with a pipe stays hidden after its line feed, because the next line may be
    // the delimiter row that makes it a table. The spacer for the empty last line is held back
    // with it.
    QTest::newRow("whole header, next line not begun")
        << "| Fármaco | Dosis |\n"
        << QStringList{} << QStringList{"P|| Fármaco | Dosis |", "S"};
    // The unfinished delimiter row is enough to show the header, but its ":-" does not align the
    // first column yet: both columns read "-".
    QTest::newRow("delimiter row begun") << "| Fármaco | Dosis |\n|:-" << QStringList{"T|--|Fármaco,Dosis"}
                                         << QStringList{"T|--|Fármaco,Dosis"};
    QTest::newRow("header without outer pipes, delimiter begun")
        << "a | b\n|--" << QStringList{"T|--|a,b"} << QStringList{"T|--|a,b"};
    // The last row has no line feed yet, so it waits; otherwise its cell would be seen growing
    // from "cu". In the next row the line feed is there and the row shows.
    QTest::newRow("body row being typed") << "| a | b |\n|---|---|\n| 1 | 2 |\n| 3 | cu"
                                          << QStringList{"T|--|a,b|1,2"} << QStringList{"T|--|a,b|1,2|3,cu"};
    QTest::newRow("body row whole") << "| a | b |\n|---|---|\n| 1 | 2 |\n"
                                    << QStringList{"T|--|a,b|1,2", "S"} << QStringList{"T|--|a,b|1,2", "S"};
    QTest::newRow("a pipe line of prose shows once the next line begins")
        << "|x| es el módulo\nS" << QStringList{"P||x| es el módulo", "P|S"}
        << QStringList{"P||x| es el módulo", "P|S"};
    // One line feed more than in the held-back header above settles it: an empty line cannot be a
    // delimiter row, so the pipe line is released as prose.
    QTest::newRow("a pipe line before a blank line is prose")
        << "| no es tabla\n\n"
        << QStringList{"P|| no es tabla", "S", "S"} << QStringList{"P|| no es tabla", "S", "S"};
    QTest::newRow("a pipe inside a line is not held back")
        << "p | q" << QStringList{"P|p | q"} << QStringList{"P|p | q"};
    QTest::newRow("pipe lines inside code are code")
        << "```\n| a |" << QStringList{"C||| a |"} << QStringList{"C||| a |"};

    // Half a formula is not shown during a reveal, but the prose before it, with its spacer,
    // already is.
    QTest::newRow("display formula before its closing delimiter")
        << "Sea\n$$\n\\frac{\\Delta" << QStringList{"P|Sea", "S"}
        << QStringList{"P|Sea", "S", "F|\\frac{\\Delta"};
    QTest::newRow("display formula closed")
        << "Sea $$x$$" << QStringList{"P|Sea", "F|x"} << QStringList{"P|Sea", "F|x"};
    // The blank line inside the open formula ends the holding back, so both states give the same
    // blocks.
    QTest::newRow("an unpaired delimiter past a blank line is the finished rule")
        << "Cuesta $$ 5\n\nY sigue" << QStringList{"P|Cuesta", "F|5\n\nY sigue"}
        << QStringList{"P|Cuesta", "F|5\n\nY sigue"};
}

void ReplyBlocksTest::revealHoldsBackWhatIsNotWholeYet() {
    QFETCH(QString, text);
    QFETCH(QStringList, revealed);
    QFETCH(QStringList, finished);
    QCOMPARE(describeAll(text, noravi::ReplyText::BeingRevealed), revealed);
    QCOMPARE(describeAll(text), finished);
}

// At every step of a reveal the table holds whole rows only, the ones shown before unchanged: it grows
// downwards, never shows a pipe as text, and only the last row's arrival changes it.
void ReplyBlocksTest::aRevealedTableGrowsARowAtATime() {
    const QString reply =
        QString::fromUtf8("Comparemos:\n\n| Fármaco | Dosis | Vía |\n|:---|---:|:-:|\n"
                          "| Amoxicilina | 500 mg | oral |\n| Enalapril | $10\\,mg$ | oral |\n"
                          "| Ceftriaxona | 1 g | IV |\n\nFin.");
    const QList<ReplyBlock> whole = noravi::parseBlocks(reply);
    // Paragraph, spacer, table, spacer, paragraph. A failed `QCOMPARE` leaves the function, so
    // this also guards the index 2 below.
    QCOMPARE(whole.size(), 5);
    const QList<QStringList> rows = whole[2].rows;
    // The header and three body rows; the delimiter row is not among them.
    QCOMPARE(rows.size(), 4);
    qsizetype shownRows = 0;
    for (qsizetype n = 0; n <= reply.size(); ++n) {
        const QString prefix = reply.first(n);
        const auto blocks = noravi::parseBlocks(prefix, noravi::ReplyText::BeingRevealed);
        // Starts at 0 for every prefix, so a table that disappears after being shown fails the
        // comparison with `shownRows` below.
        qsizetype tableRows = 0;
        for (const ReplyBlock& b : blocks) {
            QVERIFY2(b.kind == ReplyBlock::Kind::Table || !b.text.startsWith(u'|'),
                     qPrintable(QStringLiteral("prefix %1 shows pipes as text: %2").arg(n).arg(b.text)));
            if (b.kind != ReplyBlock::Kind::Table)
                continue;
            tableRows = b.rows.size();
            // Holds from the first character of the delimiter row on: the header alone decides
            // that there are three columns.
            QCOMPARE(b.alignments.size(), 3);
            // Each visible row must already equal its final form, so a cell cut short, such as
            // "500 m" for "500 mg", fails here.
            for (qsizetype r = 0; r < tableRows; ++r)
                QCOMPARE(b.rows[r], rows[r]);
        }
        QVERIFY2(tableRows >= shownRows, qPrintable(QStringLiteral("prefix %1 lost a row").arg(n)));
        shownRows = tableRows;
    }
    // The last prefix is the whole reply, so all four rows must have arrived. Without this check
    // the loop would also pass if no table ever appeared.
    QCOMPARE(shownRows, rows.size());
}

// Creates no application object: the parser is called directly on strings, without an event loop
// or fonts.
QTEST_APPLESS_MAIN(ReplyBlocksTest)
#include "ReplyBlocksTest.moc"
