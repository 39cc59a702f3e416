/*
 * Checks how an attachment's file name leads to an extension, whether that extension is accepted,
 * and which MIME type it maps to. Qt Test runs each test once per row of the matching _data slot.
 * Extraction lower-cases its result, while the acceptance check compares exactly, so the two are
 * tested chained as well as apart. The MIME lookup ignores case by itself and has a generic
 * fallback.
 */
#include "attachments/FileExtensions.h"
#include "attachments/MimeTypes.h"

#include <QtTest>

using namespace noravi;

class AttachmentRulesTest : public QObject {
    Q_OBJECT

private slots:
    void extensions_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("last dot, lower case") << "Informe.Final.PDF"
                                              << "pdf" << true;
        QTest::newRow("accented name") << "Radiografía.JPEG"
                                       << "jpeg" << true;
        QTest::newRow("only an extension") << ".png"
                                           << "png" << true;
        QTest::newRow("webp") << "corte.webp"
                              << "webp" << true;
        QTest::newRow("jpg") << "x.Jpg"
                             << "jpg" << true;
        QTest::newRow("no dot") << "notas"
                                << "" << false;
        QTest::newRow("ending in a dot") << "notas."
                                         << "" << false;
        QTest::newRow("empty") << ""
                               << "" << false;
        QTest::newRow("gif") << "anim.gif"
                             << "gif" << false;
        // Only the text after the last dot counts: "foto.png.exe" yields "exe" and is refused,
        // whatever the inner "png" suggests.
        QTest::newRow("double extension") << "foto.png.exe"
                                          << "exe" << false;
        // Slashes do not end the search for a dot, so the folder's dot is found and "pdf/informe"
        // comes back, which matches no accepted extension.
        QTest::newRow("dot in a folder name only") << "casos.pdf/informe"
                                                   << "pdf/informe" << false;
    }
    void extensions() {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        QFETCH(bool, allowed);
        QCOMPARE(extensionFromName(name), extension);
        QCOMPARE(isAllowedExtension(extensionFromName(name)), allowed);
    }

    // Callers must pass an extension already lower-cased and free of spaces, as extensionFromName
    // returns it for "x.Jpg".
    void allowedExtensionsAreCaseSensitive() {
        QVERIFY(!isAllowedExtension(QStringLiteral("PNG")));
        QVERIFY(!isAllowedExtension(QStringLiteral(" png")));
    }

    void mimeTypes_data() {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("type");
        QTest::newRow("png") << "png"
                             << "image/png";
        QTest::newRow("jpg") << "jpg"
                             << "image/jpeg";
        QTest::newRow("JPEG") << "JPEG"
                              << "image/jpeg";
        QTest::newRow("webp") << "webp"
                              << "image/webp";
        QTest::newRow("Pdf") << "Pdf"
                             << "application/pdf";
        // An extension without its own type, or an empty one, gets the generic binary type instead
        // of an empty string.
        QTest::newRow("gif") << "gif"
                             << "application/octet-stream";
        QTest::newRow("empty") << ""
                               << "application/octet-stream";
    }
    void mimeTypes() {
        QFETCH(QString, extension);
        QFETCH(QString, type);
        QCOMPARE(mimeTypeForExtension(extension), type);
    }
};

QTEST_GUILESS_MAIN(AttachmentRulesTest)
#include "AttachmentRulesTest.moc"
