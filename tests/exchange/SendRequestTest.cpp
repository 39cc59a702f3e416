/*
 * Checks what sending a question does to a local test server, to the conversation in memory and to
 * the files on disk. Each test builds a Sender, which joins a server to a state holder that talks
 * to it and gathers the notices shown. Data goes from the dropped file and the composer text
 * through sendMessageTask() to the request the server received, which is then compared with the
 * expected values. The same run leaves a user message and the reply in the current conversation. A
 * file has to be selected before send(), because send() waits until the whole task is over.
 */
#include "attachments/FileExtensions.h"
#include "exchange/ChatRequestBody.h"
#include "exchange/StateFixture.h"
#include "support/LoopbackHttpServer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace noravi;
using namespace noravi::testing;

namespace {

// Byte i holds i modulo 256, so a lost, doubled or shifted byte changes the content, and 256 bytes
// or more cover every byte value. The array starts uninitialized, which is fine because the loop
// fills each position.
QByteArray sampleBytes(qint64 length) {
    QByteArray bytes(length, Qt::Uninitialized);
    for (qint64 i = 0; i < length; ++i)
        bytes[i] = char(i % 256);
    return bytes;
}

// Replaces a file of the same name. A failure only prints a warning and the path is returned all
// the same, so it shows up later as a failed check in the test that uses the file.
QString writeFile(const QString& folder, const QString& name, const QByteArray& bytes) {
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qWarning() << "cannot write" << path;
    return path;
}

struct Sender {
    // Must stay above the state holder: members are initialized in the order of declaration, and
    // the holder's initializer asks the server for its address.
    LoopbackHttpServer server;
    StartedState s{server.baseUrl()};
    QTemporaryDir files;
    // Non-empty notices in the order they appeared. The change back to an empty notice is skipped,
    // so one problem counts as one entry.
    QStringList notices;

    Sender() {
        server.on("/chat", LoopbackScript::json(200, R"({"reply":"Listo."})"));
        // With a speed of 0 the reveal of the reply adds no pause of its own, which keeps send()
        // short: it returns after the reply has been revealed and added.
        finish(s->setTypingSpeedTask(0));
        QObject::connect(s.state.get(), &NoraviHomePageState::currentNoticeChanged, s.state.get(), [this] {
            if (!s->currentNotice().isEmpty())
                notices.append(s->currentNotice());
        });
    }

    // Takes the same way in as a file dropped on the window. The returned path is the picked file,
    // which a test can then change behind the state holder's back.
    QString select(const QString& name, const QByteArray& bytes) {
        const QString path = writeFile(files.path(), name, bytes);
        s->handleDroppedFiles({QUrl::fromLocalFile(path)});
        return path;
    }

    // True means that the task ended without throwing, not that anything was sent: blank text and
    // a refused file also give true. Callers have to look at the request count and the notices.
    bool send(const QString& text) {
        s->composerController()->setText(text);
        return finish(s->sendMessageTask());
    }
};

} // namespace

class SendRequestTest : public QObject {
    Q_OBJECT

private slots:
    // The lengths pick the base64 endings: 256 = 3 * 85 + 1 ends in two '=', 257 = 3 * 85 + 2 ends
    // in one, and 3 ends in none. The text is trimmed at both ends but keeps its inner line
    // breaks, while the title turns them into spaces. Blank text with a file is replaced by a
    // fixed request.
    void requestOnTheWire_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<qint64>("fileLength");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("mimeType");
        QTest::addColumn<QString>("title");
        const QString fileAlone = QStringLiteral("Analizá este archivo con finalidad educativa médica.");
        QTest::newRow("text only") << "  ¿Qué es la meiosis?\n\n"
                                   << QString() << qint64(0) << "¿Qué es la meiosis?" << QString()
                                   << "¿Qué es la meiosis?";
        QTest::newRow("line breaks inside stay")
            << "uno\ndos" << QString() << qint64(0) << "uno\ndos" << QString() << "uno dos";
        QTest::newRow("file alone, two end characters")
            << " \n "
            << "Foto.PNG" << qint64(256) << fileAlone << "image/png"
            << "Análisis de Foto.PNG";
        QTest::newRow("text and file, one end character")
            << "Explicame este corte"
            << "corte.pdf" << qint64(257) << "Explicame este corte"
            << "application/pdf"
            << "Explicame este corte";
        // The title is cut after 40 characters: "Análisis de " has 12 and
        // "radiografía_de_tórax_frente_" has 28, then one ellipsis character follows.
        QTest::newRow("file alone, long name")
            << ""
            << "radiografía_de_tórax_frente_y_perfil.jpeg" << qint64(3) << fileAlone << "image/jpeg"
            << "Análisis de radiografía_de_tórax_frente_" + QString(QChar(0x2026));
    }
    void requestOnTheWire() {
        QFETCH(QString, typed);
        QFETCH(QString, fileName);
        QFETCH(qint64, fileLength);
        QFETCH(QString, message);
        QFETCH(QString, mimeType);
        QFETCH(QString, title);
        Sender t;
        const QByteArray bytes = sampleBytes(fileLength);
        if (!fileName.isEmpty())
            t.select(fileName, bytes);
        QVERIFY(t.send(typed));

        QCOMPARE(t.server.requestCount(), 1);
        const http::HttpRequest request = t.server.lastRequest();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path(), QByteArray("/chat"));
        QCOMPARE(request.header("Content-Type").value_or("<none>"), QByteArray("application/json"));
        // An empty file name selects the body without attachment fields. The comparison is byte
        // for byte, so the order of the fields and the escaping count too.
        const QByteArray expected = fileName.isEmpty() ? chatRequestBody(message)
                                                       : chatRequestBody(message, fileName, mimeType, bytes);
        QCOMPARE(request.body, expected);
        // Looks at the padding without the help of chatRequestBody(), so a mistake shared by both
        // bodies would still show here. Rows with length 0 or 3 have a remainder of 0 and skip
        // both branches.
        if (fileLength % 3 == 1)
            QVERIFY(request.body.endsWith("==\"}"));
        else if (fileLength % 3 == 2)
            QVERIFY(request.body.endsWith("=\"}") && !request.body.endsWith("==\"}"));

        const ConversationPtr c = t.s->currentConversation();
        QVERIFY(c);
        QCOMPARE(c->title, title);
        // The question and the reply: send() has waited for both.
        QCOMPARE(c->messages.size(), 2);
        const ChatMessage& sent = c->messages.first();
        QCOMPARE(sent.text, message);
        QVERIFY(sent.isUser);
        QCOMPARE(sent.attachmentName.has_value(), !fileName.isEmpty());
        if (!fileName.isEmpty()) {
            // The message points at the permanent copy, not at the picked file.
            QCOMPARE(*sent.attachmentName, fileName);
            QCOMPARE(*sent.attachmentExtension, extensionFromName(fileName));
            // The host's form of the folder (backslashes on Windows), then "/attachments/".
            QVERIFY(sent.attachmentPath->startsWith(QDir::toNativeSeparators(t.s->dataFolder()) +
                                                    QStringLiteral("/attachments/attachment_")));
            QFile copy(*sent.attachmentPath);
            QVERIFY(copy.open(QIODevice::ReadOnly));
            QCOMPARE(copy.readAll(), bytes);
        }
        // A successful send empties the composer and drops the selection, and shows no notice.
        QCOMPARE(t.s->composerController()->text(), QString());
        QVERIFY(!t.s->hasSelectedAttachment());
        QCOMPARE(t.notices, QStringList());
    }

    // White space alone, with no file, ends the send early: no request, no new conversation, and
    // the typed text stays exactly as it was, untrimmed.
    void nothingToSend() {
        Sender t;
        QVERIFY(t.send(QStringLiteral(" \n\t ")));
        QCOMPARE(t.server.requestCount(), 0);
        QCOMPARE(t.s->composerController()->text(), QStringLiteral(" \n\t "));
        QVERIFY(t.s->conversations()->isEmpty());
    }

    void fileProblemsAtSend_data() {
        QTest::addColumn<QString>("change"); // what happens to the file between selection and send
        QTest::addColumn<QString>("notice");
        QTest::newRow("deleted") << "delete"
                                 << QStringLiteral("El archivo seleccionado ya no está disponible.");
        QTest::newRow("replaced by a folder")
            << "folder" << QStringLiteral("El archivo seleccionado ya no está disponible.");
        QTest::newRow("grown one byte past the limit")
            << "grow" << QStringLiteral("El archivo supera el límite de 18 MB.");
        QTest::newRow("no room for the copy")
            << "block copies" << QStringLiteral("No se pudo guardar una copia permanente del archivo.");
#ifdef Q_OS_LINUX
        // A file that opens and then fails to read, whoever runs the test; the platform's words follow.
        QTest::newRow("fails to read") << "unreadable" << QStringLiteral("No se pudo leer el archivo: ");
#endif
    }
    // Selects a good file, spoils it or the place for its copy, then sends. In every row the send
    // must stop before the request with one notice, and leave the text, the selection and the
    // empty history as they were, so that the student loses nothing.
    void fileProblemsAtSend() {
        QFETCH(QString, change);
        QFETCH(QString, notice);
        Sender t;
        const QString path = t.select(QStringLiteral("corte.png"), sampleBytes(10));
        // Copied now, because the selection is compared with this value after the failed send.
        const SelectedAttachment selected = *t.s->selectedAttachment();
        if (change == u"delete") {
            QFile::remove(path);
        } else if (change == u"folder") {
            QFile::remove(path);
            QDir().mkpath(path);
        } else if (change == u"grow") {
            QFile file(path);
            // ReadWrite keeps the ten bytes that are there, and resize() then extends the file to
            // one byte more than the limit.
            QVERIFY(file.open(QIODevice::ReadWrite) && file.resize(maxAttachmentBytes + 1));
        } else if (change == u"unreadable") {
            QFile::remove(path);
            QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), path));
        } else {
            // A file where the attachments folder should be: the folder cannot be made.
            writeFile(t.s->dataFolder(), QStringLiteral("attachments"), "x");
        }
        QVERIFY(t.send(QStringLiteral("mirá esto")));
        QCOMPARE(t.notices.size(), 1);
        // A notice in the table that ends in ": " is only a beginning. The real one must start
        // with it and go on, since the system's own words differ from machine to machine.
        if (notice.endsWith(QLatin1String(": ")))
            QVERIFY2(t.notices.first().startsWith(notice) && t.notices.first().size() > notice.size(),
                     qPrintable(t.notices.first()));
        else
            QCOMPARE(t.notices.first(), notice);
        QCOMPARE(t.server.requestCount(), 0);
        QVERIFY(t.s->conversations()->isEmpty());
        QCOMPARE(t.s->composerController()->text(), QStringLiteral("mirá esto"));
        QCOMPARE(t.s->selectedAttachment(), std::optional<SelectedAttachment>(selected));
        QVERIFY(!t.s->isSending());
        // The student can correct the problem and send again.
        t.s->removeAttachment();
        // Without the file the same text goes out, even in the row where the attachments folder
        // cannot be made: a message of text alone needs no copy.
        QVERIFY(t.send(QStringLiteral("mirá esto")));
        QCOMPARE(t.server.requestCount(), 1);
    }

    void aFileOfExactlyTheLimitIsSent() {
        Sender t;
        const QByteArray bytes = sampleBytes(maxAttachmentBytes);
        t.select(QStringLiteral("atlas.pdf"), bytes);
        QVERIFY(t.send(QString()));
        QCOMPARE(t.notices, QStringList());
        QCOMPARE(t.server.requestCount(), 1);
        const QByteArray body = t.server.lastRequest().body;
        // Base64 turns 3 bytes into 4 characters, and the limit is a multiple of 3, so the data
        // takes exactly 4/3 of the limit with no padding. The last 2 are the closing quote and
        // brace.
        QCOMPARE(body.size(),
                 chatRequestBodyPrefix(QStringLiteral("Analizá este archivo con finalidad educativa médica."),
                                       QStringLiteral("atlas.pdf"), QStringLiteral("application/pdf"))
                         .size() +
                     4 * maxAttachmentBytes / 3 + 2);
        // The first 3,000 bytes are a whole number of groups of three, so their 4,000 characters
        // appear unchanged in the longer encoding. The same holds for the last 3 bytes in the next
        // check.
        QVERIFY(body.contains(bytes.first(3 * 1000).toBase64()));
        QVERIFY(body.endsWith(bytes.last(3).toBase64() + "\"}"));
    }

    void oneSendWhileTheFileIsPrepared() {
        Sender t;
        t.select(QStringLiteral("atlas.pdf"), sampleBytes(4 * 1024 * 1024));
        t.s->composerController()->setText(QStringLiteral("primero"));
        const auto firstEnded = startTask(t.s->sendMessageTask());
        // The first send is preparing its file and has not set isSending yet.
        QVERIFY(!*firstEnded);
        QVERIFY(!t.s->isSending());
        t.s->composerController()->setText(QStringLiteral("segundo"));
        // isSending() is still false at this point, so the second send has to be turned away by
        // something other than that flag. It ends inside startTask(), before the event loop runs
        // again.
        const auto secondEnded = startTask(t.s->sendMessageTask());
        QVERIFY(*secondEnded);
        QTRY_VERIFY(*firstEnded);
        QCOMPARE(t.server.requestCount(), 1);
        const ConversationPtr c = t.s->currentConversation();
        QCOMPARE(c->messages.size(), 2);
        // Text typed while the file was prepared is cleared with the sent message.
        QCOMPARE(c->messages.first().text, QStringLiteral("primero"));
        QCOMPARE(t.s->composerController()->text(), QString());
    }

    void theMessageIsStoredBeforeTheRequestLeaves() {
        Sender t;
        t.server.on("/chat",
                    LoopbackScript::json(200, R"({"reply":"tarde"})").delayedBy(std::chrono::seconds(30)));
        // Both limits are longer than the 30 second delay, so the exchange is still waiting, not
        // timed out, when the disk is read.
        t.s->setExchangeTimeLimits(std::chrono::seconds(60), std::chrono::seconds(60));
        t.s->composerController()->setText(QStringLiteral("¿Qué es un potencial de acción?"));
        const auto ended = startTask(t.s->sendMessageTask());
        QTRY_COMPARE(t.server.requestCount(), 1);
        QVERIFY(t.s->isSending());
        // Read back from the database file, not from memory: the question is there alone while the
        // reply is still on its way.
        QCOMPARE(t.s.storedTexts(t.s->currentConversationIdText()),
                 QStringList{QStringLiteral("¿Qué es un potencial de acción?")});
        QVERIFY(!*ended);
    }

    void sendingToAnOpenConversationMovesItFirst() {
        Sender t;
        // The ids also serve as timestamps, so both conversations look very old and the check of
        // updatedAt below can only pass if sending renews it.
        t.s->conversations()->replaceAll(
            {conversationWith(QStringLiteral("100"), {QStringLiteral("a"), QStringLiteral("b")}),
             conversationWith(QStringLiteral("200"), {QStringLiteral("c"), QStringLiteral("d")})});
        t.s->openConversation(QStringLiteral("200"));
        const Timestamp before = Timestamp::now();
        QVERIFY(t.send(QStringLiteral("otra pregunta")));
        QCOMPARE(t.s.ids(), (QStringList{"200", "100"}));
        const ConversationPtr c = t.s->currentConversation();
        QCOMPARE(c->id, QStringLiteral("200"));
        QCOMPARE(c->messages.size(), 4);
        QVERIFY(c->updatedAt >= before);
        QCOMPARE(t.s.storedTexts(QStringLiteral("200")), (QStringList{"c", "d", "otra pregunta", "Listo."}));
    }
};

QTEST_MAIN(SendRequestTest)
#include "SendRequestTest.moc"
