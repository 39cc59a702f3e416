/*
 * Holds the direct history reader to the results of the tree reader. Short texts come from a table
 * whose rows say whether readHistoryDirectly takes the text or returns no value, and which first
 * message text is expected. Each one goes through readHistoryDirectly, readHistoryThroughTree and
 * decodeHistory, and the three results are compared. The larger tests build texts of several
 * megabytes, from encodeHistory or by hand, to check record order, a misleading boundary and
 * planted faults.
 */
#include "store/HistoryDirectReader.h"

#include "RecordComparison.h"
#include "SampleHistory.h"
#include "store/ChatJsonWriter.h"
#include "store/HistoryCodec.h"

#include <QTest>

using namespace noravi;

namespace {

// The view borrows the bytes, so the array must outlive it. Passing the size keeps a zero byte
// from ending the text early.
std::string_view viewOf(const QByteArray& bytes) {
    return std::string_view(bytes.constData(), std::size_t(bytes.size()));
}

// Wraps the message in a single conversation with fixed times. The argument may hold several
// objects parted by commas, as the byte order mark row does, but it ends at its first zero byte.
// The result closes with "]}]", so chopping two bytes leaves the conversation and the outer array
// open.
QByteArray withMessage(const char* message) {
    return QByteArray(R"([{"id":"1","createdAt":"2025-01-01T00:00:00","updatedAt":"2025-01-02T00:00:00",)"
                      R"("messages":[)") +
           message + "]}]";
}

} // namespace

// QTest runs each test slot once for every row of the slot with the same name plus "_data"; a slot
// without one runs once.
class HistoryDirectReaderTest : public QObject {
    Q_OBJECT

private slots:
    // The tree reader is the reference: whatever the direct one accepts it must read the same way, and
    // decodeHistory must end as the tree reader does either way.
    void agreesWithTheTreeReader_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("direct");
        // The text of the first message of the first conversation. Left empty, it also serves rows
        // with no message and rows that are refused.
        QTest::addColumn<QString>("firstText");

        QTest::newRow("plain") << withMessage(R"({"text":"hola","isUser":true})") << true << "hola";
        // The escaped U+0000 must become a real character inside the text, not its end. The hex
        // digits come in both cases.
        QTest::newRow("every escape")
            << withMessage("{\"text\":\"a\\\"b\\\\c\\/d\\b\\f\\n\\r\\t\\u00e9\\u0000\\u20ACz\"}") << true
            << QStringLiteral("a\"b\\c/d\b\f\n\r\té") + QChar(0) + QStringLiteral("€z");
        // Two escapes join into one character: 0x10000 + (0xd83d - 0xd800) * 0x400 + (0xde00 -
        // 0xdc00) = 0x1F600.
        QTest::newRow("surrogate pair")
            << withMessage(R"({"text":"\ud83d\ude00 y \uD83E\uDDE0"})") << true << "😀 y 🧠";
        // A leading U+FEFF is dropped from the first text. The literal is split after \xbf because
        // the "c" of "chau" is a hex digit and would be taken into the escape.
        QTest::newRow("byte order mark opening a text, escaped and raw")
            << withMessage("{\"text\":\"\\ufeffhola\"},{\"text\":\"\xef\xbb\xbf"
                           "chau\"}")
            << true << "hola";
        QTest::newRow("escaped key") << withMessage(R"({"te\u0078t":"x"})") << true << "x";
        QTest::newRow("key met twice, the first counts")
            << withMessage(R"({"text":"primero","text":"segundo"})") << true << "primero";
        QTest::newRow("integer text") << withMessage(R"({"text":-42})") << true << "-42";
        QTest::newRow("boolean text") << withMessage(R"({"text":true})") << true << "true";
        QTest::newRow("null text") << withMessage(R"({"text":null})") << true << "";
        // 1e400 is beyond a double and the 30-digit number beyond 64 bits, yet neither makes the
        // direct reader decline, as they stand outside the text field.
        QTest::newRow("wide and real numbers elsewhere")
            << withMessage(
                   R"({"text":"a","n":123456789012345678901234567890,"x":[1.5e300,-0,1e400,{"k":null}]})")
            << true << "a";
        // The 7 among the messages and the empty list among the conversations are of the wrong
        // kind, but they do not make the direct reader decline either.
        QTest::newRow("white space between every token")
            << QByteArray(
                   " [ { \"id\" : \"1\" ,\r\n\"messages\" : [ { \"text\" : \"a\" } , 7 ] } , [ ] ] \n\t")
            << true << "a";
        QTest::newRow("messages twice, the first is no list")
            << QByteArray(R"([{"id":"1","messages":3,"messages":[{"text":"a"}]}])") << true << "";
        QTest::newRow("id as integer")
            << QByteArray(R"([{"id":1700000000000001,"messages":[{"text":"a"}]}])") << true << "a";
        QTest::newRow("empty array") << QByteArray("[]") << true << "";

        // Left to the tree reader, which reads them.
        QTest::newRow("real text") << withMessage(R"({"text":1.5})") << false << "1.5";
        QTest::newRow("array text") << withMessage(R"({"text":[1,"a"]})") << false << R"([1,"a"])";
        // This number still fits a signed 64-bit integer, whose maximum is 9223372036854775807,
        // and the direct reader declines it all the same.
        QTest::newRow("19-digit integer text")
            << withMessage(R"({"text":1234567890123456789})") << false << "1234567890123456789";
        // As a text, -0 reads as "0" and is declined; in the row of wide numbers above, the same
        // token in another field is accepted.
        QTest::newRow("negative zero text") << withMessage(R"({"text":-0})") << false << "0";
        QTest::newRow("lone high surrogate")
            << withMessage(R"({"text":"\ud83d fin"})") << false << QStringLiteral("\uFFFD fin");
        QTest::newRow("lone low surrogate")
            << withMessage(R"({"text":"\ude00"})") << false << QStringLiteral("\uFFFD");
        QTest::newRow("lone surrogates around a pair")
            << withMessage(R"({"text":"\udbff\ud83d\ude00\udc00"})") << false
            << QStringLiteral("\uFFFD😀\uFFFD");
        QTest::newRow("lone surrogate in an unknown field")
            << withMessage(R"({"text":"a","x":["\udc00"]})") << false << "a";
        QTest::newRow("escaped backslash before a u")
            << withMessage(R"({"text":"\\udc00"})") << true << QStringLiteral("\\udc00");
        // The pointer from constData() lives until the end of the full expression, long enough for
        // withMessage to copy the bytes.
        QTest::newRow("deep nesting") << withMessage((QByteArray(R"({"text":"a","x":)") +
                                                      QByteArray(100, '[') + QByteArray(100, ']') + "}")
                                                         .constData())
                                      << false << "a";
        // The text "a" comes after the nested value in the same message, so reading must pick up
        // again at the right place once 1100 levels are passed.
        QTest::newRow("nesting past the tree's own limit")
            << withMessage((QByteArray(R"({"x":)") + QByteArray(1100, '[') + "\"\\udc00\"" +
                            QByteArray(1100, ']') + R"(,"text":"a"},{"text":"b"})")
                               .constData())
            << false << "a";
        QTest::newRow("a wide number beside deep nesting")
            << withMessage((QByteArray(R"({"text":"a","n":1e400,"x":)") + QByteArray(1100, '[') +
                            QByteArray(1100, ']') + "}")
                               .constData())
            << false << "a";
        QTest::newRow("a wide number beside a lone surrogate")
            << withMessage(R"({"text":"\udc00","n":123456789012345678901234567890})") << false
            << QStringLiteral("\uFFFD");
        QTest::newRow("object at the top") << QByteArray(R"({"id":"1"})") << false << "";

        // Not JSON: both refuse.
        QTest::newRow("cut") << withMessage(R"({"text":"a"})").chopped(2) << false << "";
        QTest::newRow("trailing comma") << QByteArray("[1,]") << false << "";
        QTest::newRow("leading zero") << QByteArray("[01]") << false << "";
        QTest::newRow("bare minus") << QByteArray("[-]") << false << "";
        QTest::newRow("no digit after the point") << QByteArray("[1.]") << false << "";
        QTest::newRow("no digit in the exponent") << QByteArray("[1e+]") << false << "";
        QTest::newRow("short literal") << QByteArray("[tru]") << false << "";
        QTest::newRow("literal run on") << QByteArray("[truefalse]") << false << "";
        QTest::newRow("raw line feed in a string") << withMessage("{\"text\":\"a\nb\"}") << false << "";
        QTest::newRow("invalid utf-8 in a text") << withMessage("{\"text\":\"a\xc3(\"}") << false << "";
        // \xc3 opens a two-byte sequence, which the escape after it must not complete.
        QTest::newRow("invalid utf-8 around an escape")
            << withMessage("{\"text\":\"\xc3\\n\"}") << false << "";
        QTest::newRow("invalid utf-8 in a key") << withMessage("{\"te\xffxt\":\"a\"}") << false << "";
        QTest::newRow("unknown escape") << withMessage(R"({"text":"\x41"})") << false << "";
        QTest::newRow("short unicode escape") << withMessage(R"({"text":"\u12"})") << false << "";
        QTest::newRow("text after the array") << QByteArray("[] x") << false << "";
        QTest::newRow("missing colon") << QByteArray(R"([{"id" "1"}])") << false << "";
        // Depth must not excuse the "1 2" inside. If the tree reader took this text, its first
        // message would read "a" and fail against the empty string expected here.
        QTest::newRow("deep nesting around something not JSON")
            << withMessage((QByteArray(R"({"text":"a","x":)") + QByteArray(1100, '[') + "1 2" +
                            QByteArray(1100, ']') + "}")
                               .constData())
            << false << "";
        QTest::newRow("deep nesting left open")
            << withMessage((QByteArray(R"({"text":"a","x":)") + QByteArray(1100, '[') + "}").constData())
            << false << "";
    }
    void agreesWithTheTreeReader() {
        QFETCH(QByteArray, stored);
        QFETCH(bool, direct);
        QFETCH(QString, firstText);
        // Taken before both readings, so that a time either of them takes from the clock is not
        // earlier.
        const qint64 clockFrom = Timestamp::now().microsSinceEpoch();
        const std::optional<std::vector<Conversation>> read = readHistoryDirectly(viewOf(stored));
        const DecodedHistory tree = readHistoryThroughTree(viewOf(stored));
        // Compared both ways: a direct reader that begins to accept more than the table says fails
        // here too.
        QCOMPARE(read.has_value(), direct);
        if (read) {
            QCOMPARE(tree.status, DecodedHistory::Status::Ok);
            QVERIFY(testing::sameRecords(*read, tree.conversations, clockFrom));
        }
        // A row that names a first text is valid JSON, which the tree reader never refuses.
        if (!firstText.isEmpty())
            QCOMPARE(tree.status, DecodedHistory::Status::Ok);
        if (tree.status == DecodedHistory::Status::Ok && !tree.conversations.empty()) {
            const QList<ChatMessage>& messages = tree.conversations.front().messages;
            QCOMPARE(messages.isEmpty() ? QString() : messages.front().text, firstText);
        }
        // Only status and count are compared here; the order decodeHistory gives is checked in
        // largeHistoryReadsBackAsSaved.
        const DecodedHistory decoded = decodeHistory(viewOf(stored));
        QCOMPARE(decoded.status, tree.status);
        QCOMPARE(decoded.conversations.size(), tree.conversations.size());
    }

    // Past a few megabytes the second half is read on another thread; the records and their order are
    // those of the saved history all the same.
    void largeHistoryReadsBackAsSaved() {
        const std::vector<Conversation> history = testing::largeHistory(800, 8);
        const std::string stored = encodeHistory(history);
        // Guards the premise of the test: a sample below 8 MiB (8388608 bytes) might no longer be
        // split.
        QVERIFY(stored.size() > std::size_t(8) << 20);
        const std::optional<std::vector<Conversation>> read = readHistoryDirectly(stored);
        QVERIFY(read);
        QVERIFY(*read == history);

        // decodeHistory puts the latest updatedAt first, while the direct reader keeps document
        // order. The sort must be stable so that conversations with equal times stay as saved.
        std::vector<Conversation> sorted = history;
        std::stable_sort(sorted.begin(), sorted.end(), [](const Conversation& a, const Conversation& b) {
            return a.updatedAt > b.updatedAt;
        });
        const DecodedHistory decoded = decodeHistory(stored);
        QCOMPARE(decoded.status, DecodedHistory::Status::Ok);
        QVERIFY(decoded.conversations == sorted);
    }

    // The boundary the second thread starts from may lie inside one conversation: the first half then
    // reads on alone.
    void boundaryInsideAConversation() {
        QByteArray stored(R"([{"id":"a","createdAt":"2025-01-01T00:00:00","updatedAt":"2025-01-01T00:00:00",)"
                          R"("extra":[)");
        // Each entry takes 11 bytes, so 400000 of them make 4400000, above the 4194304 checked
        // below. They start like conversations, and the middle of the text falls among them.
        for (int i = 0; i < 400000; ++i)
            stored += R"({"id":"x"},)";
        stored += R"({"id":"y"}],"messages":[{"text":"fin"}]},)"
                  R"({"id":"b","createdAt":"2025-01-01T00:00:00","updatedAt":"2025-01-02T00:00:00"}])";
        QVERIFY(stored.size() > 4 << 20);
        const std::optional<std::vector<Conversation>> read = readHistoryDirectly(viewOf(stored));
        QVERIFY(read);
        QCOMPARE(read->size(), std::size_t(2));
        QCOMPARE((*read)[0].messages.size(), 1);
        QCOMPARE((*read)[0].messages[0].text, QStringLiteral("fin"));
        // "b" is the newer conversation but stays second, as in the document.
        QCOMPARE((*read)[1].id, QStringLiteral("b"));
    }

    // A fault in either half of a large history refuses the whole text, as the tree reader does.
    void faultInEitherHalf_data() {
        QTest::addColumn<double>("where");
        QTest::newRow("first half") << 0.1;
        QTest::newRow("second half") << 0.9;
        QTest::newRow("last byte") << 1.0;
    }
    void faultInEitherHalf() {
        QFETCH(double, where);
        std::string stored = encodeHistory(testing::largeHistory(600, 8));
        // For 1.0 the product equals the size, one past the end, hence the cap at size - 1. The
        // search then runs backwards, so that row alters the last quote, not the last byte.
        const std::size_t at = std::min(stored.size() - 1, std::size_t(double(stored.size()) * where));
        // A quote turned into a control character: a string runs on, or one never opens.
        stored[stored.rfind('"', at)] = '\x01';
        QVERIFY(!readHistoryDirectly(stored));
        QCOMPARE(decodeHistory(stored).status, DecodedHistory::Status::NotJson);
    }
};

QTEST_GUILESS_MAIN(HistoryDirectReaderTest)
#include "HistoryDirectReaderTest.moc"
