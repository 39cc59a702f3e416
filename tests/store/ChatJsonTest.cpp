/*
 * Checks how stored chat JSON turns into conversations and messages, and how they are written
 * back. Two helpers parse a literal and hand its object straight to the record readers, so field
 * fallbacks are tested without the history decoder. The wide number, top level and round trip
 * tests go through decodeHistory, which also reports a status and sorts the records. Table tests
 * take their rows from the slot of the same name ending in _data. The tests share no state, so
 * their order does not matter.
 */
#include "store/ChatJsonReader.h"
#include "store/ChatJsonWriter.h"
#include "store/HistoryCodec.h"

#include <QTest>

using namespace noravi;

namespace {

// The parser owns the memory the parsed object points into, so it must live until the record is
// built; returning the object itself would leave it dangling. The literal must be a JSON object,
// since value() throws on anything else.
Conversation conversationFrom(const char* json) {
    simdjson::dom::parser parser;
    simdjson::dom::object object = parser.parse(std::string_view(json)).get_object().value();
    return conversationFromJson(object, WideJsonNumbers());
}

// Follows the same lifetime rule as conversationFrom, for one message without a conversation
// around it.
ChatMessage messageFrom(const char* json) {
    simdjson::dom::parser parser;
    simdjson::dom::object object = parser.parse(std::string_view(json)).get_object().value();
    return chatMessageFromJson(object, WideJsonNumbers());
}

} // namespace

class ChatJsonTest : public QObject {
    Q_OBJECT

private slots:
    void messageFallbacks_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isUser");
        QTest::addColumn<QVariant>("name");
        QTest::addColumn<QVariant>("extension");

        // An invalid QVariant marks a field that must be absent. An empty string would instead
        // demand a present optional holding "".
        const QVariant none;
        QTest::newRow("only text") << R"({"text":"hola"})"
                                   << "hola" << false << none << none;
        // The string "true" here and the number 1 in the next row are not converted: isUser stays
        // false, as when it is missing.
        QTest::newRow("isUser as string") << R"({"text":"a","isUser":"true"})"
                                          << "a" << false << none << none;
        QTest::newRow("isUser as 1") << R"({"text":"a","isUser":1})"
                                     << "a" << false << none << none;
        QTest::newRow("isUser true") << R"({"isUser":true})"
                                     << "" << true << none << none;
        // A null text reads as an empty one, and the rest of the message is still read, which
        // isUser shows.
        QTest::newRow("null text") << R"({"text":null,"isUser":true})"
                                   << "" << true << none << none;
        QTest::newRow("number text") << R"({"text":42})"
                                     << "42" << false << none << none;
        QTest::newRow("negative number") << R"({"text":-7})"
                                         << "-7" << false << none << none;
        QTest::newRow("boolean text") << R"({"text":false})"
                                      << "false" << false << none << none;
        QTest::newRow("real text") << R"({"text":1.5})"
                                   << "1.5" << false << none << none;
        // An array is kept as compact JSON, so the space after the comma in [1, "a"] disappears.
        QTest::newRow("array text") << R"({"text":[1, "a"]})"
                                    << R"([1,"a"])" << false << none << none;
        QTest::newRow("attachment fields")
            << R"({"text":"x","isUser":true,"attachmentName":"a.PDF","attachmentPath":"/p/a.pdf","attachmentExtension":"PDF","extra":1})"
            << "x" << true << QVariant(QStringLiteral("a.PDF")) << QVariant(QStringLiteral("PDF"));
        // A number becomes text here too, but a null extension leaves the optional without a
        // value, where a null text gives an empty string.
        QTest::newRow("number as name") << R"({"attachmentName":12,"attachmentExtension":null})"
                                        << "" << false << QVariant(QStringLiteral("12")) << none;
    }
    void messageFallbacks() {
        QFETCH(QString, json);
        QFETCH(QString, text);
        QFETCH(bool, isUser);
        QFETCH(QVariant, name);
        QFETCH(QVariant, extension);
        const ChatMessage m = messageFrom(json.toUtf8().constData());
        QCOMPARE(m.text, text);
        QCOMPARE(m.isUser, isUser);
        // Presence is compared first. A failed QCOMPARE leaves the test, so the dereference below
        // runs only when the optional holds a value.
        QCOMPARE(m.attachmentName.has_value(), name.isValid());
        if (name.isValid())
            QCOMPARE(*m.attachmentName, name.toString());
        QCOMPARE(m.attachmentExtension.has_value(), extension.isValid());
        if (extension.isValid())
            QCOMPARE(*m.attachmentExtension, extension.toString());
    }

    // Valid JSON whose numbers do not fit 64-bit integers or doubles is read whole: an integral number
    // reads as its digits, any other value as its compact JSON text, and the rest of the record as usual.
    void wideNumbersInAStoredHistory_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("id");

        const QString other =
            QStringLiteral(R"({"id":"2","title":"b","messages":[{"text":"x","tokens":1e999}]})");
        QTest::newRow("extra integer past 64 bits")
            << QStringLiteral(R"([{"id":"1","title":"a","messages":[{"text":"hola","isUser":true,)"
                              R"("tokens":123456789012345678901}]}])")
            << "hola"
            << "1";
        QTest::newRow("integer past 64 bits as text")
            << QStringLiteral(R"([{"id":"1","messages":[{"text":-123456789012345678901234567890}]}])")
            << "-123456789012345678901234567890"
            << "1";
        QTest::newRow("real past double range as text")
            << QStringLiteral(R"([{"id":"1","messages":[{"text":1.5E+400}]}])") << "1.5E+400"
            << "1";
        QTest::newRow("wide id") << QStringLiteral(
                                        R"([{"id":98765432109876543210,"messages":[{"text":"a"}]}])")
                                 << "a"
                                 << "98765432109876543210";
        // Two numbers do not fit: 1e400 is past the double range, and 18446744073709551616 is one
        // more than the largest unsigned 64-bit value. The smallest signed value,
        // -9223372036854775808, does fit and must come out as its own digits. The string "1e400"
        // must keep its quotes beside the bare number.
        QTest::newRow("wide numbers inside an array, beside a number equal to a stand-in")
            << QStringLiteral(R"([{"id":"1","messages":[{"text":[-9223372036854775808,1e400,)"
                              R"(18446744073709551616,"1e400",2.5,{"k":-9223372036854775807}]}]}])")
            << R"([-9223372036854775808,1e400,18446744073709551616,"1e400",2.5,{"k":-9223372036854775807}])"
            << "1";
        // The number 1e999 belongs to conversation 2, while the row looks up conversation 1: a
        // wide number must not disturb the neighbouring record. left() drops the last brace of the
        // first record, and the appended text puts it back before the comma.
        QTest::newRow("second conversation holds the wide number")
            << QStringLiteral("[") + other.left(other.size() - 1) +
                   QStringLiteral(R"(},{"id":"1","messages":[{"text":"y"}]}])")
            << "y"
            << "1";
    }
    void wideNumbersInAStoredHistory() {
        QFETCH(QString, stored);
        QFETCH(QString, text);
        QFETCH(QString, id);
        const QByteArray utf8 = stored.toUtf8();
        const DecodedHistory decoded = decodeHistory(std::string_view(utf8.constData(), utf8.size()));
        QCOMPARE(decoded.status, DecodedHistory::Status::Ok);
        // Searched by id, because decodeHistory sorts by updatedAt and these records have none, so
        // a fixed index would be no firm ground.
        auto found = std::find_if(decoded.conversations.begin(), decoded.conversations.end(),
                                  [&](const Conversation& c) { return c.id == id; });
        QVERIFY(found != decoded.conversations.end());
        QCOMPARE(found->messages.size(), 1);
        QCOMPARE(found->messages[0].text, text);
        // A text that is not JSON is still refused.
        const QByteArray cut = utf8.left(utf8.size() - 1);
        // The byte cut off is the closing bracket of the array: support for wide numbers must not
        // let a broken text through.
        QCOMPARE(decodeHistory(std::string_view(cut.constData(), cut.size())).status,
                 DecodedHistory::Status::NotJson);
    }

    void conversationFallbacks() {
        // "ayer" is not a date, so createdAt falls back to the time of reading. Clock readings on
        // both sides bracket that value, which cannot be known exactly.
        const qint64 before = Timestamp::now().microsSinceEpoch();
        const Conversation noTitle = conversationFrom(
            R"({"id":1700000000000001,"createdAt":"ayer","messages":["x",3,{"text":"uno"}]})");
        const qint64 after = Timestamp::now().microsSinceEpoch();
        QCOMPARE(noTitle.id, QStringLiteral("1700000000000001"));
        QCOMPARE(noTitle.title, QStringLiteral("Nueva conversación"));
        // The string "x" and the number 3 are not objects and are skipped, which leaves one
        // message out of three elements.
        QCOMPARE(noTitle.messages.size(), 1);
        QCOMPARE(noTitle.messages[0].text, QStringLiteral("uno"));
        QVERIFY(noTitle.createdAt.microsSinceEpoch() >= before &&
                noTitle.createdAt.microsSinceEpoch() <= after);
        QVERIFY(noTitle.createdAt <= noTitle.updatedAt);

        // An empty title is kept, unlike a missing one, which gets the default title. A missing id
        // reads as empty, and an object in place of the message list gives no messages.
        const Conversation emptyTitle = conversationFrom(R"({"title":"","messages":{"text":"no es lista"}})");
        QCOMPARE(emptyTitle.id, QString());
        QCOMPARE(emptyTitle.title, QString());
        QVERIFY(emptyTitle.messages.isEmpty());
    }

    void derivedValues() {
        ChatMessage m;
        m.attachmentPath = QStringLiteral("/copia.pdf");
        // The optional holds a value, but an empty one. hasAttachment() must then say no even with
        // a path set, while the PDF and image checks go by the extension and need no name.
        m.attachmentName = QString();
        m.attachmentExtension = QStringLiteral("PDF");
        QVERIFY(!m.hasAttachment());
        QVERIFY(m.attachmentIsPdf());
        QVERIFY(!m.attachmentIsImage());
        m.attachmentName = QStringLiteral("x.pdf");
        QVERIFY(m.hasAttachment());
        m.attachmentExtension = QStringLiteral("JpEg");
        QVERIFY(m.attachmentIsImage());
        m.attachmentExtension.reset();
        QVERIFY(!m.attachmentIsPdf() && !m.attachmentIsImage());

        // Case matters here: "PDF" in capitals is not recognised, although the ChatMessage above
        // accepts it.
        SelectedAttachment upper{QStringLiteral("a.PDF"), QStringLiteral("/a.PDF"), QStringLiteral("PDF")};
        QVERIFY(!upper.isPdf());
        SelectedAttachment webp{QStringLiteral("a.webp"), QStringLiteral("/a.webp"), QStringLiteral("webp")};
        QVERIFY(webp.isImage() && !webp.isPdf());
    }

    // The fast history writer must produce exactly what the JSON library writes, key order and escapes
    // included, and read back field for field.
    void historyRoundTrip() {
        Conversation a;
        a.id = QStringLiteral("1741944413589793");
        a.title = QStringLiteral("¿Qué es la \"bomba\" Na⁺/K⁺? \\ ñ 😀");
        a.createdAt = Timestamp(1741944413589793);
        a.updatedAt = Timestamp(1741944500123000);
        a.messages.append({QStringLiteral("línea\nnueva\ttab\r\b\f\x01 fin \x7f"), true,
                           QStringLiteral("foto.png"), QStringLiteral("/datos/attachments/1_foto.png"),
                           QStringLiteral("png")});
        a.messages.append(
            {QStringLiteral("# Respuesta\n$$E=mc^2$$"), false, std::nullopt, std::nullopt, std::nullopt});
        // Edge values: a null title, time zero and no messages. The title reads back empty, which
        // QString counts as equal to null. This record is older than the first, so the sort in
        // decodeHistory keeps the written order and the indexes below hold.
        Conversation b;
        b.id = QStringLiteral("1");
        b.title = QString();
        b.createdAt = Timestamp(0);
        b.updatedAt = Timestamp(1);

        const std::vector<Conversation> history{a, b};
        const std::string encoded = encodeHistory(history);
        // ordered_json keeps keys in insertion order. Plain nlohmann::json would sort them by name
        // and make the byte comparison below meaningless.
        nlohmann::ordered_json reference = nlohmann::ordered_json::array();
        for (const Conversation& c : history)
            reference.push_back(toJson(c));
        QCOMPARE(QByteArray::fromStdString(encoded), QByteArray::fromStdString(reference.dump()));
        QVERIFY(encoded.find("\"id\":\"1741944413589793\",\"title\":") != std::string::npos);
        QVERIFY(encoded.find("😀") != std::string::npos);

        const DecodedHistory decoded = decodeHistory(encoded);
        QCOMPARE(decoded.status, DecodedHistory::Status::Ok);
        QCOMPARE(decoded.conversations.size(), std::size_t(2));
        QCOMPARE(decoded.conversations[0], a);
        QCOMPARE(decoded.conversations[1], b);
    }

    void historyTopLevel_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("ids");
        using S = DecodedHistory::Status;
        QTest::newRow("empty") << QByteArray() << int(S::Blank) << QStringList{};
        QTest::newRow("spaces") << QByteArray("  \n\t ") << int(S::Blank) << QStringList{};
        QTest::newRow("empty array") << QByteArray("[]") << int(S::Ok) << QStringList{};
        QTest::newRow("object") << QByteArray(R"({"id":"1"})") << int(S::NotArray) << QStringList{};
        // A JSON string whose content looks like an array is still a string.
        QTest::newRow("string") << QByteArray("\"[]\"") << int(S::NotArray) << QStringList{};
        QTest::newRow("cut in the middle")
            << QByteArray("[{\"id\":\"1\",\"title\":\"Ho") << int(S::NotJson) << QStringList{};
        QTest::newRow("invalid utf-8") << QByteArray("[\"\xff\"]") << int(S::NotJson) << QStringList{};
        // Elements that are not objects are dropped, and so are records whose id is missing or
        // empty. Only "7" remains, and the status is still Ok.
        QTest::newRow("invalid elements")
            << QByteArray(
                   R"([1,"x",null,{"title":"sin id"},{"id":""},{"id":"7","updatedAt":"2025-01-01T00:00:00.000"}])")
            << int(S::Ok) << QStringList{"7"};
        // "d" has no updatedAt and takes the time of reading, which makes it the latest. "b" is
        // one microsecond after "c", so the sort needs full precision, and "a" is a year older.
        QTest::newRow("sorted latest first")
            << QByteArray(R"([{"id":"a","updatedAt":"2024-05-01T10:00:00.000"},)"
                          R"({"id":"b","updatedAt":"2025-05-01T10:00:00.000001"},)"
                          R"({"id":"c","updatedAt":"2025-05-01T10:00:00.000"},)"
                          R"({"id":"d"}])")
            << int(S::Ok) << QStringList{"d", "b", "c", "a"};
    }
    void historyTopLevel() {
        QFETCH(QByteArray, stored);
        QFETCH(int, status);
        QFETCH(QStringList, ids);
        const DecodedHistory decoded = decodeHistory(std::string_view(stored.constData(), stored.size()));
        QCOMPARE(int(decoded.status), status);
        QStringList got;
        for (const Conversation& c : decoded.conversations)
            got.append(c.id);
        // Comparing whole lists checks order as well as content, and rows with a status other than
        // Ok expect no records.
        QCOMPARE(got, ids);
    }
};

QTEST_GUILESS_MAIN(ChatJsonTest)
#include "ChatJsonTest.moc"
