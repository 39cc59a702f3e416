/*
 * Sends one question at a time to a loopback HTTP server and checks what the conversation, the
 * state flags and the stored history hold when the exchange ends in a reply, a server error, a
 * broken connection or a time limit, or when the conversation or window goes away first. A case
 * builds an Exchange, sets the time limits and the script for /chat where it needs its own, and
 * then calls start, which launches the send without waiting for it. The shared flag tells when the
 * send is over; waiting on it with the QTRY macros keeps the event loop running. Results are read
 * from the record start gives back and, through the fixture, from the disk.
 */
#include "exchange/StateFixture.h"
#include "support/LoopbackHttpServer.h"

#include <QSignalSpy>

using namespace noravi;
using namespace noravi::testing;
using namespace std::chrono_literals;

// Lets a script travel through QVariant as a column of the data tables. The macro has to stand at
// global scope, so it can't move into the namespace below.
Q_DECLARE_METATYPE(noravi::LoopbackScript)

namespace {

const QString question = QStringLiteral("¿Qué es la apoptosis?");
// What follows "Detalle: " differs with the failure, so the tests compare only this beginning and
// require that some detail comes after it.
const QString connectionPrefix =
    QStringLiteral("No pude conectar con Noravi IA.\n\nVerificá que el servidor esté iniciado.\n\nDetalle: ");
const QString timeLimit =
    QStringLiteral("El análisis está tardando más de lo esperado. Intentá nuevamente en unos instantes.");
const QString fallback = QStringLiteral("No pude obtener una respuesta en este momento.");

// The server is declared first because the state takes its address while being built. Members are
// destroyed in reverse order, so the state also goes before the server it talks to.
struct Exchange {
    LoopbackHttpServer server;
    StartedState s{server.baseUrl()};

    Exchange() {
        // Waited for here, so the speed is in place before a case sends. Even at 0 a revealed
        // reply still switches isTyping on and off, which outcomes() counts.
        finish(s->setTypingSpeedTask(0));
        // Long enough for a loaded machine; the cases about the limit set their own.
        s->setExchangeTimeLimits(20s, 20s);
    }

    // Starts a send of `question`; `ended` becomes true when it is over. Gives back the conversation it
    // goes to.
    ConversationPtr start(std::shared_ptr<bool>& ended) {
        s->composerController()->setText(question);
        ended = startTask(s->sendMessageTask());
        // Read as soon as the task first suspends. Without a file the send has chosen or created
        // its conversation by then; with a file it may still be preparing it, so such a case has
        // to look again after the end.
        return s->currentConversation();
    }
};

} // namespace

class SendOutcomeTest : public QObject {
    Q_OBJECT

private slots:
    void outcomes_data() {
        QTest::addColumn<LoopbackScript>("script");
        QTest::addColumn<QString>("answer"); // exact, or a prefix ending in "Detalle: "
        // True when the text goes through the typing phase. That holds for the fallback too, since
        // it answers a 200; error and time limit texts appear at once.
        QTest::addColumn<bool>("revealed");
        QTest::addColumn<int>("limitMs"); // the bound on the exchange
        QTest::newRow("reply") << LoopbackScript::json(200, R"({"reply":"La apoptosis es…"})")
                               << "La apoptosis es…" << true << 20000;
        QTest::newRow("response key") << LoopbackScript::json(200, R"({"response":"Muerte programada"})")
                                      << "Muerte programada" << true << 20000;
        // A null "reply" counts as absent, so the next key that holds something is used.
        QTest::newRow("reply null, message key")
            << LoopbackScript::json(200, R"({"reply":null,"message":"Caspasas"})") << "Caspasas" << true
            << 20000;
        QTest::newRow("reply a number")
            << LoopbackScript::json(200, R"({"reply":42})") << "42" << true << 20000;
        QTest::newRow("spaces around kept")
            << LoopbackScript::json(200, R"({"reply":"\n  Hola  \n"})") << "\n  Hola  \n"
            << true << 20000;
        // Text made only of white space is replaced by the fallback, while the row above shows
        // that spaces around real text are left untouched.
        QTest::newRow("reply blank") << LoopbackScript::json(200, R"({"reply":"  \n "})") << fallback << true
                                     << 20000;
        QTest::newRow("plain text body") << LoopbackScript::reply(200, "Hola") << fallback << true << 20000;
        // A large body has to be received and rejected as JSON well inside the 20 s bound, and
        // ends like the short plain text above.
        QTest::newRow("50 MB that is not JSON")
            << LoopbackScript::huge(200, "<", 'a', 50'000'000, ">") << fallback << true << 20000;
        QTest::newRow("server error text")
            << LoopbackScript::json(500, R"({"error":"Modelo no disponible"})")
            << "No pude completar el análisis.\n\nModelo no disponible" << false << 20000;
        QTest::newRow("server error null")
            << LoopbackScript::json(502, R"({"error":null})")
            << "No pude completar el análisis.\n\nCódigo del servidor: 502." << false << 20000;
        QTest::newRow("not found, HTML")
            << LoopbackScript::reply(404, "<html><body>Not Found</body></html>",
                                     {{"Content-Type", "text/html"}})
            << "No pude completar el análisis.\n\nCódigo del servidor: 404." << false << 20000;
        // The redirect is not followed for /chat: its own code, 302, is reported as a server
        // error.
        QTest::newRow("redirect") << LoopbackScript::redirect("/otra")
                                  << "No pude completar el análisis.\n\nCódigo del servidor: 302." << false
                                  << 20000;
        // The byte E9 opens a three-byte sequence in UTF-8, but a quote follows it, so the body
        // can't be decoded. Although the status is 200, the outcome is a connection failure and
        // not the fallback.
        QTest::newRow("invalid UTF-8")
            << LoopbackScript::json(200, "{\"reply\":\"caf\xe9\"}") << connectionPrefix << false << 20000;
        QTest::newRow("closed without answer")
            << LoopbackScript::closeWithoutAnswer() << connectionPrefix << false << 20000;
        QTest::newRow("reset in the body")
            << LoopbackScript::partialThenReset(200, R"({"reply":"cortada a mitad"})", 8) << connectionPrefix
            << false << 20000;
        QTest::newRow("closed in the body")
            << LoopbackScript::partialThenClose(200, R"({"reply":"cortada a mitad"})", 8) << connectionPrefix
            << false << 20000;
        QTest::newRow("malformed status line")
            << LoopbackScript::rawThenClose("HTTX/9 ???\r\n\r\n") << connectionPrefix << false << 20000;
        QTest::newRow("never answers") << LoopbackScript::neverAnswer() << timeLimit << false << 400;
        // The bound is on the whole exchange, not on silence: a body that keeps trickling still ends.
        QTest::newRow("trickles past the limit")
            << LoopbackScript::trickle(200, QByteArray(R"({"reply":")") + QByteArray(200, 'a') + "\"}", 20ms)
            << timeLimit << false << 400;
    }
    void outcomes() {
        QFETCH(LoopbackScript, script);
        QFETCH(QString, answer);
        QFETCH(bool, revealed);
        QFETCH(int, limitMs);
        Exchange x;
        // Both bounds get the row's value, so it holds whichever one the send picks, and it
        // replaces the 20 s set by Exchange.
        x.s->setExchangeTimeLimits(std::chrono::milliseconds(limitMs), std::chrono::milliseconds(limitMs));
        x.server.on("/chat", script);
        // Attached before the send starts, or the first change of isTyping could be missed.
        QSignalSpy typing(x.s.state.get(), &NoraviHomePageState::isTypingChanged);
        std::shared_ptr<bool> ended;
        const ConversationPtr c = x.start(ended);
        // The flag is already set when start returns, with no turn of the event loop in between.
        QVERIFY(x.s->isSending());
        QTRY_VERIFY_WITH_TIMEOUT(*ended, 20000);
        QVERIFY(!x.s->isSending());
        QVERIFY(!x.s->isTyping());
        // A revealed reply gives two signals, one when typing begins and one when it ends. Other
        // outcomes give none.
        QCOMPARE(typing.size(), revealed ? 2 : 0);

        QCOMPARE(c->messages.size(), 2);
        const ChatMessage& reply = c->messages.last();
        QVERIFY(!reply.isUser);
        QVERIFY(!reply.attachmentName && !reply.attachmentPath && !reply.attachmentExtension);
        // Rows that end in "Detalle: " hold only a beginning; the size check makes sure a detail
        // was really added.
        if (answer.endsWith(u"Detalle: ")) {
            QVERIFY2(reply.text.startsWith(answer) && reply.text.size() > answer.size(),
                     qPrintable(reply.text));
        } else {
            QCOMPARE(reply.text, answer);
        }
        // Read through a second store opened on the same folder, so it proves that both messages
        // have reached the disk by the time the task ends.
        QCOMPARE(x.s.storedTexts(c->id), (QStringList{question, reply.text}));
        QCOMPARE(x.s->messages().size(), 2);
    }

    void noServerListening() {
        Exchange x;
        // The state already holds the server's address, so the send goes to a port where nobody
        // answers any more.
        x.server.stopListening();
        std::shared_ptr<bool> ended;
        const ConversationPtr c = x.start(ended);
        QTRY_VERIFY(*ended);
        QCOMPARE(c->messages.size(), 2);
        QVERIFY(c->messages.last().text.startsWith(connectionPrefix));
        QVERIFY(c->messages.last().text.size() > connectionPrefix.size());
    }

    void aLateAnswerIsIgnored() {
        Exchange x;
        // The answer comes at 700 ms, after the first bound of 400 but before the second of 800.
        // Getting the time limit text therefore also shows that a send without a file uses the
        // first bound.
        x.s->setExchangeTimeLimits(400ms, 800ms);
        x.server.on("/chat", LoopbackScript::json(200, R"({"reply":"tarde"})").delayedBy(700ms));
        std::shared_ptr<bool> ended;
        const ConversationPtr c = x.start(ended);
        QTRY_VERIFY(*ended);
        QCOMPARE(c->messages.last().text, timeLimit);
        // Let the answer arrive, then check that it left no trace.
        QTest::qWait(900);
        QCOMPARE(c->messages.size(), 2);
        QCOMPARE(x.s.storedTexts(c->id), (QStringList{question, timeLimit}));
        QVERIFY(!x.s->isBusy());
    }

    // The answer takes 400 ms, four times the first bound, so it can only arrive if the attached
    // file makes the send use the second one, 60 s.
    void aFileGetsTheLongerBound() {
        Exchange x;
        x.s->setExchangeTimeLimits(100ms, 60s);
        x.server.on("/chat", LoopbackScript::json(200, R"({"reply":"con archivo"})").delayedBy(400ms));
        QTemporaryDir files;
        const QString path = files.filePath(QStringLiteral("corte.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("png");
        file.close();
        x.s->handleDroppedFiles({QUrl::fromLocalFile(path)});
        std::shared_ptr<bool> ended;
        const ConversationPtr c = x.start(ended);
        QTRY_VERIFY(*ended);
        // Looked up again after the end because start may return before the send has prepared its
        // file and settled on a conversation.
        QCOMPARE(x.s->currentConversation()->messages.last().text, QStringLiteral("con archivo"));
        Q_UNUSED(c);
    }

    void sendingIsRefusedWhileBusy() {
        Exchange x;
        x.s->setExchangeTimeLimits(60s, 60s);
        x.server.on("/chat", LoopbackScript::neverAnswer());
        std::shared_ptr<bool> ended;
        const ConversationPtr c = x.start(ended);
        // Waits until the first request has reached the server, so the count of 1 below can't come
        // from the second send.
        QTRY_COMPARE(x.server.requestCount(), 1);
        x.s->composerController()->setText(QStringLiteral("otra"));
        // The refused send ends normally instead of throwing or waiting for the first. Its text
        // stays in the composer, and the conversation still holds just the first question.
        QVERIFY(finish(x.s->sendMessageTask()));
        QCOMPARE(x.server.requestCount(), 1);
        QCOMPARE(c->messages.size(), 1);
        QCOMPARE(x.s->composerController()->text(), QStringLiteral("otra"));
    }

    void anOutcomeForADeletedConversationIsNeitherShownNorSaved_data() {
        QTest::addColumn<LoopbackScript>("script");
        QTest::addColumn<QString>("answer");
        QTest::newRow("reply") << LoopbackScript::json(200, R"({"reply":"Para nadie"})") << "Para nadie";
        QTest::newRow("server error")
            << LoopbackScript::json(500, R"({"error":"x"})") << "No pude completar el análisis.\n\nx";
    }
    void anOutcomeForADeletedConversationIsNeitherShownNorSaved() {
        QFETCH(LoopbackScript, script);
        QFETCH(QString, answer);
        Exchange x;
        x.s->setExchangeTimeLimits(60s, 60s);
        // Leaves one stored conversation that the send doesn't go to, so the checks at the end can
        // tell removal of one record from loss of the whole history.
        x.s->conversations()->replaceAll(
            {conversationWith(QStringLiteral("100"), {QStringLiteral("a"), QStringLiteral("b")})});
        x.server.on("/chat", script.delayedBy(300ms));
        std::shared_ptr<bool> ended;
        const ConversationPtr c = x.start(ended);
        // The deletion has to fall between the request and its answer; the 300 ms delay leaves
        // room for it.
        QTRY_COMPARE(x.server.requestCount(), 1);
        QVERIFY(finish(x.s->deleteConversationTask(c->id)));
        QVERIFY(!x.s->hasCurrentConversation());
        QTRY_VERIFY(*ended);
        // The exchange finished on its own record, away from the list and the disk.
        QCOMPARE(c->messages.size(), 2);
        // The shared pointer keeps the deleted record alive, so the outcome can still be read from
        // it although no list refers to it.
        QCOMPARE(c->messages.last().text, answer);
        QCOMPARE(x.s.ids(), QStringList{QStringLiteral("100")});
        QVERIFY(!x.s->hasCurrentConversation());
        QCOMPARE(x.s->messages().size(), 0);
        QCOMPARE(x.s.storedTexts(c->id), QStringList());
        QCOMPARE(x.s.storedHistory().size(), std::size_t(1));
    }

    void closingTheWindowBeforeTheOutcomeDropsIt() {
        Exchange x;
        x.s->setExchangeTimeLimits(60s, 60s);
        x.server.on("/chat", LoopbackScript::json(200, R"({"reply":"tarde"})").delayedBy(300ms));
        std::shared_ptr<bool> ended;
        const ConversationPtr c = x.start(ended);
        QTRY_COMPARE(x.server.requestCount(), 1);
        // Disposing in mid exchange must still let the task finish, or the flag would never turn
        // true. The question, saved before the request left, stays on disk, and no outcome is
        // added to the record or the store.
        x.s->dispose();
        QTRY_VERIFY(*ended);
        QCOMPARE(c->messages.size(), 1);
        QCOMPARE(x.s.storedTexts(c->id), QStringList{question});
    }
};

QTEST_MAIN(SendOutcomeTest)
#include "SendOutcomeTest.moc"
