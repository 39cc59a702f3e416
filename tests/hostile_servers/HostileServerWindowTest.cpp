// Assistant servers that misbehave, on loopback, against the real window: a student types a question and
// presses Enter, and every server ends in the row its outcome calls for, with the busy flags cleared, the
// question and the outcome on disk, and the composer sending again. The settings dialog's server card
// meets the same servers at "/".

#include "exchange/BoundedReply.h"
#include "exchange/ServerStatusCheck.h"
#include "support/window/ProgramWindow.h"

#include <QtTest>

using namespace noravi;
using noravi::testing::findIn;
using noravi::testing::ProgramWindow;
using noravi::testing::textOf;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(noravi::LoopbackScript)

namespace {

const QString connectionPrefix =
    QStringLiteral("No pude conectar con Noravi IA.\n\nVerificá que el servidor esté iniciado.\n\nDetalle: ");
const QString timeLimit =
    QStringLiteral("El análisis está tardando más de lo esperado. Intentá nuevamente en unos instantes.");
const QString fallback = QStringLiteral("No pude obtener una respuesta en este momento.");
const QString oversized =
    QStringLiteral("Noravi IA respondió, pero su respuesta supera los 64 MiB que el programa "
                   "puede leer, así que no la pude mostrar.\n\nIntentá con una pregunta "
                   "más acotada.");

// A reply well past what a study answer is: paragraphs of words, as long replies come.
QString longReply() {
    QString text;
    while (text.size() < 150'000)
        text += QStringLiteral("La célula eucariota tiene núcleo, mitocondrias y retículo endoplásmico. ")
                    .repeated(6) +
                QStringLiteral("\n\n");
    return text;
}

constexpr qint64 fiftyMegabytes = 50'000'000;
// Outcomes that wait for the whole body or a time limit get this long before the test gives up.
constexpr int outcomeWaitMs = 120'000;

// The texts of the finished rows of the conversation view, top to bottom.
QStringList rowTexts(const ProgramWindow& w) {
    QList<QQuickItem*> rows =
        w.findAll(QStringLiteral("userMessageRow")) + w.findAll(QStringLiteral("assistantMessageRow"));
    rows.removeIf([](QQuickItem* row) { return !noravi::testing::isOnScreen(row); });
    std::sort(rows.begin(), rows.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
    QStringList texts;
    for (QQuickItem* row : rows)
        texts.append(row->property("text").toString());
    return texts;
}

// The texts of the stored messages of the first conversation on disk.
QStringList storedTexts(const ProgramWindow& w) {
    QStringList texts;
    const nlohmann::json history = w.storedHistory();
    if (!history.is_array() || history.empty())
        return texts;
    for (const auto& m : history[0]["messages"])
        texts.append(QString::fromStdString(m.value("text", std::string())));
    return texts;
}

// An exact text, or a prefix when it ends in "Detalle: " (what follows is the platform's wording).
bool matches(const QString& text, const QString& expected) {
    if (expected.endsWith(QLatin1String("Detalle: ")))
        return text.startsWith(expected) && text.size() > expected.size();
    return text == expected;
}

void typeAndSend(ProgramWindow& w, const QString& question) {
    w.focusComposer();
    w.typeText(question);
    w.pressKey(Qt::Key_Return);
}

QQuickItem* openSettings(ProgramWindow& w) {
    w.click(w.find(QStringLiteral("settingsEntry")));
    QQuickItem* panel = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] { return noravi::testing::isOnScreen(panel = w.find(QStringLiteral("settingsPanel"))); });
    return shown ? panel : nullptr;
}

QString serverLine(QQuickItem* panel) {
    return textOf(
        findIn(findIn(panel, QStringLiteral("serverCard")), QStringLiteral("settingsCardDescription")));
}

} // namespace

class HostileServerWindowTest : public QObject {
    Q_OBJECT

private slots:
    void chatOutcomes_data() {
        QTest::addColumn<LoopbackScript>("script");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<int>("limitMs"); // the bound on the exchange, short where the case runs into it

        // A reply is kept and shown whole, whatever its length.
        QTest::newRow("a reply of 150000 characters")
            << LoopbackScript::json(
                   200, QByteArray(R"({"reply":")") +
                            longReply().replace(QStringLiteral("\n"), QStringLiteral("\\n")).toUtf8() + "\"}")
            << longReply() << 60'000;
        QTest::newRow("50 MB that is not JSON")
            << LoopbackScript::huge(200, "<p>", 'a', fiftyMegabytes, "</p>") << fallback << 60'000;
        QTest::newRow("50 MB error detail")
            << LoopbackScript::huge(500, "{\"error\":\"", 'e', fiftyMegabytes, "\"}")
            << QStringLiteral(
                   "No pude completar el análisis.\n\nEl servidor respondió con un error de 50000000 "
                   "caracteres, demasiado largo para mostrarlo (código 500).")
            << 60'000;
        // Reading stops at the bound, whatever the body would have said, and the student is told so.
        QTest::newRow("body past the bound")
            << LoopbackScript::huge(200, "<p>", 'a', maxResponseBytes, "</p>") << oversized << 60'000;
        QTest::newRow("reply past the bound")
            << LoopbackScript::huge(200, "{\"reply\":\"", 'a', maxResponseBytes, "\"}") << oversized
            << 60'000;
        // Taken in many pieces and joined off the window's thread: the reply is found only if every
        // piece is there, in order.
        QTest::newRow("5 MB body, short reply")
            << LoopbackScript::huge(200, "{\"reply\":\"Bien\",\"relleno\":\"", 'x', 5'000'000, "\"}")
            << QStringLiteral("Bien") << 60'000;
        QTest::newRow("one byte a second")
            << LoopbackScript::trickle(200, R"({"reply":"demasiado lento"})", 1s) << timeLimit << 1500;
        QTest::newRow("not UTF-8, status 200")
            << LoopbackScript::json(200, "{\"reply\":\"caf\xe9 con le\xe7he\"}") << connectionPrefix
            << 60'000;
        QTest::newRow("not UTF-8, status 500")
            << LoopbackScript::json(500, "{\"error\":\"fall\xf3 el modelo\"}") << connectionPrefix << 60'000;
        QTest::newRow("redirect on /chat") << LoopbackScript::redirect("/chat")
                                           << QStringLiteral("No pude completar el análisis.\n\nCódigo "
                                                             "del servidor: 302.")
                                           << 60'000;
        QTest::newRow("reset in the body")
            << LoopbackScript::partialThenReset(200, "{\"reply\":\"" + QByteArray(256 * 1024, 'b') + "\"}",
                                                128 * 1024)
            << connectionPrefix << 60'000;
        QTest::newRow("never answers") << LoopbackScript::neverAnswer() << timeLimit << 1000;
    }
    void chatOutcomes() {
        QFETCH(LoopbackScript, script);
        QFETCH(QString, outcome);
        QFETCH(int, limitMs);
        ProgramWindow w;
        QCoro::waitFor(w.state().setTypingSpeedTask(0));
        w.state().setExchangeTimeLimits(std::chrono::milliseconds(limitMs),
                                        std::chrono::milliseconds(limitMs));
        w.server().on("/chat", script);
        const QString question = QStringLiteral("¿Qué es la apoptosis?");

        typeAndSend(w, question);
        QTRY_VERIFY(w.state().isSending());
        QVERIFY(w.isShown(QStringLiteral("typingDots")));
        QTRY_VERIFY_WITH_TIMEOUT(!w.state().isSending() && !w.state().isTyping(), outcomeWaitMs);

        // The outcome is a row of the conversation, under the question, and nothing is still pending. A
        // reply longer than the view fills it: once the view follows the end, the question above is out of
        // sight and its row is not built.
        const bool fillsTheView = outcome.size() > 10'000;
        QStringList rows;
        // A 150,000-character reply takes a while to lay out in a sanitizer build.
        QTRY_VERIFY_WITH_TIMEOUT(!(rows = rowTexts(w)).isEmpty() && matches(rows.last(), outcome) &&
                                     (fillsTheView || rows.size() == 2),
                                 outcomeWaitMs);
        if (!fillsTheView)
            QCOMPARE(rows[0], question);
        QVERIFY(!w.find(QStringLiteral("typingDots")));
        QVERIFY(!w.find(QStringLiteral("revealRow")));
        QTRY_VERIFY(w.find(QStringLiteral("sendButton"))->isEnabled());
        QStringList stored;
        QTRY_COMPARE((stored = storedTexts(w)).size(), 2);
        QCOMPARE(stored, (QStringList{question, rows.last()}));

        // The composer works again: the next question, to a server that behaves, gets its reply.
        w.server().on("/chat", LoopbackScript::json(200, R"({"reply":"Muerte celular programada."})"));
        w.state().setExchangeTimeLimits(60s, 60s);
        typeAndSend(w, QStringLiteral("¿Y la necrosis?"));
        const QStringList expected{question, rows.last(), QStringLiteral("¿Y la necrosis?"),
                                   QStringLiteral("Muerte celular programada.")};
        // After a long reply the view shows the end of the conversation, the question scrolled away.
        if (fillsTheView)
            QTRY_COMPARE_WITH_TIMEOUT(rowTexts(w).mid(rowTexts(w).size() - 2), expected.mid(2), 20000);
        else
            QTRY_COMPARE_WITH_TIMEOUT(rowTexts(w), expected, 20000);
        QTRY_COMPARE(storedTexts(w), expected);
        QTRY_VERIFY(!w.state().isBusy());
    }

    void serverCardOutcomes_data() {
        QTest::addColumn<LoopbackScript>("script");
        QTest::addColumn<QString>("status");
        // The bound on the check: short only where the case runs into it, so that a slow machine (or a
        // sanitizer build) still takes a large answer in time.
        QTest::addColumn<int>("limitMs");
        QTest::newRow("redirect loop on /")
            << LoopbackScript::redirect("/") << QStringLiteral("Sin conexión") << 60'000;
        QTest::newRow("never answers")
            << LoopbackScript::neverAnswer() << QStringLiteral("Sin conexión") << 1000;
        QTest::newRow("50 MB answer") << LoopbackScript::huge(200, "<p>", 'v', fiftyMegabytes, "</p>")
                                      << QStringLiteral("Conectado") << 60'000;
        QTest::newRow("answer past the bound")
            << LoopbackScript::huge(200, "<p>", 'v', maxResponseBytes, "</p>") << QStringLiteral("Conectado")
            << 60'000;
        QTest::newRow("not UTF-8") << LoopbackScript::json(200, "{\"version\":\"2.\xff\"}")
                                   << QStringLiteral("Conectado") << 60'000;
    }
    void serverCardOutcomes() {
        QFETCH(LoopbackScript, script);
        QFETCH(QString, status);
        QFETCH(int, limitMs);
        ProgramWindow w;
        w.server().on("/", script);
        QQuickItem* panel = openSettings(w);
        QVERIFY(panel);
        auto* check = panel->findChild<ServerStatusCheck*>();
        QVERIFY(check);
        check->setTimeLimit(std::chrono::milliseconds(limitMs));
        QQuickItem* button = findIn(panel, QStringLiteral("serverCheckButton"));

        w.click(button);
        QCOMPARE(serverLine(panel), QStringLiteral("Comprobando..."));
        QVERIFY(!button->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(serverLine(panel), status, outcomeWaitMs);
        QVERIFY(!check->checkingServer());
        QTRY_VERIFY(button->isEnabled());

        // The card checks again, and a server that answers is found.
        w.server().on("/", LoopbackScript::json(200, R"({"version":"2.1"})"));
        w.click(button);
        QTRY_COMPARE(serverLine(panel), QStringLiteral("Conectado · 2.1"));
    }
};

QTEST_MAIN(HostileServerWindowTest)
#include "HostileServerWindowTest.moc"
