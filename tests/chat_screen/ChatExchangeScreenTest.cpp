// A student at the window: types, presses Enter or the send button, attaches a file by the dialog or by
// dropping it, and sees every outcome of the exchange with a loopback assistant server as a row of the
// conversation, with the history on disk after each.

#include "support/window/ProgramWindow.h"
#include "support/window/TestFiles.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace noravi;
using noravi::testing::ProgramWindow;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(noravi::LoopbackScript)

namespace {

const QString connectionPrefix =
    QStringLiteral("No pude conectar con Noravi IA.\n\nVerificá que el servidor esté iniciado.\n\nDetalle: ");

// A study reply with every kind of block and inline run.
const QString studyReply = QStringLiteral("## La mitosis\n"
                                          "Es la división de una célula en **dos células hijas**.\n"
                                          "\n"
                                          "- Profase: se condensa la `cromatina`\n"
                                          "1. Metafase\n"
                                          "La cantidad de ADN pasa de $2n$ a $4n$:\n"
                                          "$$\\frac{4n}{2} = 2n$$\n");

QByteArray replyJson(const QString& reply) {
    return QJsonDocument(QJsonObject{{QStringLiteral("reply"), reply}}).toJson(QJsonDocument::Compact);
}

QJsonObject bodyOf(const http::HttpRequest& request) {
    return QJsonDocument::fromJson(request.body).object();
}

// The texts of the finished rows, oldest first.
QStringList rowTexts(const ProgramWindow& w) {
    QStringList texts;
    QQuickItem* view = w.find(QStringLiteral("conversationView"));
    if (!view)
        return texts;
    QList<QQuickItem*> rows =
        w.findAll(QStringLiteral("userMessageRow")) + w.findAll(QStringLiteral("assistantMessageRow"));
    std::sort(rows.begin(), rows.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
    for (QQuickItem* row : rows)
        if (row->isVisible() && row->parentItem() == view->property("contentItem").value<QQuickItem*>())
            texts.append(row->property("text").toString());
    return texts;
}

// The messages of the first stored conversation, as (text, isUser) pairs.
QList<std::pair<QString, bool>> storedMessages(const ProgramWindow& w) {
    QList<std::pair<QString, bool>> messages;
    const nlohmann::json history = w.storedHistory();
    if (!history.is_array() || history.empty())
        return messages;
    for (const auto& m : history[0]["messages"])
        messages.append({QString::fromStdString(m["text"].get<std::string>()), m["isUser"].get<bool>()});
    return messages;
}

// Answers the file dialog with a file, in place of the student.
void answerDialogWith(NoraviHomePageState& state, const QUrl& file, QObject* context) {
    FileDialogRequest* request = state.attachmentFileRequest();
    QObject::connect(request, &FileDialogRequest::pendingChanged, context, [request, file] {
        if (request->isPending())
            QMetaObject::invokeMethod(
                request, [request, file] { request->choose(file); }, Qt::QueuedConnection);
    });
}

} // namespace

class ChatExchangeScreenTest : public QObject {
    Q_OBJECT

private slots:
    // Type, Enter: the bubble and the dots; then the reply grows under its cursor, is committed and saved,
    // and the send button follows the busy flags all along.
    void aQuestionTypedAndSentWithEnterGetsItsReply() {
        ProgramWindow w;
        QCoro::waitFor(w.state().setTypingSpeedTask(6));
        w.server().on("/chat", LoopbackScript::json(200, replyJson(studyReply)).delayedBy(600ms));
        QQuickItem* send = w.find(QStringLiteral("sendButton"));
        QQuickItem* field = w.find(QStringLiteral("composerField"));

        w.focusComposer();
        QTRY_VERIFY(field->hasActiveFocus());
        w.typeText(QStringLiteral("¿Qué es la mitosis?"));
        QCOMPARE(w.state().composerController()->text(), QStringLiteral("¿Qué es la mitosis?"));
        w.pressKey(Qt::Key_Return);

        // Sent: the field is empty and keeps the focus for the next question, the bubble and the dots show.
        QTRY_VERIFY(w.state().isSending());
        QCOMPARE(field->property("text").toString(), QString());
        QVERIFY(field->hasActiveFocus());
        QCOMPARE(testing::accessibleNameOf(send), QStringLiteral("Detener"));
        QTRY_VERIFY(w.isShown(QStringLiteral("typingDots")));
        // The bubble's row is built on a later frame than the dots on a loaded machine.
        QTRY_VERIFY(w.find(QStringLiteral("userMessageText")));
        QCOMPARE(w.find(QStringLiteral("userMessageText"))->property("text").toString(),
                 QStringLiteral("¿Qué es la mitosis?"));
        QCOMPARE(w.find(QStringLiteral("conversationView"))->property("rowCount").toInt(), 2);
        // Saved before the request leaves: stored by the time the server has it.
        QTRY_COMPARE(w.server().requestCount(), 1);
        QCOMPARE(storedMessages(w),
                 (QList<std::pair<QString, bool>>{{QStringLiteral("¿Qué es la mitosis?"), true}}));

        // While waiting, the next question can be written but Enter does not send it.
        w.focusComposer();
        w.typeText(QStringLiteral("Y la meiosis"));
        w.pressKey(Qt::Key_Return);
        QCOMPARE(w.state().composerController()->text(), QStringLiteral("Y la meiosis"));

        // The reveal: the dots give way to the growing reply with its cursor.
        QTRY_VERIFY(w.state().isTyping());
        QVERIFY(!w.find(QStringLiteral("typingDots")));
        QQuickItem* reveal = nullptr;
        QTRY_VERIFY((reveal = w.find(QStringLiteral("revealRow"))));
        QCOMPARE(testing::accessibleNameOf(send), QStringLiteral("Mostrar todo"));
        QVERIFY(w.find(QStringLiteral("replyCursor"))->isVisible());
        QVERIFY(studyReply.startsWith(w.state().typingText()));

        // Committed: one assistant row with the whole reply, no cursor, the button back.
        QTRY_VERIFY_WITH_TIMEOUT(!w.state().isTyping(), 20000);
        QVERIFY(!w.find(QStringLiteral("revealRow")));
        QTRY_COMPARE(testing::accessibleNameOf(send), QStringLiteral("Enviar mensaje"));
        QTRY_COMPARE(rowTexts(w), (QStringList{QStringLiteral("¿Qué es la mitosis?"), studyReply}));
        QQuickItem* reply = w.find(QStringLiteral("assistantRow"));
        QVERIFY(!reply->property("showCursor").toBool());
        // Rendered: heading, paragraph, bullet, numbered item, display formula.
        QStringList kinds;
        const auto blocks = w.findAll(QStringLiteral("replyBlock"));
        for (QQuickItem* b : blocks)
            kinds.append(b->property("kind").toString());
        for (const char* kind : {"heading", "paragraph", "bullet", "numbered", "formula", "spacer"})
            QVERIFY2(kinds.contains(QLatin1String(kind)), kind);
        QTRY_COMPARE(storedMessages(w),
                     (QList<std::pair<QString, bool>>{{QStringLiteral("¿Qué es la mitosis?"), true},
                                                      {studyReply, false}}));
        // The text written meanwhile is still there, and now it sends.
        w.state().composerController()->setText(QStringLiteral("Y la meiosis"));
        w.click(send);
        QTRY_COMPARE(w.server().requestCount(), 2);
        QCOMPARE(bodyOf(w.server().lastRequest())[QStringLiteral("message")].toString(),
                 QStringLiteral("Y la meiosis"));
    }

    // Every way an exchange can fail ends as an assistant row, saved, with the button enabled again.
    void everyOutcomeBecomesAnAssistantRow_data() {
        QTest::addColumn<LoopbackScript>("script");
        QTest::addColumn<bool>("serverGone");
        QTest::addColumn<QString>("answer"); // exact, or a prefix when it ends in "Detalle: "
        // Short only where the limit is what the row shows: a loaded machine may take longer to answer.
        QTest::addColumn<int>("limitMs");
        QTest::newRow("server error with detail")
            << LoopbackScript::json(500, R"({"error":"Modelo no disponible"})") << false
            << QStringLiteral("No pude completar el análisis.\n\nModelo no disponible") << 30000;
        QTest::newRow("server error without detail")
            << LoopbackScript::reply(503, "Service Unavailable") << false
            << QStringLiteral("No pude completar el análisis.\n\nCódigo del servidor: 503.") << 30000;
        QTest::newRow("time limit") << LoopbackScript::neverAnswer() << false
                                    << QStringLiteral("El análisis está tardando más de lo esperado. Intentá "
                                                      "nuevamente en unos instantes.")
                                    << 500;
        QTest::newRow("no server") << LoopbackScript::json(200, "{}") << true << connectionPrefix << 30000;
        QTest::newRow("blank reply") << LoopbackScript::json(200, R"({"reply":"   "})") << false
                                     << QStringLiteral("No pude obtener una respuesta en este momento.")
                                     << 30000;
    }
    void everyOutcomeBecomesAnAssistantRow() {
        QFETCH(LoopbackScript, script);
        QFETCH(bool, serverGone);
        QFETCH(QString, answer);
        QFETCH(int, limitMs);
        ProgramWindow w;
        QCoro::waitFor(w.state().setTypingSpeedTask(0));
        w.state().setExchangeTimeLimits(std::chrono::milliseconds(limitMs),
                                        2 * std::chrono::milliseconds(limitMs));
        w.server().on("/chat", script);
        if (serverGone)
            w.server().stopListening();
        w.state().composerController()->setText(QStringLiteral("Explicame la apoptosis"));
        w.click(w.find(QStringLiteral("sendButton")));
        QTRY_VERIFY(w.state().isSending());
        QVERIFY(w.isShown(QStringLiteral("typingDots")));
        QTRY_VERIFY_WITH_TIMEOUT(!w.state().isSending() && !w.state().isTyping(), 40000);
        QVERIFY(!w.find(QStringLiteral("typingDots")));
        QTRY_VERIFY(w.find(QStringLiteral("sendButton"))->isEnabled());
        QStringList rows;
        QTRY_COMPARE((rows = rowTexts(w)).size(), 2);
        QCOMPARE(rows[0], QStringLiteral("Explicame la apoptosis"));
        if (answer.endsWith(QLatin1String("Detalle: ")))
            QVERIFY2(rows[1].startsWith(answer) && rows[1].size() > answer.size(), qPrintable(rows[1]));
        else
            QCOMPARE(rows[1], answer);
        QVERIFY(w.find(QStringLiteral("assistantAvatar")));
        QList<std::pair<QString, bool>> stored;
        QTRY_COMPARE((stored = storedMessages(w)).size(), 2);
        QCOMPARE(stored[1].first, rows[1]);
        QVERIFY(!stored[1].second);
    }

    // A reply with formulas past their budget (10 KB of stretched arrows, of braces): each shows its
    // error line in its place, the lines around them and their inline formula show, and the window goes
    // on answering.
    void formulasPastTheirBudgetShowTheirErrorLineInTheReply() {
        ProgramWindow w;
        QCoro::waitFor(w.state().setTypingSpeedTask(0));
        const QString reply = QStringLiteral("Antes de las fórmulas.\n$$") +
                              QStringLiteral("\\xrightarrow{a}").repeated(700) + QStringLiteral("$$\n$$") +
                              QStringLiteral("\\overbrace{x}").repeated(770) +
                              QStringLiteral("$$\nY una que sí se dibuja: $x^2$ al final.");
        w.server().on("/chat", LoopbackScript::json(200, replyJson(reply)));
        w.focusComposer();
        w.typeText(QStringLiteral("Dibujame flechas"));
        w.pressKey(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(w.state().isSending() || w.state().isTyping(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!w.state().isSending() && !w.state().isTyping(), 60000);
        QTRY_COMPARE(rowTexts(w), (QStringList{QStringLiteral("Dibujame flechas"), reply}));

        QList<QQuickItem*> errorLines;
        QTRY_COMPARE((errorLines = w.findAll(QStringLiteral("formulaErrorLine"))).size(), 2);
        for (QQuickItem* line : errorLines) {
            QVERIFY(noravi::testing::isOnScreen(line));
            QCOMPARE(noravi::testing::textOf(line),
                     QStringLiteral("Build Exception: formula too large to draw"));
        }
        QStringList lines;
        for (QQuickItem* line : w.findAll(QStringLiteral("replyLine")))
            if (noravi::testing::isOnScreen(line))
                lines.append(noravi::testing::textOf(line));
        QVERIFY2(lines.contains(QStringLiteral("Antes de las fórmulas.")), qPrintable(lines.join(u'|')));
        QVERIFY2(
            std::any_of(lines.begin(), lines.end(),
                        [](const QString& line) { return line.startsWith(QStringLiteral("Y una que sí")); }),
            qPrintable(lines.join(u'|')));

        w.server().on("/chat", LoopbackScript::json(200, replyJson(QStringLiteral("Listo."))));
        w.focusComposer();
        w.typeText(QStringLiteral("Gracias"));
        w.pressKey(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(rowTexts(w).size() == 4 && rowTexts(w).last() == QStringLiteral("Listo."),
                                 20000);
    }

    // A picture picked in the dialog and sent alone: the card, the request with the file, the bubble
    // with the preview of the kept copy; once that copy is gone, the row says so at the next redraw.
    void aPickedPictureIsSentAndShownInTheBubble() {
        ProgramWindow w;
        QCoro::waitFor(w.state().setTypingSpeedTask(0));
        w.server().on("/chat", LoopbackScript::json(200, replyJson(QStringLiteral("Se ve un epitelio."))));
        const QString path = QDir(w.filesFolder()).filePath(QStringLiteral("Epitelio #2.png"));
        testing::writePicture(path, QSize(1600, 1200), "PNG");
        QObject context;
        answerDialogWith(w.state(), QUrl::fromLocalFile(path), &context);

        w.click(w.find(QStringLiteral("attachButton")));
        QTRY_VERIFY(w.isShown(QStringLiteral("attachmentPreviewCard")));
        QCOMPARE(w.find(QStringLiteral("attachmentPreviewExtension"))->property("text").toString(),
                 QStringLiteral("PNG"));
        QTRY_COMPARE(w.find(QStringLiteral("attachmentThumbnailImage"))->property("status").toInt(), 1);
        w.click(w.find(QStringLiteral("sendButton")));

        QTRY_COMPARE(w.server().requestCount(), 1);
        const QJsonObject body = bodyOf(w.server().lastRequest());
        QCOMPARE(body[QStringLiteral("message")].toString(),
                 QStringLiteral("Analizá este archivo con finalidad educativa médica."));
        QCOMPARE(body[QStringLiteral("fileName")].toString(), QStringLiteral("Epitelio #2.png"));
        QCOMPARE(body[QStringLiteral("mimeType")].toString(), QStringLiteral("image/png"));
        QFile original(path);
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(QByteArray::fromBase64(body[QStringLiteral("fileData")].toString().toLatin1()),
                 original.readAll());
        QTRY_VERIFY(!w.isShown(QStringLiteral("attachmentPreviewCard")));
        QCOMPARE(w.state().composerController()->text(), QString());

        // The bubble shows the kept copy, decoded at the preview's size.
        QQuickItem* preview = nullptr;
        QTRY_VERIFY((preview = w.find(QStringLiteral("attachmentImagePreview"))));
        QTRY_COMPARE(preview->property("status").toInt(), 1);
        // 1600 × 1200 scaled to cover 250 × 170: 250 × 188, not the picture's own size.
        QCOMPARE(preview->property("implicitWidth").toReal(), 250.0);
        QCOMPARE(preview->property("implicitHeight").toReal(), 188.0);
        QTRY_VERIFY(!w.state().isTyping() && !w.state().isSending());
        QTRY_COMPARE(storedMessages(w).size(), 2);
        const nlohmann::json history = w.storedHistory();
        const QString copy =
            QString::fromStdString(history[0]["messages"][0]["attachmentPath"].get<std::string>());
        QVERIFY(copy.startsWith(QDir(w.dataFolder()).filePath(QStringLiteral("attachments"))));
        QVERIFY(QFile::exists(copy));
        QCOMPARE(preview->property("source").toUrl(), QUrl::fromLocalFile(copy));

        // The copy goes away; the next message redraws the row as unavailable.
        QVERIFY(QFile::remove(copy));
        w.state().composerController()->setText(QStringLiteral("¿Y ahora?"));
        w.click(w.find(QStringLiteral("sendButton")));
        QTRY_VERIFY(w.find(QStringLiteral("attachmentPlainText")));
        QCOMPARE(w.find(QStringLiteral("attachmentPlainText"))->property("text").toString(),
                 QStringLiteral("Epitelio #2.png · archivo no disponible"));
        QVERIFY(!w.find(QStringLiteral("attachmentImage")));
    }

    // A PDF dropped on the window, sent with a question while nothing is pending.
    void aDroppedPdfIsSentWithTheQuestion() {
        ProgramWindow w;
        QCoro::waitFor(w.state().setTypingSpeedTask(0));
        w.server().on("/chat", LoopbackScript::json(200, replyJson(QStringLiteral("Resumen listo."))));
        const QString path = QDir(w.filesFolder()).filePath(QStringLiteral("Guía de estudio.pdf"));
        testing::writeBytes(path, "%PDF-1.4\n%âãÏÓ\n1 0 obj\n<<>>\nendobj\n");
        w.dropFiles({QUrl::fromLocalFile(path)});
        QTRY_VERIFY(w.isShown(QStringLiteral("attachmentPreviewCard")));
        QVERIFY(!w.state().isDragging());
        QCOMPARE(w.find(QStringLiteral("attachmentThumbnailIcon"))->property("text").toString(),
                 QStringLiteral("picture_as_pdf"));
        QCOMPARE(w.find(QStringLiteral("attachmentPreviewExtension"))->property("text").toString(),
                 QStringLiteral("PDF"));
        QTRY_VERIFY(w.find(QStringLiteral("composerField"))->hasActiveFocus());
        w.typeText(QStringLiteral("Resumime esto"));
        w.pressKey(Qt::Key_Enter);

        QTRY_COMPARE(w.server().requestCount(), 1);
        const QJsonObject body = bodyOf(w.server().lastRequest());
        QCOMPARE(body[QStringLiteral("message")].toString(), QStringLiteral("Resumime esto"));
        QCOMPARE(body[QStringLiteral("fileName")].toString(), QStringLiteral("Guía de estudio.pdf"));
        QCOMPARE(body[QStringLiteral("mimeType")].toString(), QStringLiteral("application/pdf"));
        QTRY_VERIFY(w.find(QStringLiteral("attachmentPdfChip")));
        QCOMPARE(w.find(QStringLiteral("attachmentPdfName"))->property("text").toString(),
                 QStringLiteral("Guía de estudio.pdf"));
        QTRY_VERIFY(w.find(QStringLiteral("userMessageText")));
        QCOMPARE(w.find(QStringLiteral("userMessageText"))->property("text").toString(),
                 QStringLiteral("Resumime esto"));
        QTRY_COMPARE(rowTexts(w),
                     (QStringList{QStringLiteral("Resumime esto"), QStringLiteral("Resumen listo.")}));
        QList<std::pair<QString, bool>> stored;
        QTRY_COMPARE((stored = storedMessages(w)).size(), 2);
        const nlohmann::json history = w.storedHistory();
        QCOMPARE(QString::fromStdString(history[0]["messages"][0]["attachmentName"].get<std::string>()),
                 QStringLiteral("Guía de estudio.pdf"));
    }

    // While a reply is pending, a file can still be attached; it waits for the next message.
    void attachingStaysAvailableWhileAReplyIsPending() {
        ProgramWindow w;
        QCoro::waitFor(w.state().setTypingSpeedTask(0));
        w.server().on("/chat",
                      LoopbackScript::json(200, replyJson(QStringLiteral("Listo."))).delayedBy(800ms));
        w.state().composerController()->setText(QStringLiteral("Primera pregunta"));
        w.click(w.find(QStringLiteral("sendButton")));
        QTRY_VERIFY(w.state().isSending());
        const QString path = QDir(w.filesFolder()).filePath(QStringLiteral("corte.jpg"));
        testing::writePicture(path, QSize(300, 300), "JPG");
        w.dropFiles({QUrl::fromLocalFile(path)});
        QTRY_VERIFY(w.isShown(QStringLiteral("attachmentPreviewCard")));
        QVERIFY(w.state().isSending());
        QCOMPARE(testing::accessibleNameOf(w.find(QStringLiteral("sendButton"))), QStringLiteral("Detener"));
        QVERIFY(w.find(QStringLiteral("attachButton"))->isEnabled());
        QTRY_VERIFY(!w.state().isSending() && !w.state().isTyping());
        // The reply did not take the file along: it is still the selection for the next message.
        QVERIFY(w.isShown(QStringLiteral("attachmentPreviewCard")));
        QVERIFY(!bodyOf(w.server().lastRequest()).contains(QStringLiteral("fileName")));
    }
};

QTEST_MAIN(ChatExchangeScreenTest)
#include "ChatExchangeScreenTest.moc"
