/*
 * Checks the pure functions that turn a message into a chat request body and a server's answer
 * back into text. Most tests are tables: a slot ending in _data fills rows of input and expected
 * result, and the slot of the same name runs once per row on a single function call. No server is
 * involved, since statuses, bodies and lengths are passed in as plain values. Only the file body
 * tests touch the disk, each in a temporary folder of its own. The expected texts and bytes are
 * exact, so a change of wording, key order or spacing has to be made here too.
 */
#include "attachments/FileExtensions.h"
#include "exchange/AssistantNotices.h"
#include "exchange/BoundedReply.h"
#include "exchange/ChatRequestBody.h"
#include "exchange/ChatResponse.h"
#include "exchange/FileRequestBody.h"
#include "exchange/ServerStatusText.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace noravi;

namespace {

// Puts the bytes between the quotes as they are, without escaping. The text must therefore hold no
// quote, backslash or control character, or the body stops being the JSON the row means.
QByteArray quoted(const char* key, const QByteArray& text) {
    return "{\"" + QByteArray(key) + "\":\"" + text + "\"}";
}

} // namespace

// Qt Test finds the slots by name and pairs each test with its _data slot, so the two must be
// renamed together. QFETCH looks columns up by name and type, which must match the addColumn
// calls.
class ChatProtocolTest : public QObject {
    Q_OBJECT

private slots:
    void requestBodies_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<QByteArray>("fileBytes");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("text only") << QStringLiteral("¿Qué es la meiosis?") << false << QByteArray()
                                   << QByteArray("{\"message\":\"\xc2\xbfQu\xc3\xa9 es la meiosis?\"}");
        QTest::newRow("escapes") << QStringLiteral("línea \"1\"\n\tfin \\ \x01") << false << QByteArray()
                                 << QByteArray(
                                        "{\"message\":\"l\xc3\xadnea \\\"1\\\"\\n\\tfin \\\\ \\u0001\"}");
        // The byte 89 is 10001001 in bits; split as 100010 and 01 padded to 010000 it gives 34 and
        // 16, the letters i and Q, then two end characters.
        QTest::newRow("file, two end characters")
            << QStringLiteral("m") << true << QByteArray("\x89", 1)
            << QByteArray(
                   R"({"message":"m","fileName":"Corte ñ.png","mimeType":"image/png","fileData":"iQ=="})");
        // The explicit length 2 matters: without it the leading zero byte would end the literal
        // and leave an empty array.
        QTest::newRow("file, one end character")
            << QStringLiteral("m") << true << QByteArray("\x00\xff", 2)
            << QByteArray(
                   R"({"message":"m","fileName":"Corte ñ.png","mimeType":"image/png","fileData":"AP8="})");
        // These three bytes split into 62, 63, 62, 63, the two values on which Base64 alphabets
        // differ. The row fixes the standard + and /, where the URL form would give - and _.
        QTest::newRow("file, no end character")
            << QStringLiteral("m") << true << QByteArray("\xfb\xff\xbf", 3)
            << QByteArray(
                   R"({"message":"m","fileName":"Corte ñ.png","mimeType":"image/png","fileData":"+/+/"})");
        // A file without bytes still sends its fileData key, with an empty string.
        QTest::newRow("empty file")
            << QStringLiteral("m") << true << QByteArray()
            << QByteArray(R"({"message":"m","fileName":"Corte ñ.png","mimeType":"image/png","fileData":""})");
    }
    void requestBodies() {
        QFETCH(QString, message);
        QFETCH(bool, withFile);
        QFETCH(QByteArray, fileBytes);
        QFETCH(QByteArray, body);
        const QByteArray made = withFile ? chatRequestBody(message, QStringLiteral("Corte ñ.png"),
                                                           QStringLiteral("image/png"), fileBytes)
                                         : chatRequestBody(message);
        QCOMPARE(made, body);
    }

    // The kind travels as an int, so a mismatch is printed as the number of the enum value.
    void responses_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        // The detail of a failed exchange reaches the student: it is Spanish like the rest.
        const QString notUtf8 = QStringLiteral("La respuesta del servidor no es texto UTF-8 válido.");
        const int reply = int(ChatResponse::Kind::Reply);
        const int error = int(ChatResponse::Kind::ServerError);
        const int unreadable = int(ChatResponse::Kind::Unreadable);
        // When both keys are present, reply wins over response.
        QTest::newRow("reply") << 200 << QByteArray(R"({"reply":"Hola","response":"no"})") << reply << "Hola";
        QTest::newRow("response only") << 200 << QByteArray(R"({"response":"Célula"})") << reply << "Célula";
        // A null reply counts as absent, so the search goes on to another key.
        QTest::newRow("reply null, message")
            << 201 << QByteArray(R"({"reply":null,"message":"Tejido"})") << reply << "Tejido";
        QTest::newRow("number") << 200 << QByteArray(R"({"reply":42})") << reply << "42";
        QTest::newRow("real") << 200 << QByteArray(R"({"reply":4.5})") << reply << "4.5";
        QTest::newRow("reply beside a number past 64 bits")
            << 200 << QByteArray(R"({"tokens":123456789012345678901,"reply":"Hola"})") << reply << "Hola";
        // The digits must come back exactly as sent. Reading the number as a double would keep
        // only about 17 significant digits of these 21.
        QTest::newRow("reply that is a number past 64 bits")
            << 200 << QByteArray(R"({"reply":123456789012345678901})") << reply << "123456789012345678901";
        // A double ends near 1.8e308, so 1e400 would turn into infinity; the number has to survive
        // as written, even inside an object.
        QTest::newRow("real past double range in an object")
            << 200 << QByteArray(R"({"reply":{"p":1e400}})") << reply << R"({"p":1e400})";
        QTest::newRow("true") << 200 << QByteArray(R"({"response":true})") << reply << "true";
        // An object is shown as compact JSON, so the spaces after the colon and the comma
        // disappear.
        QTest::newRow("object") << 200 << QByteArray(R"({"reply":{"a": [1, 2]}})") << reply
                                << R"({"a":[1,2]})";
        // 299 is the last status of the success range. The white space inside the string is part
        // of the reply and is not trimmed.
        QTest::newRow("spaces kept") << 299 << QByteArray(R"({"reply":"  \n x \n"})") << reply << "  \n x \n";
        // A success without a usable text is still a reply, only an empty one; replyOrFallback,
        // tested below, turns such a text into a notice.
        QTest::newRow("no key") << 200 << QByteArray(R"({"answer":"x"})") << reply << "";
        QTest::newRow("plain text") << 200 << QByteArray("Hola") << reply << "";
        QTest::newRow("top-level array") << 200 << QByteArray(R"(["reply"])") << reply << "";
        QTest::newRow("empty body") << 204 << QByteArray() << reply << "";
        // A reader that recursed once per bracket without a limit could exhaust the stack here.
        // The expected outcome is the same empty reply as for other unusable bodies.
        QTest::newRow("deep nesting") << 200 << QByteArray(100000, '[') << reply << "";
        QTest::newRow("error text") << 500 << QByteArray(R"({"error":"Sin modelo"})") << error
                                    << "Sin modelo";
        QTest::newRow("error number") << 503 << QByteArray(R"({"error":7})") << error << "7";
        // With no usable error text, the detail falls back to the status code.
        QTest::newRow("error null") << 500 << QByteArray(R"({"error":null})") << error
                                    << "Código del servidor: 500.";
        QTest::newRow("HTML") << 404 << QByteArray("<html><body>Not Found</body></html>") << error
                              << "Código del servidor: 404.";
        QTest::newRow("a redirect is not a reply")
            << 302 << QByteArray() << error << "Código del servidor: 302.";
        // Outside the success range the reply key is not used, so its text must not show up as an
        // answer.
        QTest::newRow("reply key on an error")
            << 400 << QByteArray(R"({"reply":"x"})") << error << "Código del servidor: 400.";
        // C3 announces a second byte between 80 and BF, and 28 is not one.
        QTest::newRow("invalid byte")
            << 200 << QByteArray("{\"reply\":\"\xc3\x28\"}") << unreadable << notUtf8;
        // Decoded loosely, C0 AF gives 2F, the slash, but UTF-8 allows only the shortest form of a
        // character.
        QTest::newRow("overlong slash")
            << 200 << QByteArray("{\"reply\":\"\xc0\xaf\"}") << unreadable << notUtf8;
        // These three bytes would decode to U+D800, half of a surrogate pair, which UTF-8 does not
        // allow.
        QTest::newRow("encoded surrogate")
            << 200 << QByteArray("{\"reply\":\"\xed\xa0\x80\"}") << unreadable << notUtf8;
        // The encoding is judged before the status: a 500 with broken UTF-8 is unreadable, not a
        // server error.
        QTest::newRow("cut in a character")
            << 500 << QByteArray("{\"error\":\"\xc3") << unreadable << notUtf8;
        // A reply is kept whatever its length; only an error detail has a bound, counted in UTF-16 units
        // of the text, not bytes of the body.
        QTest::newRow("a reply of two million units")
            << 200 << quoted("reply", QByteArray(2'000'000, 'a') + "\xc3\xa9") << reply
            << QString(2'000'000, u'a') + u'\u00e9';
        // The last letter takes two bytes but one UTF-16 unit, so the text is exactly at the bound
        // in units and one past it in bytes. Counting bytes would refuse it.
        QTest::newRow("longest error detail")
            << 500 << quoted("error", QByteArray(maxErrorDetailUnits - 1, 'e') + "\xc3\xa9") << error
            << QString(maxErrorDetailUnits - 1, u'e') + u'\u00e9';
        // The expected sentence spells out 100001, so this row also ties maxErrorDetailUnits to
        // 100000.
        QTest::newRow("error detail one unit too long")
            << 503 << quoted("error", QByteArray(maxErrorDetailUnits + 1, 'e')) << error
            << QStringLiteral("El servidor respondió con un error de 100001 caracteres, demasiado largo para "
                              "mostrarlo (código 503).");
        QTest::newRow("long body, short reply")
            << 200 << "{\"reply\":\"ok\",\"x\":\"" + QByteArray(maxErrorDetailUnits * 2, 'a') + "\"}" << reply
            << "ok";
    }
    void responses() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, kind);
        QFETCH(QString, text);
        const ChatResponse read = readChatResponse(status, body);
        QCOMPARE(int(read.kind), kind);
        QCOMPARE(read.text, text);
    }

    void notices_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("revealed");
        const QString fallback = QStringLiteral("No pude obtener una respuesta en este momento.");
        QTest::newRow("text") << " Hola\n"
                              << " Hola\n";
        QTest::newRow("empty") << "" << fallback;
        // The no-break space is not ASCII, so a check for ASCII white space alone would miss it.
        QTest::newRow("white space") << " \n\t\u00a0" << fallback;
    }
    void notices() {
        QFETCH(QString, reply);
        QFETCH(QString, revealed);
        QCOMPARE(replyOrFallback(reply), revealed);
    }

    void fixedTexts() {
        QCOMPARE(serverErrorNotice(QStringLiteral("Código del servidor: 500.")),
                 QStringLiteral("No pude completar el análisis.\n\nCódigo del servidor: 500."));
        QCOMPARE(
            connectionFailureNotice(QStringLiteral("Connection refused")),
            QStringLiteral("No pude conectar con Noravi IA.\n\nVerificá que el servidor esté iniciado.\n\n"
                           "Detalle: Connection refused"));
        QCOMPARE(timeLimitNotice(),
                 QStringLiteral(
                     "El análisis está tardando más de lo esperado. Intentá nuevamente en unos instantes."));
    }

    // A body shorter than its declared length was cut by a reset or a close, however the HTTP client
    // reported it; a compressed one is handed over decompressed and is not compared.
    void cutBodies_data() {
        QTest::addColumn<qint64>("declared"); // -1: no Content-Length
        QTest::addColumn<bool>("compressed");
        QTest::addColumn<qint64>("received");
        QTest::addColumn<bool>("cut");
        QTest::newRow("whole") << qint64(48) << false << qint64(48) << false;
        QTest::newRow("half of it") << qint64(262'158) << false << qint64(131'072) << true;
        QTest::newRow("nothing of it") << qint64(10) << false << qint64(0) << true;
        QTest::newRow("no declared length") << qint64(-1) << false << qint64(5) << false;
        // A declared length of zero differs from no declared length: it is compared, and zero
        // received bytes satisfy it.
        QTest::newRow("empty, declared empty") << qint64(0) << false << qint64(0) << false;
        QTest::newRow("compressed, larger once decompressed") << qint64(40) << true << qint64(400) << false;
        // The declared length counts compressed bytes and the received one decompressed bytes.
        // Uncompressed, 40 of 400 would be a cut body.
        QTest::newRow("compressed, smaller") << qint64(400) << true << qint64(40) << false;
    }
    void cutBodies() {
        QFETCH(qint64, declared);
        QFETCH(bool, compressed);
        QFETCH(qint64, received);
        QFETCH(bool, cut);
        // The table's -1 becomes an empty optional here, so bodyCutShort does not see the marker.
        QCOMPARE(bodyCutShort(declared < 0 ? std::nullopt : std::optional(declared), compressed, received),
                 cut);
    }

    void serverStatus_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("line");
        QTest::newRow("version text") << 200 << QByteArray(R"({"version":"2.1"})") << "Conectado · 2.1";
        QTest::newRow("version number") << 200 << QByteArray(R"({"version":3})") << "Conectado · 3";
        QTest::newRow("version beside a wide number")
            << 200 << QByteArray(R"({"uptime":1e999,"version":"2.1"})") << "Conectado · 2.1";
        QTest::newRow("version null") << 200 << QByteArray(R"({"version":null})") << "Conectado";
        // An empty version drops the separator as well, leaving the bare word.
        QTest::newRow("version empty") << 204 << QByteArray(R"({"version":""})") << "Conectado";
        QTest::newRow("plain text") << 200 << QByteArray("ok") << "Conectado";
        // Unlike a chat reply, a status body that is not UTF-8 is no failure: the 200 already
        // shows that the server answers, and just the version is left out.
        QTest::newRow("not UTF-8") << 200 << QByteArray("{\"version\":\"\xff\"}") << "Conectado";
        QTest::newRow("error with version")
            << 500 << QByteArray(R"({"version":"2.1"})") << "Servidor respondió con código 500";
        QTest::newRow("not found") << 404 << QByteArray() << "Servidor respondió con código 404";
    }
    void serverStatus() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, line);
        QCOMPARE(serverStatusForResponse(status, body), line);
    }

    void fileBodies_data() {
        QTest::addColumn<qint64>("length"); // -1: no file; -2: a folder
        QTest::addColumn<int>("status");
        QTest::newRow("missing") << qint64(-1) << int(FileRequestBody::Status::Missing);
        QTest::newRow("folder") << qint64(-2) << int(FileRequestBody::Status::Missing);
        QTest::newRow("empty") << qint64(0) << int(FileRequestBody::Status::Ready);
        // This is 1,572,865 bytes: two runs of 786,432, each divisible by 3, and one byte over.
        // Base64 encoded in pieces joins up correctly only if every piece but the last is a
        // multiple of 3 bytes; otherwise end characters land in the middle.
        QTest::newRow("pieces and a tail")
            << qint64(3 * 256 * 1024 * 2 + 1) << int(FileRequestBody::Status::Ready);
        // The limit itself is still accepted; the next row shows that one byte more is not.
        QTest::newRow("exactly the limit") << maxAttachmentBytes << int(FileRequestBody::Status::Ready);
        QTest::newRow("one byte more") << maxAttachmentBytes + 1 << int(FileRequestBody::Status::TooLarge);
    }
    void fileBodies() {
        QFETCH(qint64, length);
        QFETCH(int, status);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("corte.pdf"));
        QByteArray bytes;
        if (length == -2) {
            // The folder takes the file's own name, so the path exists but is no regular file.
            QDir().mkpath(path);
        } else if (length >= 0) {
            bytes.resize(length);
            // Neighbouring bytes differ (0, 221, 187 for the first three), so a byte lost or
            // repeated where pieces meet changes the encoded body.
            for (qint64 i = 0; i < length; ++i)
                bytes[i] = char((i * 7919) >> 3);
            // The file object lives only in this block; leaving it flushes and closes the file
            // before the builder reads it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), length);
        }
        const QByteArray prefix = chatRequestBodyPrefix(QStringLiteral("m"), QStringLiteral("corte.pdf"),
                                                        QStringLiteral("application/pdf"));
        // The body built from the file must equal the one chatRequestBody makes from the same
        // bytes in memory, so the prefix and the closing part have to stay in step with that
        // function.
        const FileRequestBody made = buildFileRequestBody(path, prefix, maxAttachmentBytes);
        QCOMPARE(int(made.status), status);
        if (made.status == FileRequestBody::Status::Ready)
            QVERIFY(made.body == chatRequestBody(QStringLiteral("m"), QStringLiteral("corte.pdf"),
                                                 QStringLiteral("application/pdf"), bytes));
        else
            QVERIFY(made.body.isEmpty());
    }

    // A file that is there, opens, and fails to read: its reading fails for any user, the superuser too.
    void unreadableFile() {
#ifndef Q_OS_LINUX
        QSKIP("needs a file that opens and then fails to read");
#else
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("privado.png"));
        // The process's own memory from address 0, which nothing maps: reading it fails with an I/O error.
        QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), path));
        // The prefix is not empty, so the check for an empty body below also proves that no
        // started body is handed back after a failed read.
        const FileRequestBody made = buildFileRequestBody(path, "{", maxAttachmentBytes);
        QCOMPARE(made.status, FileRequestBody::Status::Failed);
        QVERIFY(!made.failure.isEmpty());
        QVERIFY(made.body.isEmpty());
#endif
    }
};

// Runs the tests on a core application, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(ChatProtocolTest)
#include "ChatProtocolTest.moc"
