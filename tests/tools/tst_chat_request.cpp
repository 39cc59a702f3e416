/*
 * Checks parseChatRequest against tables of request bodies, one table for bodies it must accept
 * and one for those it must refuse. The result is a variant of request or error, and each test
 * demands one of the two. QTest runs a "_data" function before the slot of the same name and then
 * calls the slot once per row, so the column names and types must agree with the QFETCH lines.
 * Error messages are compared word for word, so rewording one in the parser means changing it here
 * too.
 */
#include "tools/demo-server/ChatRequest.h"

#include <QtTest>

using namespace noravi::demo;

class ChatRequestTest : public QObject {
    Q_OBJECT

private slots:
    void readsValidRequests_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        // Where this is false, the three columns after it are only fillers and are not compared.
        QTest::addColumn<bool>("hasFile");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("mimeType");
        QTest::addColumn<QByteArray>("data");

        QTest::newRow("message only")
            << QByteArray(R"({"message":"¿Qué es la meiosis?"})") << QStringLiteral("¿Qué es la meiosis?")
            << false << QString() << QString() << QByteArray();
        // The doubled backslashes leave JSON escapes in the body, while the expected text holds
        // the real line break, quotes and é.
        QTest::newRow("escaped text")
            << QByteArray("{\"message\":\"línea 1\\nlínea \\\"2\\\" \\u00e9\"}")
            << QStringLiteral("línea 1\nlínea \"2\" é") << false << QString() << QString() << QByteArray();
        // An empty message is accepted; only a missing one or one that is not text is refused.
        QTest::newRow("empty message") << QByteArray(R"({"message":""})") << QString() << false << QString()
                                       << QString() << QByteArray();
        // Twelve base64 characters with one "=" of padding decode to 9 - 1 = 8 bytes, the ones
        // written out as expected data.
        QTest::newRow("with a file")
            << QByteArray(
                   R"({"message":"Analizá este archivo con finalidad educativa médica.","fileName":"corte.png","mimeType":"image/png","fileData":"iVBORw0KGgo="})")
            << QStringLiteral("Analizá este archivo con finalidad educativa médica.") << true
            << QStringLiteral("corte.png") << QStringLiteral("image/png") << QByteArray("\x89PNG\r\n\x1a\n");
        // Empty file data still counts as a file, one of zero bytes, in contrast to the null keys
        // in the next row.
        QTest::newRow("empty file")
            << QByteArray(
                   R"({"message":"m","fileName":"vacío.pdf","mimeType":"application/pdf","fileData":""})")
            << QStringLiteral("m") << true << QStringLiteral("vacío.pdf") << QStringLiteral("application/pdf")
            << QByteArray();
        QTest::newRow("null file keys mean no file")
            << QByteArray(R"({"message":"m","fileName":null,"mimeType":null,"fileData":null})")
            << QStringLiteral("m") << false << QString() << QString() << QByteArray();
        QTest::newRow("unknown keys ignored")
            << QByteArray(R"({"extra":[1,2],"message":"m"})") << QStringLiteral("m") << false << QString()
            << QString() << QByteArray();
    }

    void readsValidRequests() {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(bool, hasFile);
        QFETCH(QString, fileName);
        QFETCH(QString, mimeType);
        QFETCH(QByteArray, data);

        const auto parsed = parseChatRequest(body);
        const auto* request = std::get_if<ChatRequest>(&parsed);
        if (!request)
            QFAIL(qPrintable(std::get<ChatRequestError>(parsed).message));
        QCOMPARE(request->message, message);
        // A mismatch here returns from the test, so the file is not dereferenced below when the
        // parser found none.
        QCOMPARE(request->file.has_value(), hasFile);
        if (hasFile) {
            QCOMPARE(request->file->name, fileName);
            QCOMPARE(request->file->mimeType, mimeType);
            QCOMPARE(request->file->data, data);
        }
    }

    void refusesInvalidRequests_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");

        const QString notJson = QStringLiteral("El cuerpo de la solicitud no es un JSON válido.");
        const QString notObject = QStringLiteral("La solicitud debe ser un objeto JSON.");
        const QString noMessage = QStringLiteral("Falta el campo \"message\" o no es un texto.");
        const QString partial =
            QStringLiteral("Los campos \"fileName\", \"mimeType\" y \"fileData\" van juntos: falta alguno.");

        QTest::newRow("empty body") << QByteArray() << notJson;
        QTest::newRow("plain text") << QByteArray("hola") << notJson;
        QTest::newRow("truncated json") << QByteArray("{\"message\":\"ho") << notJson;
        // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 is "(" and cannot continue it.
        QTest::newRow("invalid utf-8") << QByteArray("{\"message\":\"\xC3\x28\"}") << notJson;
        // The bytes are plain ASCII, but the escape names the first half of a surrogate pair with
        // no second half, which is no character.
        QTest::newRow("lone surrogate") << QByteArray(R"({"message":"\ud800"})") << notJson;
        // This row and the next are valid JSON, so they get past the syntax check and fail on not
        // being an object.
        QTest::newRow("array") << QByteArray(R"(["message"])") << notObject;
        QTest::newRow("string") << QByteArray(R"("message")") << notObject;
        QTest::newRow("no message") << QByteArray(R"({"mensaje":"hola"})") << noMessage;
        QTest::newRow("number message") << QByteArray(R"({"message":42})") << noMessage;
        // A null message is an error, although null file keys are accepted as no file.
        QTest::newRow("null message") << QByteArray(R"({"message":null})") << noMessage;
        QTest::newRow("name without data") << QByteArray(R"({"message":"m","fileName":"a.png"})") << partial;
        QTest::newRow("two of three")
            << QByteArray(R"({"message":"m","fileName":"a.png","mimeType":"image/png"})") << partial;
        // In this row and the next two all three file keys are present and just one is not text,
        // so the message must name that key.
        QTest::newRow("name not text")
            << QByteArray(R"({"message":"m","fileName":7,"mimeType":"image/png","fileData":"AA=="})")
            << QStringLiteral("El campo \"fileName\" debe ser un texto.");
        QTest::newRow("type not text")
            << QByteArray(R"({"message":"m","fileName":"a","mimeType":{},"fileData":"AA=="})")
            << QStringLiteral("El campo \"mimeType\" debe ser un texto.");
        QTest::newRow("data not text")
            << QByteArray(R"({"message":"m","fileName":"a","mimeType":"image/png","fileData":[0]})")
            << QStringLiteral("El campo \"fileData\" debe ser un texto.");
        // Spaces and "!" are outside the base64 alphabet; the data must be refused, not decoded
        // with those characters skipped.
        QTest::newRow("data not base64")
            << QByteArray(
                   R"({"message":"m","fileName":"a","mimeType":"image/png","fileData":"no es base64!"})")
            << QStringLiteral("El campo \"fileData\" no está en base64 válido.");
    }

    void refusesInvalidRequests() {
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        const auto parsed = parseChatRequest(body);
        const auto* refused = std::get_if<ChatRequestError>(&parsed);
        QVERIFY(refused);
        QCOMPARE(refused->message, error);
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(ChatRequestTest)
#include "tst_chat_request.moc"
