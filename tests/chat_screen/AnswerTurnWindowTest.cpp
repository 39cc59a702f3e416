// What the student does with an answer under way or gone wrong, by keys and clicks in the real window:
// stop the request (button or Escape, also as the server's answer is on its way), show the rest of a
// reply at once, ask again after a failure or a stop, and rename a conversation in place.

#include "support/window/ProgramWindow.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace noravi;
using noravi::testing::ProgramWindow;

namespace {

QByteArray replyJson(const QString& reply) {
    return QJsonDocument(QJsonObject{{QStringLiteral("reply"), reply}}).toJson(QJsonDocument::Compact);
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

QString storedTitle(const ProgramWindow& w) {
    const nlohmann::json history = w.storedHistory();
    return history.is_array() && !history.empty()
               ? QString::fromStdString(history[0]["title"].get<std::string>())
               : QString();
}

QString sendButtonName(const ProgramWindow& w) {
    return testing::accessibleNameOf(w.find(QStringLiteral("sendButton")));
}

// Types the question into the composer and sends it with Enter.
void ask(ProgramWindow& w, const QString& question) {
    w.focusComposer();
    w.typeText(question);
    w.pressKey(Qt::Key_Return);
}

QQuickItem* retryButton(const ProgramWindow& w) {
    QQuickItem* button = w.find(QStringLiteral("retryButton"));
    return button && button->isVisible() ? button : nullptr;
}

const QString question = QStringLiteral("¿Qué es la mitosis?");
const QString answer = QStringLiteral("Es la división de una célula en dos células hijas.");

} // namespace

class AnswerTurnWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Waiting for the server, the send button reads "Detener"; it, or Escape, ends the wait at once: the
    // question stays without an answer, the composer sends again, and the answer that comes later
    // changes nothing. "Reintentar" then asks the same question again.
    void stopWhileWaiting_data() {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("send button") << false;
        QTest::newRow("Escape in the composer") << true;
    }
    void stopWhileWaiting() {
        QFETCH(bool, byEscape);
        ProgramWindow w;
        w.server().on("/chat",
                      LoopbackScript::json(200, replyJson(answer)).delayedBy(std::chrono::milliseconds(800)));
        ask(w, question);
        QTRY_VERIFY(w.state().isSending());
        QCOMPARE(sendButtonName(w), QStringLiteral("Detener"));
        QTRY_COMPARE(w.server().requestCount(), 1);

        if (byEscape)
            w.pressKey(Qt::Key_Escape);
        else
            w.click(w.find(QStringLiteral("sendButton")));
        QVERIFY(!w.state().isSending());
        QVERIFY(!w.state().isBusy());
        w.settle();
        QCOMPARE(sendButtonName(w), QStringLiteral("Enviar mensaje"));
        QVERIFY(!w.find(QStringLiteral("typingDots")));
        QTRY_VERIFY(retryButton(w));

        // Well past the server's answer: nothing arrived, nothing was stored.
        QTest::qWait(1500);
        QVERIFY(!w.state().isBusy());
        QCOMPARE(storedMessages(w), (QList<std::pair<QString, bool>>{{question, true}}));
        QVERIFY(w.findAll(QStringLiteral("assistantMessageRow")).isEmpty());

        w.server().on("/chat", LoopbackScript::json(200, replyJson(answer)));
        w.click(retryButton(w));
        QTRY_VERIFY_WITH_TIMEOUT(storedMessages(w).size() == 2, 20000);
        QCOMPARE(storedMessages(w), (QList<std::pair<QString, bool>>{{question, true}, {answer, false}}));
        QCOMPARE(w.server().requestCount(), 2);
        QCOMPARE(w.server().requests()[1].body, w.server().requests()[0].body);
        QVERIFY(!retryButton(w));
    }

    // The stop lands when the server has already answered and its bytes are on the way: the answer is
    // dropped all the same.
    void stopRacingTheAnswer() {
        ProgramWindow w;
        w.server().on("/chat", LoopbackScript::json(200, replyJson(answer)));
        bool clicked = false;
        connect(&w.server(), &LoopbackHttpServer::requestReceived, this, [&] {
            if (clicked)
                return;
            clicked = true;
            w.pressKey(Qt::Key_Escape);
        });
        ask(w, question);
        QTRY_VERIFY(clicked);
        QVERIFY(!w.state().isBusy());
        QTest::qWait(500);
        QVERIFY(!w.state().isBusy());
        QCOMPARE(storedMessages(w), (QList<std::pair<QString, bool>>{{question, true}}));
    }

    // While a reply is revealed the button reads "Mostrar todo"; it, or Escape, shows the rest at once,
    // and the reply is stored whole.
    void showTheWholeReply_data() {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("send button") << false;
        QTest::newRow("Escape") << true;
    }
    void showTheWholeReply() {
        QFETCH(bool, byEscape);
        ProgramWindow w;
        QCoro::waitFor(w.state().setTypingSpeedTask(24));
        QString longReply;
        for (int i = 0; i < 60; ++i)
            longReply += QStringLiteral("La fase %1 duplica el ADN de la célula. ").arg(i);
        w.server().on("/chat", LoopbackScript::json(200, replyJson(longReply)));
        ask(w, question);
        QTRY_VERIFY_WITH_TIMEOUT(w.state().isTyping(), 20000);
        QTRY_COMPARE(sendButtonName(w), QStringLiteral("Mostrar todo"));
        QVERIFY(w.state().typingText().size() < longReply.size());

        if (byEscape)
            w.pressKey(Qt::Key_Escape);
        else
            w.click(w.find(QStringLiteral("sendButton")));
        QVERIFY(!w.state().isTyping());
        QTRY_COMPARE(storedMessages(w),
                     (QList<std::pair<QString, bool>>{{question, true}, {longReply, false}}));
        w.settle();
        QCOMPARE(sendButtonName(w), QStringLiteral("Enviar mensaje"));
        QVERIFY(!w.find(QStringLiteral("revealRow")));
        QQuickItem* row = w.find(QStringLiteral("assistantMessageRow"));
        QVERIFY(row && row->isVisible());
        QCOMPARE(row->property("text").toString(), longReply);
    }

    // After a failure, "Reintentar" asks the same question, with the same stored copy of its file, and
    // the failure gives way to the new outcome.
    void retryReplacesTheFailure() {
        ProgramWindow w;
        w.server().on("/chat", LoopbackScript::json(500, R"({"error":"servidor caído"})"));
        const QString path = QDir(w.filesFolder()).filePath(QStringLiteral("corte.pdf"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("%PDF-1.4\n%un corte\n");
        }
        w.dropFiles({QUrl::fromLocalFile(path)});
        QTRY_VERIFY(w.isShown(QStringLiteral("attachmentPreviewCard")));
        ask(w, question);
        const QString failure = QStringLiteral("No pude completar el análisis.\n\nservidor caído");
        QTRY_VERIFY_WITH_TIMEOUT(storedMessages(w).size() == 2, 20000);
        QCOMPARE(storedMessages(w)[1], std::make_pair(failure, false));
        QTRY_VERIFY(retryButton(w));
        const QStringList copies = QDir(w.state().attachmentsFolder()).entryList(QDir::Files);
        QCOMPARE(copies.size(), 1);

        w.server().on("/chat", LoopbackScript::json(200, replyJson(answer)));
        w.click(retryButton(w));
        QTRY_VERIFY(w.state().isBusy() || storedMessages(w).value(1).first == answer);
        QTRY_VERIFY_WITH_TIMEOUT(!w.state().isBusy() && storedMessages(w).value(1).first == answer, 20000);
        QCOMPARE(storedMessages(w), (QList<std::pair<QString, bool>>{{question, true}, {answer, false}}));
        QCOMPARE(w.server().requestCount(), 2);
        QCOMPARE(w.server().requests()[1].body, w.server().requests()[0].body);
        QCOMPARE(QDir(w.state().attachmentsFolder()).entryList(QDir::Files), copies);
        QVERIFY(!retryButton(w));
    }

    // "Renombrar" in the row's menu turns the title into a field: Enter keeps the trimmed new title (an
    // empty one keeps the old), Escape the old one; the top bar and the stored history follow.
    void renameInPlace_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Enter keeps it trimmed")
            << QStringLiteral("  Ciclo celular  ") << true << QStringLiteral("Ciclo celular");
        QTest::newRow("empty keeps the old") << QStringLiteral("   ") << true << question;
        QTest::newRow("Escape cancels") << QStringLiteral("Otro nombre") << false << question;
    }
    void renameInPlace() {
        QFETCH(QString, typed);
        QFETCH(bool, byEnter);
        QFETCH(QString, expected);
        ProgramWindow w;
        w.server().on("/chat", LoopbackScript::json(200, replyJson(answer)));
        ask(w, question);
        QTRY_VERIFY_WITH_TIMEOUT(storedMessages(w).size() == 2, 20000);
        QCOMPARE(storedTitle(w), question);

        QQuickItem* row = nullptr;
        QTRY_VERIFY((row = w.find(QStringLiteral("historyRow"))));
        w.click(testing::findIn(row, QStringLiteral("historyRowMore")));
        QQuickItem* rename = nullptr;
        QTRY_VERIFY((rename = w.find(QStringLiteral("historyRowRename"))) && rename->isVisible());
        QCOMPARE(testing::accessibleNameOf(rename), QStringLiteral("Renombrar"));
        w.click(rename);
        QQuickItem* field = nullptr;
        QTRY_VERIFY((field = testing::findIn(row, QStringLiteral("historyRowTitleField"))) &&
                    field->isVisible() && field->hasActiveFocus());
        QCOMPARE(field->property("text").toString(), question);
        // The old title is selected: typing replaces it.
        w.typeText(typed);
        w.pressKey(byEnter ? Qt::Key_Return : Qt::Key_Escape);
        QTRY_VERIFY(!field->isVisible());
        w.settle();
        QCOMPARE(testing::findIn(row, QStringLiteral("historyRowTitle"))->property("text").toString(),
                 expected);
        QCOMPARE(w.find(QStringLiteral("topBarTitle"))->property("text").toString(), expected);
        QTRY_COMPARE(storedTitle(w), expected);
    }
};

QTEST_MAIN(AnswerTurnWindowTest)
#include "AnswerTurnWindowTest.moc"
