/*
 * Compares stringFromStrictUtf8(), which returns an empty optional for malformed UTF-8, with two
 * independent references: simdjson decides whether the bytes are valid, and Qt supplies the
 * decoded text. One test states the expected answer for chosen sequences; the other sweeps byte
 * combinations and takes its answers from agreesWithReference() alone.
 */
#include "store/StrictUtf8.h"

#include <QTest>
#include <simdjson.h>

using namespace noravi;

namespace {

// The JSON reader's check and Qt's conversion are the reference.
bool agreesWithReference(std::string_view bytes) {
    const std::optional<QString> decoded = stringFromStrictUtf8(bytes);
    if (decoded.has_value() != simdjson::validate_utf8(bytes.data(), bytes.size()))
        return false;
    // The text is compared only when the input was accepted. QString::fromUtf8() puts replacement
    // characters in place of bad bytes, so it has no counterpart for a rejection.
    return !decoded || *decoded == QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

} // namespace

class StrictUtf8Test : public QObject {
    Q_OBJECT

private slots:
    void namedSequences_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("ascii past sixteen bytes")
            << QByteArray("La ecuación de Nernst, 37 °C: E = RT/zF") << true;
        QTest::newRow("four bytes") << QByteArray("a😀b🧠") << true;
        // The literal is split because an "a" right after \xbf would be read as another hex digit
        // of the escape.
        QTest::newRow("byte order mark, dropped only at the start") << QByteArray("\xef\xbb\xbf"
                                                                                  "a\xef\xbb\xbf")
                                                                    << true;
        // These bytes encode U+10FFFF. The row further down with f4 90 would be U+110000, one past
        // the end.
        QTest::newRow("last code point") << QByteArray("\xf4\x8f\xbf\xbf") << true;
        // Decoded without a length check, c0 af would give 0x2f, a plain slash, which has a
        // one-byte form.
        QTest::newRow("overlong two bytes") << QByteArray("\xc0\xaf") << false;
        QTest::newRow("overlong three bytes") << QByteArray("\xe0\x80\xaf") << false;
        QTest::newRow("overlong four bytes") << QByteArray("\xf0\x80\x80\xaf") << false;
        // The bytes would decode to U+D800, half of a UTF-16 pair and not a character.
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << false;
        QTest::newRow("past the last code point") << QByteArray("\xf4\x90\x80\x80") << false;
        // The sixteen ASCII characters fill one block exactly, so the bad byte is the first one
        // after it.
        QTest::newRow("stray continuation after ascii run") << QByteArray("0123456789abcdef\x80") << false;
        QTest::newRow("cut at the end") << QByteArray("ñandú\xe2\x82") << false;
        QTest::newRow("cut by ascii") << QByteArray("\xe2\x82z") << false;
        QTest::newRow("lead byte F5") << QByteArray("\xf5\x80\x80\x80") << false;
    }
    void namedSequences() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        const std::string_view view(bytes.constData(), std::size_t(bytes.size()));
        QCOMPARE(stringFromStrictUtf8(view).has_value(), valid);
        QVERIFY(agreesWithReference(view));
    }

    // Every two-byte sequence, and every second byte after each lead byte in three- and four-byte forms,
    // alone and after a run of ASCII that the sixteen-byte path takes.
    void everyLeadAndSecondByte() {
        // Seventeen characters are one more than a block of sixteen, so the bytes under test
        // follow both a full block and a single leftover character.
        for (const std::string& prefix : {std::string(), std::string(17, 'x')}) {
            for (int a = 0; a < 256; ++a) {
                for (int b = 0; b < 256; ++b) {
                    std::string bytes = prefix;
                    bytes += char(a);
                    bytes += char(b);
                    // 80 and bf are the lowest and highest continuation bytes. One or two of them
                    // can complete three- and four-byte forms, the empty tail cuts a form short at
                    // the end, and "z" breaks it with ASCII.
                    for (const std::string& tail :
                         {std::string(), std::string("\x80"), std::string("\xbf"), std::string("z"),
                          std::string("\x80\x80"), std::string("\xbf\x80")}) {
                        const std::string sequence = bytes + tail;
                        QVERIFY2(agreesWithReference(sequence),
                                 QByteArray::fromStdString(sequence).toHex(' '));
                    }
                }
            }
        }
    }
};

QTEST_GUILESS_MAIN(StrictUtf8Test)
#include "StrictUtf8Test.moc"
