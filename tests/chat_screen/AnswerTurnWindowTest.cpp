// What the student does with an answer under way or gone wrong, by keys and clicks in the real window:
// stop the request (button or Escape, also as the server's answer is on its way), show the rest of a
// reply at once, ask again after a failure or a stop, regenerate the newest reply and undo it, edit the
// newest question, and rename a conversation in place.

#include "support/window/ProgramWindow.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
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

// The one control of that name on screen, or null.
QQuickItem* shown(const ProgramWindow& w, const QString& objectName) {
    return testing::onScreen(w.findAll(objectName)).value(0);
}

// Moves the pointer over `item`, as a student about to use its buttons.
void hover(const ProgramWindow& w, QQuickItem* item) {
    w.settle();
    QTest::mouseMove(w.window(), item->mapToScene(QPointF(item->width() / 2, 10)).toPoint());
}

// Writes a small PDF into the test's files and drops it on the window.
void attachPdf(ProgramWindow& w) {
    const QString path = QDir(w.filesFolder()).filePath(QStringLiteral("corte.pdf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n%un corte\n");
    file.close();
    w.dropFiles({QUrl::fromLocalFile(path)});
    QTRY_VERIFY(w.isShown(QStringLiteral("attachmentPreviewCard")));
}

QString composerText(const ProgramWindow& w) {
    return w.find(QStringLiteral("composerField"))->property("text").toString();
}

const QString question = QStringLiteral("¿Qué es la mitosis?");
const QString answer = QStringLiteral("Es la división de una célula en dos células hijas.");
const QString better = QStringLiteral("Es la división del núcleo: da dos células hijas con el mismo ADN.");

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

    // "Regenerar respuesta", beside the copy button of the newest reply, asks the same question again,
    // with the same stored copy of its file; the old reply stays out of sight until the new one is
    // complete and takes its place. "Deshacer" in the notice puts the old one back.
    void regenerateReplacesTheReply_data() {
        QTest::addColumn<bool>("withFile");
        QTest::newRow("a question") << false;
        QTest::newRow("a question with a file") << true;
    }
    void regenerateReplacesTheReply() {
        QFETCH(bool, withFile);
        ProgramWindow w;
        w.state().setNoticeDuration(std::chrono::seconds(60));
        w.server().on("/chat", LoopbackScript::json(200, replyJson(answer)));
        if (withFile)
            attachPdf(w);
        ask(w, question);
        QTRY_VERIFY_WITH_TIMEOUT(storedMessages(w).size() == 2 && !w.state().isBusy(), 20000);
        const QStringList copies = QDir(w.state().attachmentsFolder()).entryList(QDir::Files);

        w.server().on("/chat",
                      LoopbackScript::json(200, replyJson(better)).delayedBy(std::chrono::milliseconds(600)));
        QQuickItem* regenerate = nullptr;
        QTRY_VERIFY((regenerate = shown(w, QStringLiteral("regenerateButton"))));
        QCOMPARE(testing::accessibleNameOf(regenerate), QStringLiteral("Regenerar respuesta"));
        QCOMPARE(regenerate->property("glyph").toString(), QStringLiteral("refresh"));
        QVERIFY(regenerate->property("outlined").toBool());
        hover(w, w.find(QStringLiteral("assistantRow")));
        QTRY_COMPARE(regenerate->opacity(), 1.0);
        w.click(regenerate);
        QTRY_VERIFY(w.state().isSending());
        w.settle();
        QVERIFY(!shown(w, QStringLiteral("assistantRow")));
        QCOMPARE(storedMessages(w), (QList<std::pair<QString, bool>>{{question, true}, {answer, false}}));

        QTRY_VERIFY_WITH_TIMEOUT(!w.state().isBusy() && storedMessages(w).value(1).first == better, 20000);
        QCOMPARE(storedMessages(w), (QList<std::pair<QString, bool>>{{question, true}, {better, false}}));
        QCOMPARE(w.server().requestCount(), 2);
        QCOMPARE(w.server().requests()[1].body, w.server().requests()[0].body);
        QCOMPARE(QDir(w.state().attachmentsFolder()).entryList(QDir::Files), copies);
        w.settle();
        QCOMPARE(testing::onScreen(w.findAll(QStringLiteral("assistantRow"))).size(), 1);
        QCOMPARE(shown(w, QStringLiteral("assistantRow"))->property("text").toString(), better);

        QTRY_COMPARE(w.state().currentNotice(), QStringLiteral("Respuesta regenerada"));
        QQuickItem* undo = nullptr;
        QTRY_VERIFY((undo = shown(w, QStringLiteral("noticeActionButton"))));
        QCOMPARE(testing::accessibleNameOf(undo), QStringLiteral("Deshacer"));
        w.click(undo);
        QTRY_COMPARE(storedMessages(w), (QList<std::pair<QString, bool>>{{question, true}, {answer, false}}));
        QTRY_COMPARE(w.state().currentNotice(), QString());
        w.settle();
        QCOMPARE(testing::onScreen(w.findAll(QStringLiteral("assistantRow"))).size(), 1);
        QCOMPARE(shown(w, QStringLiteral("assistantRow"))->property("text").toString(), answer);
    }

    // A regenerate that is stopped, or that the server fails, leaves the reply the student had.
    void regenerateThatDoesNotCompleteKeepsTheReply_data() {
        QTest::addColumn<bool>("stopped");
        QTest::newRow("stopped with Escape") << true;
        QTest::newRow("the server fails") << false;
    }
    void regenerateThatDoesNotCompleteKeepsTheReply() {
        QFETCH(bool, stopped);
        ProgramWindow w;
        w.server().on("/chat", LoopbackScript::json(200, replyJson(answer)));
        ask(w, question);
        QTRY_VERIFY_WITH_TIMEOUT(storedMessages(w).size() == 2 && !w.state().isBusy(), 20000);
        QStringList notices;
        connect(&w.state(), &NoraviHomePageState::currentNoticeChanged, this,
                [&] { notices.append(w.state().currentNotice()); });

        w.server().on(
            "/chat",
            stopped ? LoopbackScript::json(200, replyJson(better)).delayedBy(std::chrono::milliseconds(800))
                    : LoopbackScript::json(500, R"({"error":"servidor caído"})"));
        QQuickItem* regenerate = nullptr;
        QTRY_VERIFY((regenerate = shown(w, QStringLiteral("regenerateButton"))));
        w.click(regenerate);
        if (stopped) {
            QTRY_VERIFY(w.state().isSending());
            QTRY_COMPARE(w.server().requestCount(), 2);
            w.pressKey(Qt::Key_Escape);
            QVERIFY(!w.state().isBusy());
            QTest::qWait(1200);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!w.state().isBusy() && w.server().requestCount() == 2, 20000);
        if (!stopped)
            QTRY_COMPARE(w.state().currentNotice(),
                         QStringLiteral("No pude completar el análisis.\n\nservidor caído"));
        QVERIFY(!notices.contains(QStringLiteral("Respuesta regenerada")));
        QCOMPARE(storedMessages(w), (QList<std::pair<QString, bool>>{{question, true}, {answer, false}}));
        w.settle();
        QCOMPARE(testing::onScreen(w.findAll(QStringLiteral("assistantRow"))).size(), 1);
        QCOMPARE(shown(w, QStringLiteral("assistantRow"))->property("text").toString(), answer);
        QVERIFY(!retryButton(w));
        QVERIFY(shown(w, QStringLiteral("regenerateButton")));
    }

    // The conversation is deleted from its row's menu while its reply is regenerated: nothing of it comes
    // back, nothing offers an undo, and the composer sends again.
    void regenerateWhileTheConversationIsDeleted_data() {
        QTest::addColumn<bool>("whileRevealing");
        QTest::newRow("waiting for the server") << false;
        QTest::newRow("revealing the new reply") << true;
    }
    void regenerateWhileTheConversationIsDeleted() {
        QFETCH(bool, whileRevealing);
        ProgramWindow w;
        w.server().on("/chat", LoopbackScript::json(200, replyJson(answer)));
        ask(w, question);
        QTRY_VERIFY_WITH_TIMEOUT(storedMessages(w).size() == 2 && !w.state().isBusy(), 20000);
        QStringList notices;
        connect(&w.state(), &NoraviHomePageState::currentNoticeChanged, this,
                [&] { notices.append(w.state().currentNotice()); });
        QString longReply;
        for (int i = 0; i < 40; ++i)
            longReply += QStringLiteral("La fase %1 duplica el ADN de la célula. ").arg(i);
        if (whileRevealing)
            QCoro::waitFor(w.state().setTypingSpeedTask(24));
        w.server().on("/chat", LoopbackScript::json(200, replyJson(longReply))
                                   .delayedBy(std::chrono::milliseconds(whileRevealing ? 0 : 600)));
        QQuickItem* regenerate = nullptr;
        QTRY_VERIFY((regenerate = shown(w, QStringLiteral("regenerateButton"))));
        w.click(regenerate);
        if (whileRevealing)
            QTRY_VERIFY_WITH_TIMEOUT(w.state().isTyping(), 20000);
        else
            QTRY_VERIFY(w.state().isSending());

        QQuickItem* row = w.find(QStringLiteral("historyRow"));
        w.click(testing::findIn(row, QStringLiteral("historyRowMore")));
        QQuickItem* remove = nullptr;
        QTRY_VERIFY((remove = shown(w, QStringLiteral("historyRowDelete"))));
        w.click(remove);
        QTRY_VERIFY(w.isShown(QStringLiteral("studyDashboard")));
        QTRY_VERIFY_WITH_TIMEOUT(!w.state().isBusy(), 20000);
        QTest::qWait(300);
        QVERIFY(w.storedHistory().is_array() && w.storedHistory().empty());
        QVERIFY(!notices.contains(QStringLiteral("Respuesta regenerada")));
        QVERIFY(w.isShown(QStringLiteral("studyDashboard")));
        ask(w, question);
        QTRY_VERIFY_WITH_TIMEOUT(storedMessages(w).size() == 2, 20000);
    }

    // "Editar pregunta" on the newest question, by the pointer or by Tab, puts its text in the composer
    // and its file as the selection; Escape gives the composer back as it was, and a send replaces the
    // question and its answer, with the same stored copy of the file.
    void editTheLastQuestion() {
        ProgramWindow w;
        w.server().on("/chat", LoopbackScript::json(200, replyJson(answer)));
        attachPdf(w);
        ask(w, question);
        QTRY_VERIFY_WITH_TIMEOUT(storedMessages(w).size() == 2 && !w.state().isBusy(), 20000);
        const QStringList copies = QDir(w.state().attachmentsFolder()).entryList(QDir::Files);
        const nlohmann::json asked = w.storedHistory()[0]["messages"][0];
        w.focusComposer();
        w.typeText(QStringLiteral("borrador"));

        QQuickItem* edit = nullptr;
        QTRY_VERIFY((edit = shown(w, QStringLiteral("editQuestionButton"))));
        QCOMPARE(testing::accessibleNameOf(edit), QStringLiteral("Editar pregunta"));
        QCOMPARE(edit->property("glyph").toString(), QStringLiteral("edit"));
        QCOMPARE(edit->opacity(), 0.0);
        hover(w, w.find(QStringLiteral("userBubbleRow")));
        QTRY_COMPARE(edit->opacity(), 1.0);
        w.click(edit);
        QTRY_COMPARE(composerText(w), question);
        QVERIFY(w.isShown(QStringLiteral("attachmentPreviewCard")));
        QCOMPARE(w.state().selectedAttachmentPath(), QString::fromStdString(asked["attachmentPath"]));
        QVERIFY(w.isShown(QStringLiteral("questionEditBar")));

        w.pressKey(Qt::Key_Escape);
        QTRY_COMPARE(composerText(w), QStringLiteral("borrador"));
        QVERIFY(!w.isShown(QStringLiteral("questionEditBar")));
        QTRY_VERIFY(!w.isShown(QStringLiteral("attachmentPreviewCard")));

        // By the keyboard: Tab on from the composer, around to the question's button.
        w.focusComposer();
        for (int i = 0; i < 40 && w.window()->activeFocusItem() != edit; ++i)
            w.pressKey(Qt::Key_Tab);
        QCOMPARE(w.window()->activeFocusItem(), edit);
        QTRY_COMPARE(edit->opacity(), 1.0);
        w.pressKey(Qt::Key_Space);
        QTRY_COMPARE(composerText(w), question);
        QVERIFY(w.isShown(QStringLiteral("attachmentPreviewCard")));

        const QString edited = QStringLiteral("¿Qué diferencia la mitosis de la meiosis?");
        w.server().on("/chat", LoopbackScript::json(200, replyJson(better)));
        w.focusComposer();
        w.pressKey(Qt::Key_A, Qt::ControlModifier);
        w.typeText(edited);
        w.pressKey(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!w.state().isBusy() && storedMessages(w).value(0).first == edited, 20000);
        QCOMPARE(storedMessages(w), (QList<std::pair<QString, bool>>{{edited, true}, {better, false}}));
        const nlohmann::json sent = w.storedHistory()[0]["messages"][0];
        QCOMPARE(QString::fromStdString(sent["attachmentPath"].dump()),
                 QString::fromStdString(asked["attachmentPath"].dump()));
        QCOMPARE(QDir(w.state().attachmentsFolder()).entryList(QDir::Files), copies);
        QVERIFY(w.server().requests()[1].body.contains(edited.toUtf8()));
        QVERIFY(!w.isShown(QStringLiteral("questionEditBar")));
        QCOMPARE(composerText(w), QString());
    }

    // While a question is answered or its reply revealed, the newest messages offer neither regenerate
    // nor edit, and an undo still on screen waits.
    void theNewActionsWaitWhileBusy_data() {
        QTest::addColumn<bool>("whileRevealing");
        QTest::newRow("waiting for the server") << false;
        QTest::newRow("revealing the reply") << true;
    }
    void theNewActionsWaitWhileBusy() {
        QFETCH(bool, whileRevealing);
        ProgramWindow w;
        w.state().setNoticeDuration(std::chrono::seconds(60));
        w.server().on("/chat", LoopbackScript::json(200, replyJson(answer)));
        ask(w, question);
        QTRY_VERIFY_WITH_TIMEOUT(storedMessages(w).size() == 2 && !w.state().isBusy(), 20000);
        w.server().on("/chat", LoopbackScript::json(200, replyJson(better)));
        QQuickItem* regenerate = nullptr;
        QTRY_VERIFY((regenerate = shown(w, QStringLiteral("regenerateButton"))));
        w.click(regenerate);
        QTRY_COMPARE(w.state().currentNotice(), QStringLiteral("Respuesta regenerada"));

        QString longReply;
        for (int i = 0; i < 60; ++i)
            longReply += QStringLiteral("La fase %1 duplica el ADN de la célula. ").arg(i);
        if (whileRevealing)
            QCoro::waitFor(w.state().setTypingSpeedTask(24));
        w.server().on("/chat", LoopbackScript::json(200, replyJson(longReply))
                                   .delayedBy(std::chrono::milliseconds(whileRevealing ? 0 : 5000)));
        ask(w, QStringLiteral("¿Y la meiosis?"));
        if (whileRevealing)
            QTRY_VERIFY_WITH_TIMEOUT(w.state().isTyping(), 20000);
        else
            QTRY_VERIFY(w.state().isSending());
        w.settle();
        QVERIFY(!shown(w, QStringLiteral("regenerateButton")));
        QVERIFY(!shown(w, QStringLiteral("editQuestionButton")));
        QQuickItem* undo = shown(w, QStringLiteral("noticeActionButton"));
        QVERIFY(undo);
        QVERIFY(!undo->isEnabled());
        w.click(undo);
        w.settle();
        QCOMPARE(storedMessages(w).value(1).first, better);
        QCOMPARE(w.state().currentNotice(), QStringLiteral("Respuesta regenerada"));
        w.pressKey(Qt::Key_Escape);
        QTRY_VERIFY(!w.state().isBusy());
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
