// A student reads earlier messages while a long reply is being revealed: scrolled up with the wheel or the
// scrollbar, the view stays where they put it; brought back to the end with the wheel, it follows the
// reply again until it is committed.

#include "support/window/ProgramWindow.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace noravi;
using noravi::testing::ProgramWindow;

namespace {

QByteArray replyJson(const QString& reply) {
    return QJsonDocument(QJsonObject{{QStringLiteral("reply"), reply}}).toJson(QJsonDocument::Compact);
}

// A reply of many short paragraphs: it grows by a line every few steps of its reveal.
QString longReply() {
    QString reply;
    for (int i = 1; i <= 45; ++i)
        reply += QStringLiteral("Párrafo %1: la célula se divide y reparte su material.\n\n").arg(i);
    return reply;
}

QList<ChatMessage> earlierMessages() {
    QList<ChatMessage> messages;
    for (int i = 0; i < 12; ++i) {
        ChatMessage question;
        question.text = QStringLiteral("Pregunta anterior %1").arg(i);
        question.isUser = true;
        messages.append(question);
        ChatMessage answer;
        answer.text = QStringLiteral("Respuesta anterior %1, con un poco de texto para ocupar lugar.").arg(i);
        messages.append(answer);
    }
    return messages;
}

// A finished row wholly inside the view, as the student sees it: the one nearest the view's top.
QQuickItem* rowInSight(const ProgramWindow& w) {
    QQuickItem* view = w.find(QStringLiteral("conversationView"));
    QQuickItem* best = nullptr;
    qreal bestTop = 0;
    QList<QQuickItem*> rows =
        w.findAll(QStringLiteral("userMessageRow")) + w.findAll(QStringLiteral("assistantMessageRow"));
    for (QQuickItem* row : rows) {
        if (!row->isVisible() || row->height() <= 0)
            continue;
        const qreal top = row->mapToItem(view, QPointF(0, 0)).y();
        if (top < 0 || top + row->height() > view->height())
            continue;
        if (!best || top < bestTop) {
            best = row;
            bestTop = top;
        }
    }
    return best;
}

qreal sceneTop(QQuickItem* item) {
    return item->mapToScene(QPointF(0, 0)).y();
}

// How far below the view's bottom edge the bottom of the item lies; negative when above it.
qreal belowView(const ProgramWindow& w, QQuickItem* item) {
    QQuickItem* view = w.find(QStringLiteral("conversationView"));
    return item->mapToItem(view, QPointF(0, item->height())).y() - view->height();
}

} // namespace

class ReadingDuringRevealTest : public QObject {
    Q_OBJECT

private:
    // Waits until the reveal has shown this many more characters: several of its scheduled scrolls.
    static bool revealGrows(const ProgramWindow& w, qsizetype by) {
        const qsizetype from = w.state().typingText().size();
        return QTest::qWaitFor([&] { return w.state().typingText().size() >= from + by; }, 20'000);
    }

    // The row in sight has not moved while the reply went on growing.
    static void staysPut(const ProgramWindow& w) {
        w.settle();
        QQuickItem* row = rowInSight(w);
        QVERIFY(row);
        const QString text = row->property("text").toString();
        const qreal top = sceneTop(row);
        QVERIFY2(revealGrows(w, 120), "the reveal did not go on");
        w.settle();
        QCOMPARE(row->property("text").toString(), text);
        // Within the half pixel a view snaps to when it comes to rest.
        QVERIFY2(std::abs(sceneTop(row) - top) <= 0.5,
                 qPrintable(QStringLiteral("%1 %2").arg(sceneTop(row)).arg(top)));
        QVERIFY(belowView(w, w.find(QStringLiteral("revealRow"))) > 100);
    }

private slots:
    void theViewStaysWhereTheStudentPutsItAndFollowsOnceBack() {
        ProgramWindow w;
        w.resize(1000, 700);
        QCoro::waitFor(w.state().setTypingSpeedTask(40));
        w.server().on("/chat", LoopbackScript::json(200, replyJson(longReply())));
        w.openConversation(earlierMessages());
        QTRY_VERIFY(w.state().chatScroll()->hasView());
        w.focusComposer();
        w.typeText(QStringLiteral("Explicame la mitosis"));
        w.pressKey(Qt::Key_Return);
        QTRY_VERIFY(w.state().isTyping());
        QQuickItem* reveal = nullptr;
        QTRY_VERIFY((reveal = w.find(QStringLiteral("revealRow"))));
        QVERIFY(revealGrows(w, 40));

        QQuickItem* view = w.find(QStringLiteral("conversationView"));
        const QPointF middle = view->mapToScene(QPointF(view->width() / 2, view->height() / 2));
        QQuickItem* bar = w.find(QStringLiteral("conversationScrollBar"));
        QVERIFY(bar);

        // The wheel, turned up to read an earlier answer.
        testing::turnWheel(w.window(), middle, 4);
        QTRY_VERIFY(!view->property("moving").toBool());
        QVERIFY(bar->property("position").toReal() + bar->property("size").toReal() < 0.99);
        staysPut(w);
        if (QTest::currentTestFailed())
            return;

        // The scrollbar's handle, dragged further up.
        w.settle();
        const qreal handleMiddle =
            (bar->property("position").toReal() + bar->property("size").toReal() / 2) * bar->height();
        const QPointF grab = bar->mapToScene(QPointF(bar->width() / 2, handleMiddle));
        testing::dragMouse(w.window(), grab, grab - QPointF(0, 80));
        QTRY_VERIFY(!bar->property("pressed").toBool());
        staysPut(w);
        if (QTest::currentTestFailed())
            return;

        // Back to the end with the wheel: the reply is followed again as it grows.
        for (int turns = 0; belowView(w, reveal) > -27 && turns < 40; ++turns) {
            testing::turnWheel(w.window(), middle, -3);
            QTRY_VERIFY(!view->property("moving").toBool());
        }
        QVERIFY2(revealGrows(w, 120), "the reveal did not go on");
        QTRY_VERIFY(std::abs(belowView(w, reveal) + 28) < 2);
        QVERIFY2(revealGrows(w, 120), "the reveal did not go on");
        QTRY_VERIFY(std::abs(belowView(w, reveal) + 28) < 2);

        // The rest at once; the committed reply is still in sight at the end.
        QCoro::waitFor(w.state().setTypingSpeedTask(0));
        QTRY_VERIFY_WITH_TIMEOUT(!w.state().isTyping(), 60'000);
        QQuickItem* last = nullptr;
        QTRY_VERIFY((last = [&]() -> QQuickItem* {
            for (QQuickItem* row : w.findAll(QStringLiteral("assistantMessageRow")))
                if (row->isVisible() && row->property("text").toString() == longReply())
                    return row;
            return nullptr;
        }()));
        QTRY_VERIFY(std::abs(belowView(w, last) + 28) < 2);
        QVERIFY(bar->property("position").toReal() + bar->property("size").toReal() > 0.999);
    }
};

QTEST_MAIN(ReadingDuringRevealTest)
#include "ReadingDuringRevealTest.moc"
