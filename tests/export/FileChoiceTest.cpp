/*
 * Checks how a typed file name becomes a path and how a file type changes its extension. Each slot
 * ending in _data fills a table, and Qt Test runs the slot of the same name once for every row, so
 * the column names and types must match the QFETCH lines. The tables feed chosenPath, the pair
 * nameForType and pathForType, and filterExtension, and results are compared as exact strings. An
 * empty extension links the last two tables: it is what a catch-all filter yields and what leaves
 * a name alone.
 */
#include "screens/dialogs/FileChoice.h"

#include <QDir>
#include <QTest>

using namespace noravi;

// What the program's own file dialog makes of a typed name and a picked type.
class FileChoiceTest : public QObject {
    Q_OBJECT

private slots:
    void typedNames_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("path");
        QTest::newRow("name") << "notas"
                              << "/d/clases/notas";
        QTest::newRow("spaces around") << "  notas.md "
                                       << "/d/clases/notas.md";
        QTest::newRow("relative path") << "repaso/Krebs.pdf"
                                       << "/d/clases/repaso/Krebs.pdf";
        // The parent step has to be resolved in the result: /d/clases plus ../notas.md must read
        // /d/notas.md, since the comparison is on text and an unreduced path would not match.
        QTest::newRow("up a folder") << "../notas.md"
                                     << "/d/notas.md";
        QTest::newRow("absolute") << "/tmp/notas.md"
                                  << "/tmp/notas.md";
        QTest::newRow("home") << "~/notas.md" << QDir::homePath() + "/notas.md";
        // Blanks alone give an empty path, not the folder itself.
        QTest::newRow("nothing") << "   "
                                 << "";
    }
    void typedNames() {
        QFETCH(QString, typed);
        QFETCH(QString, path);
        QCOMPARE(chosenPath(QStringLiteral("/d/clases"), typed), path);
    }

    void theTypeSetsTheExtension_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("renamed");
        // Saved as typed: a typed extension of ours decides, any other name gets the type's.
        QTest::addColumn<QString>("saved");
        QTest::newRow("proposal to pdf") << "Ecuación de Nernst.md"
                                         << "pdf"
                                         << "Ecuación de Nernst.pdf"
                                         << "Ecuación de Nernst.md";
        QTest::newRow("back to markdown") << "notas.pdf"
                                          << "md"
                                          << "notas.md"
                                          << "notas.pdf";
        // Extensions are recognised whatever their case, and the replacement is written in lower
        // case: NOTAS.MD becomes NOTAS.pdf, yet it is saved as typed.
        QTest::newRow("upper case") << "NOTAS.MD"
                                    << "pdf"
                                    << "NOTAS.pdf"
                                    << "NOTAS.MD";
        QTest::newRow("no extension") << "notas"
                                      << "pdf"
                                      << "notas"
                                      << "notas.pdf";
        // The 4 after the dot is not one of the known types, so it belongs to the title: saving
        // appends and gives pH 7.4.pdf, not pH 7.pdf.
        QTest::newRow("dot in the title") << "pH 7.4"
                                          << "pdf"
                                          << "pH 7.4"
                                          << "pH 7.4.pdf";
        QTest::newRow("other extension") << "notas.txt"
                                         << "md"
                                         << "notas.txt"
                                         << "notas.txt.md";
        // A name that is nothing but a dot and a known extension has no stem to keep, so it counts
        // as having no extension.
        QTest::newRow("hidden-looking name") << ".md"
                                             << "pdf"
                                             << ".md"
                                             << ".md.pdf";
        QTest::newRow("any file") << "foto.png"
                                  << ""
                                  << "foto.png"
                                  << "foto.png";
    }
    // nameForType gets the bare name and pathForType the whole path, whose folder must come back
    // unchanged.
    void theTypeSetsTheExtension() {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        QFETCH(QString, renamed);
        QFETCH(QString, saved);
        const QStringList types{QStringLiteral("md"), QStringLiteral("pdf")};
        QCOMPARE(nameForType(name, extension, types), renamed);
        QCOMPARE(pathForType(QStringLiteral("/d/") + name, extension, types), QStringLiteral("/d/") + saved);
    }

    void filterExtensions_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("extension");
        QTest::newRow("markdown") << "Markdown (*.md)"
                                  << "md";
        QTest::newRow("pdf") << "PDF (*.pdf)"
                             << "pdf";
        QTest::newRow("every file") << "All Files (*.*)"
                                    << "";
        QTest::newRow("bare pattern") << "*"
                                      << "";
    }
    void filterExtensions() {
        QFETCH(QString, filter);
        QFETCH(QString, extension);
        QCOMPARE(filterExtension(filter), extension);
    }
};

// No application object is created here, so the functions tested have to work without one.
QTEST_APPLESS_MAIN(FileChoiceTest)
#include "FileChoiceTest.moc"
