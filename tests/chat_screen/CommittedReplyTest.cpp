// The row of a reply that has just been revealed: the message's row takes over what the reveal laid out
// (the same items, so nothing is laid out again) and shows exactly the committed message.

#include "support/window/ProgramWindow.h"

#include <QClipboard>
#include <QCoroTask>
#include <QGuiApplication>
#include <QPointer>
#include <QtTest>

using namespace noravi;
using noravi::testing::ProgramWindow;

namespace {

ChatMessage userMessage(const QString& text) {
    return ChatMessage{text, true, {}, {}, {}};
}

const QString longReply = [] {
    QString text = QStringLiteral("## Ciclo celular\n");
    for (int i = 1; i <= 12; ++i)
        text += QStringLiteral("La fase %1 duplica el ADN de $2n$ a $4n$ en **cada** célula.\n\n").arg(i);
    return text + QStringLiteral("$$\\frac{4n}{2} = 2n$$\n- Profase\n1. Metafase\n");
}();

// The reveal's row, or the committed row of the last message, and what it shows.
struct Shown {
    QPointer<QQuickItem> assistantRow;
    QList<QPointer<QQuickItem>> blocks;
    QStringList blockTexts;
};

Shown shownIn(QQuickItem* row) {
    Shown shown;
    shown.assistantRow = row->property("shown").value<QQuickItem*>();
    for (QQuickItem* block : testing::findAllIn(row, QStringLiteral("replyBlock"))) {
        shown.blocks.append(block);
        shown.blockTexts.append(block->property("kind").toString() + QLatin1Char(':') +
                                block->property("text").toString());
    }
    return shown;
}

// The row of the conversation's last message, as the list built it.
QQuickItem* lastMessageRow(const ProgramWindow& w) {
    QQuickItem* content =
        w.find(QStringLiteral("conversationView"))->property("contentItem").value<QQuickItem*>();
    QQuickItem* last = nullptr;
    for (QQuickItem* row : content->childItems())
        if (row->objectName() == QLatin1String("assistantMessageRow") && row->isVisible() &&
            (!last || row->y() > last->y()))
            last = row;
    return last;
}

} // namespace

class CommittedReplyTest : public QObject {
    Q_OBJECT

private slots:
    void theCommittedRowIsTheLastRevealStep() {
        ProgramWindow w;
        w.openConversation({userMessage(QStringLiteral("¿Qué es el ciclo celular?"))});
        QCoro::waitFor(w.state().setTypingSpeedTask(0));

        // What the reveal showed at its last step, the whole reply, just before the commit.
        Shown lastStep;
        QObject::connect(&w.state(), &NoraviHomePageState::typingTextChanged, &w.state(), [&] {
            if (w.state().typingText() != longReply)
                return;
            if (QQuickItem* reveal = w.find(QStringLiteral("revealRow")))
                lastStep = shownIn(reveal);
        });
        QCoro::waitFor(w.state().typeAssistantResponse(w.state().currentConversation(), longReply));
        w.settle();

        QVERIFY(!w.find(QStringLiteral("revealRow")));
        QQuickItem* row = lastMessageRow(w);
        QVERIFY(row);
        QCOMPARE(row->property("text").toString(), longReply);
        const Shown committed = shownIn(row);
        QVERIFY(lastStep.assistantRow);
        QCOMPARE(committed.assistantRow, lastStep.assistantRow);
        QCOMPARE(committed.blocks, lastStep.blocks);
        QCOMPARE(committed.blockTexts, lastStep.blockTexts);
        QVERIFY(committed.blockTexts.size() > 20);
        QVERIFY(!committed.assistantRow->property("showCursor").toBool());
        QVERIFY(!w.find(QStringLiteral("replyCursor"))->isVisible());
        QCOMPARE(w.findAll(QStringLiteral("assistantRow")).size(), 1);
        // Taken over whole: it follows the row's width and the text size.
        QCOMPARE(committed.assistantRow->width(), row->width());
        // And it offers what a stored reply offers: its copy button, under the reply's end (brought into
        // view with End, from a click into the conversation), puts the stored text on the clipboard.
        QQuickItem* copy = testing::findIn(committed.assistantRow, QStringLiteral("copyReplyButton"));
        QVERIFY(copy && copy->isVisible());
        w.click(w.find(QStringLiteral("conversationView")));
        w.pressKey(Qt::Key_End);
        w.settle();
        QGuiApplication::clipboard()->clear();
        w.click(copy);
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), longReply);
        const qreal height = row->height();
        QCoro::waitFor(w.state().setTextScaleTask(1.5));
        QTRY_VERIFY(row->height() > height);
    }

    // The row that took over the reveal is parked and reused for other messages when the student scrolls
    // away: it lets the reveal go, and every row on screen shows its own message, up and back down.
    void aRowThatTookOverTheRevealShowsOtherMessagesWhenReused() {
        ProgramWindow w;
        QList<ChatMessage> messages;
        for (int i = 0; i < 40; ++i) {
            messages.append(userMessage(QStringLiteral("Pregunta %1").arg(i)));
            ChatMessage reply;
            reply.text = QStringLiteral("## Respuesta %1\n- punto uno\n- punto dos").arg(i);
            messages.append(reply);
        }
        messages.append(userMessage(QStringLiteral("¿Y el ciclo celular?")));
        w.openConversation(messages);
        QCoro::waitFor(w.state().setTypingSpeedTask(0));
        QCoro::waitFor(w.state().typeAssistantResponse(w.state().currentConversation(), longReply));
        w.settle();
        const QList<ChatMessage> stored = w.state().messages();
        QCOMPARE(stored.constLast().text, longReply);

        QQuickItem* view = w.find(QStringLiteral("conversationView"));
        auto* content = view->property("contentItem").value<QQuickItem*>();
        auto checkRows = [&] {
            const qreal top = view->property("contentY").toReal();
            for (QQuickItem* row : content->childItems()) {
                if (!row->isVisible() || row->objectName() != u"assistantMessageRow" ||
                    row->y() + row->height() <= top || row->y() >= top + view->height())
                    continue;
                const QString text = stored.at(row->property("index").toInt()).text;
                QCOMPARE(row->property("text").toString(), text);
                const auto shown =
                    testing::onScreen(testing::findAllIn(row, QStringLiteral("formattedContent")));
                QCOMPARE(shown.size(), 1);
                QCOMPARE(shown[0]->property("text").toString(), text);
            }
        };
        for (int direction : {-1, 1}) {
            for (int step = 0; step < 200; ++step) {
                const char* edge = direction < 0 ? "atYBeginning" : "atYEnd";
                if (view->property(edge).toBool())
                    break;
                view->setProperty("followingEnd", false);
                view->setProperty("contentY",
                                  view->property("contentY").toReal() + direction * view->height());
                w.settle();
                checkRows();
                if (QTest::currentTestFailed())
                    return;
            }
        }
        QVERIFY(view->property("atYEnd").toBool());
    }

    void aSecondReplyLeavesTheFirstRowAlone() {
        ProgramWindow w;
        w.openConversation({userMessage(QStringLiteral("¿Qué es la mitosis?"))});
        QCoro::waitFor(w.state().setTypingSpeedTask(0));
        const QString first = QStringLiteral("Es la división de una célula en **dos**.");
        const QString second = QStringLiteral("La meiosis da $4$ células haploides.");
        QCoro::waitFor(w.state().typeAssistantResponse(w.state().currentConversation(), first));
        w.settle();
        QPointer<QQuickItem> firstRow = lastMessageRow(w);
        QVERIFY(firstRow);
        QCoro::waitFor(w.state().typeAssistantResponse(w.state().currentConversation(), second));
        w.settle();

        QTRY_COMPARE(w.findAll(QStringLiteral("assistantRow")).size(), 2);
        QVERIFY(firstRow);
        QCOMPARE(firstRow->property("text").toString(), first);
        QCOMPARE(shownIn(firstRow).blockTexts, QStringList{QStringLiteral("paragraph:") + first});
        QQuickItem* secondRow = lastMessageRow(w);
        QCOMPARE(secondRow->property("text").toString(), second);
        QCOMPARE(shownIn(secondRow).blockTexts, QStringList{QStringLiteral("paragraph:") + second});
    }
};

QTEST_MAIN(CommittedReplyTest)
#include "CommittedReplyTest.moc"
