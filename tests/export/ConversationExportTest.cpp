/*
 * Checks the export of a conversation at the level of functions, with no window: the Markdown
 * text, the file name made from a title, the path and format chosen from a typed name, the error
 * texts and the PDF. Tests that write a file use the fixture conversation and a QTemporaryDir of
 * their own, so no state passes between them and their order does not matter. PDF checks go
 * through pdfText, which gives back what pdftotext reads from the written file, either as plain
 * text or as one box per word.
 */
#include "ExportReading.h"
#include "StudyConversation.h"
#include "math/FormulaRenderer.h"
#include "render/export/ExportTarget.h"
#include "render/export/MarkdownExport.h"
#include "render/export/PdfExport.h"
#include "render/parsing/InlineRuns.h"
#include "render/parsing/ReplyBlocks.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace noravi;

using test::pdfText;
using test::readableWords;

// Qt Test runs each private slot as a test; a slot ending in _data only supplies the rows for the
// slot of the same name without that ending.
class ConversationExportTest : public QObject {
    Q_OBJECT

private slots:
    void markdownKeepsTheSourceAsReceived() {
        const QString expected =
            test::studyConversationMarkdown(QStringLiteral("14 de marzo de 2025, 09:26"));
        // The zone is fixed to UTC because the expected text holds a written-out time, 09:26,
        // which would otherwise depend on the machine. The file check below leaves the zone out on
        // both sides, so it only asks that the file and the function agree.
        QCOMPARE(conversationMarkdown(test::studyConversation(), QTimeZone::utc()), expected);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("notas.md"));
        QVERIFY(exportConversationMarkdown(test::studyConversation(), path).ok());
        QFile file(path);
        // Opened without QIODevice::Text, so line endings are compared exactly as they were
        // written.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), conversationMarkdown(test::studyConversation()));
    }

    void fileNameFromTheTitle_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("accents stay") << "Ecuación de Nernst"
                                      << "Ecuación de Nernst.pdf";
        // Refused characters leave at most one space: "pH: ¿7" becomes "pH ¿7", "7/8" becomes "7
        // 8", and "8?  <ácido>" becomes "8 ácido". The opening "¿" is allowed and stays.
        QTest::newRow("refused characters") << "pH: ¿7/8?  <ácido>"
                                            << "pH ¿7 8 ácido.pdf";
        QTest::newRow("trailing dots") << "Resumen..."
                                       << "Resumen.pdf";
        // A title made up of refused characters only would give an empty name, so a fixed word
        // takes its place.
        QTest::newRow("nothing left") << "///"
                                      << "Conversación.pdf";
        QTest::newRow("cut title's ellipsis") << "Potencial de reposo de una neurona y la…"
                                              << "Potencial de reposo de una neurona y la.pdf";
        // Trimming has to go on after the ellipsis is gone: the space before it and the refused
        // "?" must not leave a trailing blank.
        QTest::newRow("ellipsis after a space") << "¿Qué es el pH? …"
                                                << "¿Qué es el pH.pdf";
        QTest::newRow("whole long title") << QString(200, u'a') << QString(200, u'a') + ".pdf";
        // The limit counts UTF-8 bytes, not letters. "á" takes two, so 125 of them plus ".pdf"
        // make 254 bytes; one more would make 256, beyond the usual 255. The row above needs only
        // 204 bytes and stays whole.
        QTest::newRow("beyond a file name's bytes") << QString(200, u'á') << QString(125, u'á') + ".pdf";
        // Windows reserves "con" even when an extension follows, so the addition goes before the
        // dot.
        QTest::newRow("device name") << "con"
                                     << "con (conversación).pdf";
    }

    void fileNameFromTheTitle() {
        QFETCH(QString, title);
        QFETCH(QString, name);
        Conversation c;
        c.title = title;
        QCOMPARE(exportFileName(c, QStringLiteral("pdf")), name);
    }

    // A typed name decides the format when it ends in one of ours; otherwise the chosen type's extension is
    // added. The proposed name follows the chosen type.
    void targetFromTheChosenName_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("choosePdf");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("pdf");
        QTest::newRow("markdown name") << "/d/notas.md" << false << "/d/notas.md" << false;
        QTest::newRow("pdf name, markdown chosen") << "/d/notas.pdf" << false << "/d/notas.pdf" << true;
        QTest::newRow("upper case") << "/d/NOTAS.PDF" << false << "/d/NOTAS.PDF" << true;
        QTest::newRow("no extension, pdf chosen") << "/d/notas" << true << "/d/notas.pdf" << true;
        // ".txt" is not an export extension, so it counts as part of the name and ".md" is added
        // after it; the ".4" of "pH 7.4" below is treated alike.
        QTest::newRow("other extension") << "/d/notas.txt" << false << "/d/notas.txt.md" << false;
        QTest::newRow("dot in the title") << "/d/pH 7.4" << true << "/d/pH 7.4.pdf" << true;
        QTest::newRow("proposal, pdf chosen") << "/d/Krebs.md" << true << "/d/Krebs.pdf" << true;
        QTest::newRow("proposal, markdown chosen") << "/d/Krebs.md" << false << "/d/Krebs.md" << false;
        // Without its extension the name still equals the proposal "Krebs", so the chosen type
        // wins over the typed ".PDF". In the next row "Krebs 2" differs from the proposal, and
        // there the typed ".md" wins over the chosen PDF.
        QTest::newRow("proposal retyped as pdf") << "/d/Krebs.PDF" << false << "/d/Krebs.md" << false;
        QTest::newRow("another name, pdf chosen") << "/d/Krebs 2.md" << true << "/d/Krebs 2.md" << false;
    }

    void targetFromTheChosenName() {
        QFETCH(QString, path);
        QFETCH(bool, choosePdf);
        QFETCH(QString, written);
        QFETCH(bool, pdf);
        // "Krebs" is the proposed name for every row, so only the rows with exactly that base name
        // take the proposal's path.
        const ExportTarget target = exportTarget(path, choosePdf ? ExportFormat::Pdf : ExportFormat::Markdown,
                                                 QStringLiteral("Krebs"));
        QCOMPARE(target.path, written);
        QCOMPARE(target.format == ExportFormat::Pdf, pdf);
    }

    // A file that cannot be written is reported in Spanish and leaves what was there.
    void unwritableFileIsReported() {
        QTemporaryDir dir;
        const ExportResult missingFolder = exportConversationMarkdown(
            test::studyConversation(), dir.filePath(QStringLiteral("no/notas.md")));
        QVERIFY(!missingFolder.ok());
        QCOMPARE(missingFolder.error,
                 QStringLiteral("No se pudo guardar «notas.md»: la carpeta ya no existe. La "
                                "conversación sigue intacta; probá con otra carpeta."));

        // A folder holding the target's own name blocks the write whatever the user's permissions
        // are, so the test does not depend on who runs it.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("notas.md")));
        const ExportResult folder =
            exportConversationMarkdown(test::studyConversation(), dir.filePath(QStringLiteral("notas.md")));
        QVERIFY(folder.error.contains(QStringLiteral("ya hay una carpeta con ese nombre")));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("notas.md"))).isDir());
    }

    // Every word of a message lies inside the text area: below the header rule (18 mm), above the foot of the
    // text (22 mm from the bottom) and within the side margins (20 mm), even a word wider than a line; a page
    // break never cuts a line nor pushes one into the margin.
    void pdfLinesStayInsideTheTextArea() {
        Conversation c = test::studyConversation(3);
        ChatMessage overflowing;
        QString rows;
        // Builds a single column of 70 rows; the four backslashes in the literal are two in the
        // text, TeX's row break.
        for (int i = 1; i <= 70; ++i)
            rows += QString::number(i) + QStringLiteral("\\\\");
        // The 300 letters of the address offer no space to break at. Passing both values in one
        // arg call fills the two places in a single pass.
        overflowing.text = QStringLiteral("Mirá https://example.org/%1 y esta columna:\n\n"
                                          "$$\\begin{pmatrix}%2\\end{pmatrix}$$\n\nFin.")
                               .arg(QString(300, u'a'), rows);
        c.messages.insert(2, overflowing);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("largo.pdf"));
        QVERIFY(exportConversationPdf(c, path, math::FormulaRenderer::instance()).ok());
        const QString boxes = pdfText(path, {QStringLiteral("-bbox")});
        // The groups come in the order of the output: 1 is yMin, 2 is xMax and 3 is yMax, measured
        // in points from the top left of the page.
        static const QRegularExpression word(QStringLiteral(
            "<word xMin=\"[\\d.]+\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">[^<]*</word>"));
        // Points per millimetre, about 2.835: 18 mm is about 51 points and the A4 height of 297 mm
        // about 842.
        constexpr double mm = 72.0 / 25.4;
        int body = 0;
        for (auto it = word.globalMatch(boxes); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const double top = m.captured(1).toDouble();
            const double right = m.captured(2).toDouble();
            const double bottom = m.captured(3).toDouble();
            // Only words wholly above 18 mm or starting below 281 mm are skipped. Message text may
            // end at 275 mm, so a line that slips into the 6 mm between fails below instead of
            // passing for the footer. The extra point in the checks allows for rounding.
            if (bottom < 18 * mm || top > 297 * mm - 16 * mm)
                continue; // the page's header and foot
            QVERIFY2(top >= 18 * mm && bottom <= 297 * mm - 22 * mm + 1, qPrintable(m.captured(0)));
            QVERIFY2(right <= 210 * mm - 20 * mm + 1, qPrintable(m.captured(0)));
            ++body;
        }
        // Without this floor the test would pass with nothing checked if the expression stopped
        // matching the tool's output.
        QVERIFY(body > 500);
    }

    void pdfHoldsEveryMessageInOrder_data() {
        QTest::addColumn<int>("longReplies");
        QTest::addColumn<int>("pages");
        // The page counts depend on the layout and on the fixture's text, so a change to fonts,
        // margins or fixture can move them.
        QTest::newRow("one page") << 0 << 1;
        QTest::newRow("long replies over several pages") << 2 << 4;
    }

    void pdfHoldsEveryMessageInOrder() {
        QFETCH(int, longReplies);
        QFETCH(int, pages);
        // Fails instead of skipping, so a machine without the tool cannot report the PDF as
        // tested.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QFAIL("pdftotext is missing: run scripts/install-deps (poppler-utils)");
        const Conversation c = test::studyConversation(longReplies);
        QTemporaryDir dir;
        const QString path = dir.filePath(exportFileName(c, QStringLiteral("pdf")));
        const PdfDocument pdf = conversationPdf(c, math::FormulaRenderer::instance(), QTimeZone::utc());
        QCOMPARE(pdf.pageCount, pages);
        QVERIFY(exportConversationPdf(c, path, math::FormulaRenderer::instance()).ok());

        const QString text = pdfText(path);
        // pdftotext ends every page with a form feed.
        QCOMPARE(text.count(u'\f'), pages);
        for (int page = 1; page <= pages; ++page) {
            QVERIFY(text.contains(QStringLiteral("Página %1 de %2").arg(page).arg(pages)));
        }
        // The title must appear exactly once per page, which also means that no message may
        // contain it.
        QCOMPARE(text.count(QStringLiteral("Ecuación de Nernst y potencial de reposo")), pages);

        // Headers and footers interleave with the messages; the words of each message, and the messages
        // themselves, come in order.
        qsizetype at = 0;
        for (const ChatMessage& m : c.messages) {
            for (const QString& w : readableWords(m)) {
                // The search starts after the previous match, so a repeated word has to be found
                // again further on: a five-letter word found at 100 moves the start to 105. Header
                // and footer words in between are simply passed over.
                const qsizetype found = text.indexOf(w, at);
                QVERIFY2(found >= 0, qPrintable(QStringLiteral("«%1» missing after %2").arg(w).arg(at)));
                at = found + w.size();
            }
        }
    }
};

// Supplies main(). The .moc include after it is needed because the Q_OBJECT class is defined in a
// .cpp file.
QTEST_MAIN(ConversationExportTest)
#include "ConversationExportTest.moc"
