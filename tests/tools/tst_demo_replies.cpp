/*
 * Tests the demo server's ready-made study replies, the choice of a topic from a message and the
 * text built about an attached file. census() reads a reply the way the client would and counts
 * its markup, while everyReply() gathers the topic replies and three file replies; several tests
 * loop over that list and run census() on its texts. Slots ending in _data fill the rows that Qt
 * Test then feeds, one at a time, to the slot of the same name. The formula test also needs KaTeX
 * installed on the machine, since it runs the real library in a QJSEngine.
 */
#include "tools/demo-server/FileReply.h"
#include "tools/demo-server/ReplyChooser.h"

#include <QFile>
#include <QJSEngine>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QtTest>

using namespace noravi::demo;

namespace {

// The reply markup as the client reads it: "$$" pairs cut the text into prose and displayed formulas;
// each prose line is a heading, a bullet or numbered item, or a paragraph, and its inline tokens are
// **bold**, `code` and $formula$.
struct MarkupCensus {
    // Lines that start with "# "; a reply must have exactly one.
    int headings1 = 0;
    // Lines that start with "## " or "### ", counted together.
    int headings2or3 = 0;
    int bullets = 0;
    int numbered = 0;
    int bold = 0;
    int code = 0;
    // The TeX between single dollars, with the dollars cut off, ready to hand to KaTeX.
    QStringList inlineFormulas;
    // The trimmed TeX between "$$" pairs; a pair with only blanks inside adds nothing.
    QStringList displayFormulas;
    QStringList problems; // markup characters that would show literally
};

// Walks the text in three levels: "$$" segments, then lines, then inline tokens. Whatever marker
// is left over at the end of a level goes into problems, so an empty problems list means that the
// markers pair up.
MarkupCensus census(const QString& text) {
    // The leftmost match wins, so a dollar inside a code span belongs to the code: in "`$x$.png`"
    // the match starts at the backtick and no formula is counted. Bold and code are lazy and stop
    // at the first closing marker.
    static const QRegularExpression token(QStringLiteral(R"((\*\*.*?\*\*|`.*?`|\$[^$]+\$))"));
    // The required blank keeps a paragraph that opens with "**bold**" from counting as a bullet,
    // as its second character is another asterisk.
    static const QRegularExpression bullet(QStringLiteral(R"(^[-*]\s+)"));
    static const QRegularExpression numbered(QStringLiteral(R"(^(\d+)\.\s+)"));
    static const QRegularExpression heading(QStringLiteral(R"(^#{1,3} )"));

    MarkupCensus result;
    // Segments alternate: "a $$x$$ b" gives "a ", "x" and " b", so even indexes are prose and odd
    // ones formulas. The cut comes before code fences are looked at, so a fenced block must not
    // contain "$$".
    const QStringList segments = text.split(QStringLiteral("$$"));
    // Each "$$" adds one segment to the first, so an even number of segments means an odd number
    // of delimiters: "a $$ b" gives two.
    if (segments.size() % 2 == 0)
        result.problems.append(QStringLiteral("unpaired $$"));
    for (qsizetype s = 0; s < segments.size(); ++s) {
        if (s % 2 == 1) {
            if (!segments[s].trimmed().isEmpty())
                result.displayFormulas.append(segments[s].trimmed());
            continue;
        }
        // A fenced code block is shown verbatim: its markers are the code's own.
        bool inCode = false;
        for (QString line : segments[s].split(u'\n')) {
            // Trailing blanks go first, so "- " with nothing behind it shrinks to "-" and does not
            // count as an item. This also drops a carriage return, which is why the markup test
            // looks for those in the raw reply.
            while (!line.isEmpty() && line.back().isSpace())
                line.chop(1);
            // A fence counts only at the very start of the line. The fence line itself is skipped
            // too, or its backticks would be reported as stray markers.
            if (line.startsWith(QStringLiteral("```")) || line.startsWith(QStringLiteral("~~~"))) {
                inCode = !inCode;
                continue;
            }
            if (inCode)
                continue;
            // The pattern has already limited the line to one to three "#" and a blank, so
            // whatever does not start with "# " is level two or three. Headings get no inline
            // parsing, hence any marker in one is a problem.
            if (heading.match(line).hasMatch()) {
                (line.startsWith(QStringLiteral("# ")) ? result.headings1 : result.headings2or3)++;
                if (line.contains(u'*') || line.contains(u'`') || line.contains(u'$'))
                    result.problems.append(QStringLiteral("markup in a heading: ") + line);
                continue;
            }
            // The item's own mark is cut off before the inline scan, so that only the item's text
            // is searched for tokens. Indented items and items inside a quote are not counted, as
            // both patterns are anchored at the line start.
            if (const auto m = bullet.match(line); m.hasMatch()) {
                ++result.bullets;
                line = line.mid(m.capturedLength());
            } else if (const auto n = numbered.match(line); n.hasMatch()) {
                ++result.numbered;
                line = line.mid(n.capturedLength());
            }
            // Collects only the text between tokens. For "a **b** `c" the token "**b**" is taken
            // out and "a  `c" remains, whose backtick has no partner.
            QString rest;
            qsizetype at = 0;
            for (auto it = token.globalMatch(line); it.hasNext();) {
                const auto m = it.next();
                rest += line.mid(at, m.capturedStart() - at);
                at = m.capturedEnd();
                const QString t = m.captured();
                if (t.startsWith(QStringLiteral("**")) && t.size() >= 4)
                    ++result.bold;
                else if (t.startsWith(u'`'))
                    ++result.code;
                else
                    result.inlineFormulas.append(t.mid(1, t.size() - 2));
            }
            rest += line.mid(at);
            // A single asterisk is let through, so *italic* text such as in the comparison reply's
            // table is no problem.
            if (rest.contains(u'$') || rest.contains(u'`') || rest.contains(QStringLiteral("**")))
                result.problems.append(QStringLiteral("stray marker in: ") + line);
        }
    }
    return result;
}

// Pairs of a readable name, used in failure messages and row names, and the reply. The topics are
// listed by hand: a value added to ReplyTopic is not tested until it is added here as well.
QList<std::pair<QString, QString>> everyReply() {
    const QList<std::pair<QString, ReplyTopic>> topics = {
        {QStringLiteral("cell biology"), ReplyTopic::CellBiology},
        {QStringLiteral("histology"), ReplyTopic::Histology},
        {QStringLiteral("embryology"), ReplyTopic::Embryology},
        {QStringLiteral("genetics"), ReplyTopic::Genetics},
        {QStringLiteral("anatomy"), ReplyTopic::Anatomy},
        {QStringLiteral("internal medicine"), ReplyTopic::InternalMedicine},
        {QStringLiteral("clinical case"), ReplyTopic::ClinicalCase},
        {QStringLiteral("practice"), ReplyTopic::Practice},
        {QStringLiteral("comparison"), ReplyTopic::Comparison},
        {QStringLiteral("general"), ReplyTopic::General},
    };
    QList<std::pair<QString, QString>> replies;
    for (const auto& [name, topic] : topics)
        replies.append({name, replyForTopic(topic)});
    // One file of each kind the reply tells apart: image, PDF and anything else. The sizes also
    // vary the size text: 2048 is shown in KB, 1 takes the singular "byte" and 0 the plural.
    replies.append({QStringLiteral("image file"),
                    fileReply({QStringLiteral("corte.png"), QStringLiteral("image/png"), 2048})});
    replies.append({QStringLiteral("pdf file"),
                    fileReply({QStringLiteral("guía.pdf"), QStringLiteral("application/pdf"), 1})});
    replies.append({QStringLiteral("other file"),
                    fileReply({QStringLiteral("datos.bin"), QStringLiteral("application/octet-stream"), 0})});
    return replies;
}

} // namespace

// The enum is used as a column type by addColumn and QFETCH, which work through Qt's meta-type
// system. The macro has to stand at global scope, outside the anonymous namespace above.
Q_DECLARE_METATYPE(ReplyTopic)

class DemoRepliesTest : public QObject {
    Q_OBJECT

private slots:
    void choosesTheTopicFromTheWords_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<ReplyTopic>("topic");

        // The dashboard's own prompts.
        QTest::newRow("cell biology card")
            << QStringLiteral("Quiero estudiar Biología Celular. Explicame un tema de forma clara, integrada "
                              "y con nivel universitario.")
            << ReplyTopic::CellBiology;
        // "correlación clínica" must not turn this into a clinical case; the named subject
        // decides. The embryology and genetics prompts hold the same trap.
        QTest::newRow("histology card")
            << QStringLiteral("Quiero estudiar Histología. Ayudame a relacionar estructura microscópica, "
                              "función y correlación clínica.")
            << ReplyTopic::Histology;
        QTest::newRow("embryology card")
            << QStringLiteral("Quiero estudiar Embriología. Explicame el desarrollo paso a paso y sus "
                              "correlaciones clínicas.")
            << ReplyTopic::Embryology;
        QTest::newRow("genetics card")
            << QStringLiteral(
                   "Quiero estudiar Genética. Explicame el tema relacionando mecanismos, herencia y clínica.")
            << ReplyTopic::Genetics;
        QTest::newRow("anatomy card") << QStringLiteral("Quiero estudiar Anatomía. Ayudame a integrar "
                                                        "estructura, relaciones anatómicas y función.")
                                      << ReplyTopic::Anatomy;
        // "Quiero practicar" also opens the practice tool's prompt, yet here the subject has to
        // win.
        QTest::newRow("internal medicine card")
            << QStringLiteral("Quiero practicar Medicina Interna con razonamiento clínico paso a paso.")
            << ReplyTopic::InternalMedicine;
        QTest::newRow("clinical cases card")
            << QStringLiteral("Quiero resolver un caso clínico. Guiame con signos, síntomas, laboratorio, "
                              "fisiopatología y razonamiento diagnóstico.")
            << ReplyTopic::ClinicalCase;
        QTest::newRow("explain tool")
            << QStringLiteral("Explicame este tema de manera clara, ordenada y con nivel universitario.")
            << ReplyTopic::General;
        QTest::newRow("practice tool")
            << QStringLiteral("Quiero practicar este tema con preguntas progresivas.")
            << ReplyTopic::Practice;
        QTest::newRow("compare tool")
            << QStringLiteral("Quiero comparar dos conceptos.") << ReplyTopic::Comparison;
        // No subject is named, but "razonamiento médico" has to outweigh "practicar".
        QTest::newRow("reason tool") << QStringLiteral("Quiero practicar razonamiento médico.")
                                     << ReplyTopic::InternalMedicine;

        // Free questions.
        QTest::newRow("capitals and accents") << QStringLiteral("GENÉTICA") << ReplyTopic::Genetics;
        // Together with the row above, this shows that "GENÉTICA" and "genetica" are the same word
        // to the chooser.
        QTest::newRow("no accents") << QStringLiteral("genetica") << ReplyTopic::Genetics;
        QTest::newRow("a formula's name")
            << QStringLiteral("¿Cómo uso la ecuación de Nernst?") << ReplyTopic::CellBiology;
        QTest::newRow("hyphenated name")
            << QStringLiteral("frecuencia de portadores con Hardy-Weinberg") << ReplyTopic::Genetics;
        QTest::newRow("a subject beats a request to practise")
            << QStringLiteral("Armame un cuestionario de anatomía") << ReplyTopic::Anatomy;
        QTest::newRow("a patient") << QStringLiteral("Tengo un paciente con oliguria, ¿qué pido?")
                                   << ReplyTopic::ClinicalCase;
        QTest::newRow("acid-base") << QStringLiteral("Calculá el anión gap de esta gasometría")
                                   << ReplyTopic::InternalMedicine;
        QTest::newRow("neural tube") << QStringLiteral("¿Cuándo cierra el tubo neural?")
                                     << ReplyTopic::Embryology;
        // "general" starts with the letters "gen", which must not pull the message towards
        // Genetics.
        QTest::newRow("a prefix inside a longer word")
            << QStringLiteral("En general, ¿cómo organizo el estudio?") << ReplyTopic::General;
        QTest::newRow("greeting") << QStringLiteral("hola") << ReplyTopic::General;
        // A message without a single word, whether empty or made of symbols, must still get a
        // topic, and that is General.
        QTest::newRow("empty") << QString() << ReplyTopic::General;
        QTest::newRow("only symbols") << QStringLiteral("¿¡...!?") << ReplyTopic::General;
    }

    void choosesTheTopicFromTheWords() {
        QFETCH(QString, message);
        QFETCH(ReplyTopic, topic);
        QCOMPARE(chooseTopic(message), topic);
    }

    // A topic wired to another topic's text would go unnoticed elsewhere, as that text is well
    // formed. The failure shows the name of the later of the two equal replies.
    void everyTopicHasItsOwnReply() {
        QSet<QString> seen;
        for (const auto& [name, reply] : everyReply()) {
            QVERIFY2(!seen.contains(reply), qPrintable(name));
            seen.insert(reply);
        }
    }

    // The message names Genetics on purpose: with a file the answer must equal fileReply()
    // exactly, and the same message without a file must give the genetics reply, which proves that
    // the words alone would have chosen a topic.
    void aFileIsAnsweredAboutTheFile() {
        const FileInfo file{QStringLiteral("ecg.png"), QStringLiteral("image/png"), 1536};
        const QString withText = chooseReply(QStringLiteral("Quiero estudiar Genética."), file);
        QCOMPARE(withText, fileReply(file));
        QCOMPARE(chooseReply(QStringLiteral("Quiero estudiar Genética."), std::nullopt),
                 replyForTopic(ReplyTopic::Genetics));
    }

    void everyReplyUsesTheWholeMarkup_data() {
        QTest::addColumn<QString>("reply");
        for (const auto& [name, reply] : everyReply())
            QTest::newRow(qPrintable(name)) << reply;
    }

    // Each reply has to use every kind of markup at least once, so that any one of them exercises
    // the client's whole reader.
    void everyReplyUsesTheWholeMarkup() {
        QFETCH(QString, reply);
        // No blank or line break at either end, so the raw literals must open right after their
        // delimiter and close right after the last character.
        QCOMPARE(reply.trimmed(), reply);
        QVERIFY(reply.startsWith(QStringLiteral("# ")));
        QVERIFY(!reply.contains(u'\r'));
        const MarkupCensus found = census(reply);
        QVERIFY2(found.problems.isEmpty(), qPrintable(found.problems.join(u'\n')));
        QCOMPARE(found.headings1, 1);
        QVERIFY(found.headings2or3 >= 1);
        QVERIFY(found.bullets >= 1);
        QVERIFY(found.numbered >= 1);
        QVERIFY(found.bold >= 1);
        QVERIFY(found.code >= 1);
        QVERIFY(!found.inlineFormulas.isEmpty());
        QVERIFY(!found.displayFormulas.isEmpty());
    }

    // The client hands every formula to KaTeX with errors thrown; one that does not parse would show
    // an error line in the middle of a study reply.
    void everyFormulaParses() {
        // The test fails, rather than being skipped, on a machine without KaTeX in this folder.
        const QString katexDir = QStringLiteral("/usr/share/javascript/katex/");
        // The minified library trips the engine's style warnings, which say nothing about the formulas.
        QLoggingCategory::setFilterRules(QStringLiteral("qt.qml.compiler.warning=false"));
        QJSEngine engine;
        // The order matters: mhchem is an extension that adds its chemistry commands to the katex
        // object, which has to exist by then.
        for (const QString& name : {QStringLiteral("katex.min.js"), QStringLiteral("contrib/mhchem.js")}) {
            QFile file(katexDir + name);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            const QJSValue loaded = engine.evaluate(QString::fromUtf8(file.readAll()), file.fileName());
            QVERIFY2(!loaded.isError(), qPrintable(loaded.toString()));
        }
        // Evaluates to a function that returns an empty string when the formula parses and the
        // error text when it does not. Catching inside the script keeps the result a plain string
        // on both paths. Inline formulas are rendered in display mode too, since only parsing
        // matters here.
        QJSValue render = engine.evaluate(QStringLiteral(
            "(function (tex) { try { katex.renderToString(tex, {output: 'mathml', displayMode: true, "
            "throwOnError: true, strict: 'ignore'}); return ''; } catch (e) { return String(e.message || e); "
            "} })"));
        QVERIFY(render.isCallable());
        // The harness itself must be able to fail.
        QVERIFY(!render.call({QStringLiteral("\\frac{1}{")}).toString().isEmpty());

        // Counts the formulas tried. If census() stopped finding any, the failures list would be
        // empty and the test would pass without having checked a thing; the minimum at the end
        // prevents that.
        int checked = 0;
        QStringList failures;
        for (const auto& [name, reply] : everyReply()) {
            const MarkupCensus found = census(reply);
            for (const QString& tex : found.inlineFormulas + found.displayFormulas) {
                const QString error = render.call({tex}).toString();
                // Failures are gathered instead of stopping at the first, so one run lists every
                // broken formula with its reply's name.
                if (!error.isEmpty())
                    failures.append(name + QStringLiteral(": ") + tex + QStringLiteral(" -> ") + error);
                ++checked;
            }
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
        QVERIFY(checked > 50);
    }

    void fileReplyNamesTheFile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("section");

        const QString image = QStringLiteral("## Cómo trabajaríamos una imagen");
        const QString document = QStringLiteral("## Cómo trabajaríamos un documento");
        QTest::newRow("png") << QStringLiteral("histología corte 3.png") << QStringLiteral("image/png")
                             << qint64(245760) << image;
        // The type is in capitals as well as the name: the image section must be chosen whatever
        // the case.
        QTest::newRow("jpeg upper case")
            << QStringLiteral("ECG.JPG") << QStringLiteral("IMAGE/JPEG") << qint64(900) << image;
        QTest::newRow("pdf") << QStringLiteral("Guía de práctica.pdf") << QStringLiteral("application/pdf")
                             << qint64(18874368) << document;
        // Expects the document section, plus the sentence that says the file is neither an image
        // nor a PDF.
        QTest::newRow("unknown type")
            << QStringLiteral("notas") << QStringLiteral("application/octet-stream") << qint64(3) << document;
    }

    // Each detail is matched with its line break, so nothing may follow it on its line. The size
    // text comes from formatFileSize() itself; whether that text is right is checked in
    // formatsFileSizes().
    void fileReplyNamesTheFile() {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(qint64, size);
        QFETCH(QString, section);
        const QString reply = fileReply({name, type, size});
        QVERIFY(reply.contains(QStringLiteral("- **Nombre**: `") + name + QStringLiteral("`\n")));
        QVERIFY(reply.contains(QStringLiteral("- **Tipo**: `") + type + QStringLiteral("`\n")));
        QVERIFY(reply.contains(QStringLiteral("- **Tamaño**: ") + formatFileSize(size) + u'\n'));
        QVERIFY(reply.contains(section));
        const bool known = type.startsWith(QStringLiteral("image/"), Qt::CaseInsensitive) ||
                           type == QStringLiteral("application/pdf");
        // Must hold in both directions: the sentence appears for an unknown type and is absent for
        // a known one.
        QCOMPARE(reply.contains(QStringLiteral("no es una imagen ni un PDF")), !known);
    }

    // A file name is the client's text: it must not be able to change how the reply is read.
    void hostileFileNamesStayInsideTheirSpan_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");

        // A zero-width space between the two dollars looks the same to the reader but no longer
        // forms the delimiter that cuts a reply into segments.
        QTest::newRow("display delimiter") << QStringLiteral("a$$b.png") << QStringLiteral("a$\u200B$b.png");
        // Three dollars contain two overlapping pairs, so two separators are needed; with one
        // only, "$$" would remain.
        QTest::newRow("three dollars") << QStringLiteral("$$$.png") << QStringLiteral("$\u200B$\u200B$.png");
        // Single dollars may stay, because inside a code span they are read as code.
        QTest::newRow("single dollars") << QStringLiteral("$x$.png") << QStringLiteral("$x$.png");
        QTest::newRow("backticks") << QStringLiteral("a`b`.png") << QStringLiteral("a'b'.png");
        // Each control character becomes one space, so "\r\n" leaves two. Kept as it is, the "\n#
        // b" would start a heading of its own.
        QTest::newRow("line breaks") << QStringLiteral("a\n# b\r\n.png") << QStringLiteral("a # b  .png");
        QTest::newRow("bold markers") << QStringLiteral("**a**.png") << QStringLiteral("**a**.png");
        QTest::newRow("empty") << QString() << QStringLiteral("(sin nombre)");
    }

    // Compares with the reply for a harmless name of the same type and size: the same number of
    // lines and of "$$" means that the name has added no structure of its own.
    void hostileFileNamesStayInsideTheirSpan() {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        const QString plain = fileReply({QStringLiteral("plain.png"), QStringLiteral("image/png"), 10});
        const QString reply = fileReply({name, QStringLiteral("image/png"), 10});
        QVERIFY(reply.contains(QStringLiteral("- **Nombre**: `") + shown + QStringLiteral("`\n")));
        QCOMPARE(reply.count(u'\n'), plain.count(u'\n'));
        QCOMPARE(reply.count(QStringLiteral("$$")), plain.count(QStringLiteral("$$")));
        QVERIFY(census(reply).problems.isEmpty());
    }

    void longNamesAreCut() {
        // 119 letters, two code units for the emoji and four for ".png" make 125, over the limit
        // of 120. The expected 119 letters and the ellipsis come to exactly 120.
        const QString name = QString(119, u'a') + QStringLiteral("😀") + QStringLiteral(".png");
        const QString shown = asCodeSpanText(name, 120);
        // The cut falls inside the emoji's surrogate pair, so the whole emoji goes.
        QCOMPARE(shown, QString(119, u'a') + QStringLiteral("…"));
        // A text within the limit comes back whole, without an ellipsis.
        QCOMPARE(asCodeSpanText(QStringLiteral("corto.png"), 120), QStringLiteral("corto.png"));
    }

    void formatsFileSizes_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << qint64(0) << QStringLiteral("0 bytes");
        QTest::newRow("one") << qint64(1) << QStringLiteral("1 byte");
        // The last size given in bytes alone; from 1024 on, the exact count moves into
        // parentheses.
        QTest::newRow("under a kilobyte") << qint64(1023) << QStringLiteral("1023 bytes");
        QTest::newRow("one kilobyte") << qint64(1024) << QStringLiteral("1,0 KB (1.024 bytes)");
        QTest::newRow("one and a half") << qint64(1536) << QStringLiteral("1,5 KB (1.536 bytes)");
        // 1048575 / 1024 is 1023,999, which at one decimal would read "1024,0 KB"; the unit has to
        // be chosen with the rounding in mind.
        QTest::newRow("rounds up to the next unit")
            << qint64(1048575) << QStringLiteral("1,0 MB (1.048.575 bytes)");
        QTest::newRow("client's limit") << qint64(18874368) << QStringLiteral("18,0 MB (18.874.368 bytes)");
        // 2516582 / 1048576 is just under 2,4 and rounds up to it.
        QTest::newRow("rounding") << qint64(2516582) << QStringLiteral("2,4 MB (2.516.582 bytes)");
        // MB is the largest unit, so 5 × 1024 MB stays "5.120,0 MB" with a thousands separator.
        // The count also exceeds 32 bits.
        QTest::newRow("thousands of megabytes")
            << qint64(5368709120) << QStringLiteral("5.120,0 MB (5.368.709.120 bytes)");
    }

    void formatsFileSizes() {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(formatFileSize(bytes), text);
    }
};

// Runs with a QCoreApplication only, so no display is needed. The .moc include below is required
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(DemoRepliesTest)
#include "tst_demo_replies.moc"
