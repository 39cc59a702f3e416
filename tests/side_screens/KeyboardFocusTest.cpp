// The keyboard as a student meets it on a desktop: keys and clicks go through the X server to the
// window the window manager made active, and what they did is read back from the screen.

#include "support/LoopbackHttpServer.h"
#include "support/desktop/DesktopInput.h"
#include "support/window/ProgramWindow.h"

#include <QAccessible>
#include <QCoroTask>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

using namespace noravi;
using namespace noravi::testing;
using namespace std::chrono_literals;

namespace {

// Reads the value as assistive technology gets it. A missing item or interface yields an empty
// string, so a polled check for some text simply goes on waiting.
QString accessibleValue(QQuickItem* item) {
    QAccessibleInterface* face = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return face ? face->text(QAccessible::Value) : QString();
}

// Looks through the window's QObject children, so it also finds dialogs that are not visual items.
// One that does not exist yet counts as closed.
bool isOpen(ProgramWindow& w, const QString& name) {
    QObject* found = w.window()->findChild<QObject*>(name);
    return found && found->property("visible").toBool();
}

QByteArray replyJson(const QString& reply) {
    return QJsonDocument(QJsonObject{{QStringLiteral("reply"), reply}}).toJson(QJsonDocument::Compact);
}

// Gives two messages per exchange, question first, numbered from 1: exchanges(12) makes 24
// messages, ending with "Respuesta 12:". The tests find replies by these opening words.
QList<ChatMessage> exchanges(int count) {
    QList<ChatMessage> messages;
    for (int i = 1; i <= count; ++i) {
        messages.append(
            ChatMessage{QStringLiteral("Pregunta %1 sobre el ciclo de Krebs").arg(i), true, {}, {}, {}});
        messages.append(
            ChatMessage{QStringLiteral("Respuesta %1: el ciclo oxida el acetil-CoA en la matriz "
                                       "mitocondrial y entrega NADH y FADH2 a la cadena respiratoria.")
                            .arg(i),
                        false,
                        {},
                        {},
                        {}});
    }
    return messages;
}

// Where the student sees an item: its top edge in the window.
qreal screenTop(QQuickItem* item) {
    return item->mapToScene(QPointF(0, 0)).y();
}

// Only lines on screen are considered, so null also means that the line is scrolled out of sight,
// which the scrolling tests rely on. In a long conversation the prefix needs its colon: "Respuesta
// 1" would also fit 10, 11 and 12.
QQuickItem* replyLine(ProgramWindow& w, const QString& startsWith) {
    for (QQuickItem* line : onScreen(w.findAll(QStringLiteral("replyLine"))))
        if (accessibleNameOf(line).startsWith(startsWith))
            return line;
    return nullptr;
}

QImage grabRegion(ProgramWindow& w, QQuickItem* item) {
    waitForFrame(w.window());
    // Three pixels are added on each side so that a ring drawn just outside the item is in the
    // picture: an item of 100 by 40 is grabbed as 106 by 46.
    const QRectF rect =
        item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).adjusted(-3, -3, 3, 3);
    return w.window()->grabWindow().copy(rect.toAlignedRect());
}

int changedPixels(const QImage& before, const QImage& after) {
    int changed = 0;
    // Only the area common to both images is compared, which keeps the reads in range when the
    // sizes differ. An empty image gives 0.
    const int height = std::min(before.height(), after.height());
    const int width = std::min(before.width(), after.width());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            changed += before.pixel(x, y) != after.pixel(x, y);
    return changed;
}

} // namespace

// Each test opens its own ProgramWindow and aims a DesktopInput at it. Since input takes the way
// through the X server, its effect is not there when the call returns: expected changes are
// polled, and checks that nothing happened come after settle().
class KeyboardFocusTest : public QObject {
    Q_OBJECT

private slots:
    // After a send the student goes on typing the next question, while the answer is awaited, while it
    // is revealed and after it: nothing typed is lost.
    void typingAfterASendStaysInTheComposer_data() {
        QTest::addColumn<bool>("withButton");
        QTest::addColumn<bool>("answered");
        QTest::newRow("Enter, while waiting") << false << false;
        QTest::newRow("send button, while waiting") << true << false;
        QTest::newRow("Enter, after the reply") << false << true;
    }
    void typingAfterASendStaysInTheComposer() {
        QFETCH(bool, withButton);
        QFETCH(bool, answered);
        ProgramWindow w;
        // Blocks until the task is finished, so the setting is in place before any reply comes.
        QCoro::waitFor(w.state().setTypingSpeedTask(0));
        w.openConversation(exchanges(1));
        // The server's script is set before anything is sent. The silent one keeps the window
        // waiting for as long as the test needs.
        if (answered)
            w.server().on("/chat", LoopbackScript::json(200, replyJson(QStringLiteral("Es la glucólisis."))));
        else
            w.server().on("/chat", LoopbackScript::neverAnswer());
        DesktopInput input(w.window());
        QQuickItem* field = w.find(QStringLiteral("composerField"));
        input.click(field);
        input.type(QStringLiteral("Que es la glucolisis"));
        // All the characters must have arrived before the send, or only part of the question would
        // go out.
        QTRY_COMPARE(accessibleValue(field), QStringLiteral("Que es la glucolisis"));
        if (withButton)
            input.click(w.find(QStringLiteral("sendButton")));
        else
            input.key(QStringLiteral("Return"));
        // Holds the test until the window has reached the stage its row names, so that the next
        // question is typed during the wait or after the reply.
        if (answered)
            QTRY_VERIFY(replyLine(w, QStringLiteral("Es la glucólisis")));
        else
            QTRY_VERIFY(w.isShown(QStringLiteral("typingDots")));
        // The field has to be empty first, so that the last check sees only what is typed from
        // here on.
        QTRY_COMPARE(accessibleValue(field), QString());
        // Typed with no click before it: the text lands in the composer only if the focus is there
        // after the send, even when the send button was clicked.
        input.type(QStringLiteral("y la gluconeogenesis"));
        QTRY_COMPARE(accessibleValue(field), QStringLiteral("y la gluconeogenesis"));
    }

    // A drag that selects words of a reply leaves every shortcut of the window working.
    void shortcutsWorkAfterSelectingInAReply_data() {
        // Chords are written with X key names, hence "comma" here and "Prior" and "Next" for Page
        // Up and Page Down in the scrolling test.
        QTest::addColumn<QString>("chord");
        QTest::newRow("Ctrl+N") << "ctrl+n";
        QTest::newRow("Ctrl+,") << "ctrl+comma";
        QTest::newRow("Ctrl+E") << "ctrl+e";
        QTest::newRow("Ctrl+F") << "ctrl+f";
        QTest::newRow("Ctrl+Shift+C") << "ctrl+shift+c";
    }
    void shortcutsWorkAfterSelectingInAReply() {
        QFETCH(QString, chord);
        ProgramWindow w;
        w.openConversation(exchanges(1));
        DesktopInput input(w.window());
        QQuickItem* line = nullptr;
        QTRY_VERIFY((line = replyLine(w, QStringLiteral("Respuesta 1"))));
        const QPointF from = line->mapToScene(QPointF(4, line->height() / 2));
        input.drag(from, from + QPointF(std::min(200.0, line->width() - 8), 0));
        input.key(chord);
        if (chord == u"ctrl+n") {
            QTRY_VERIFY(w.isShown(QStringLiteral("studyDashboard")));
        } else if (chord == u"ctrl+comma") {
            QTRY_VERIFY(isOpen(w, QStringLiteral("settingsDialog")));
        } else if (chord == u"ctrl+e") {
            QTRY_VERIFY(isOpen(w, QStringLiteral("exportFileDialog")));
        } else if (chord == u"ctrl+f") {
            // Focus is proved by use: the word appears in the search field only if the shortcut
            // took the keyboard there.
            input.type(QStringLiteral("Krebs"));
            QTRY_COMPARE(accessibleValue(w.find(QStringLiteral("searchField"))), QStringLiteral("Krebs"));
        } else {
            QTRY_COMPARE(textOf(w.find(QStringLiteral("noticeText"))), QStringLiteral("Respuesta copiada"));
        }
    }

    // With the focus outside any text field, wherever it is, the paging keys, Home and End and the arrows
    // scroll the conversation; in a field being written in they stay the field's.
    void keysScrollTheConversation_data() {
        QTest::addColumn<bool>("fromTop");
        QTest::addColumn<QString>("chord");
        QTest::addColumn<QString>("focusOn");
        // The sign tells which way the content goes on screen: 1 means down, towards earlier
        // messages, -1 means up, and 0 means it must stay where it is.
        QTest::addColumn<int>("contentMoves");
        QTest::newRow("Page Up") << false << "Prior"
                                 << "conversationView" << 1;
        QTest::newRow("Up") << false << "Up"
                            << "conversationView" << 1;
        QTest::newRow("Home") << false << "Home"
                              << "conversationView" << 1;
        QTest::newRow("Page Down") << true << "Next"
                                   << "conversationView" << -1;
        QTest::newRow("Down") << true << "Down"
                              << "conversationView" << -1;
        QTest::newRow("End") << true << "End"
                             << "conversationView" << -1;
        QTest::newRow("Page Up on a history row") << false << "Prior"
                                                  << "historyRow" << 1;
        QTest::newRow("Home on a history row") << false << "Home"
                                               << "historyRow" << 1;
        QTest::newRow("Page Up in the composer") << false << "Prior"
                                                 << "composerField" << 0;
        QTest::newRow("Up in the search field") << false << "Up"
                                                << "searchField" << 0;
    }
    void keysScrollTheConversation() {
        QFETCH(bool, fromTop);
        QFETCH(QString, chord);
        QFETCH(QString, focusOn);
        QFETCH(int, contentMoves);
        ProgramWindow w;
        w.openConversation(exchanges(12));
        DesktopInput input(w.window());
        QQuickItem* view = w.find(QStringLiteral("conversationView"));
        // The rows that scroll down need room below them, so the view is first taken to the top
        // and the first reply awaited.
        if (fromTop) {
            input.clickAt(view->mapToScene(QPointF(10, view->height() / 2)));
            input.key(QStringLiteral("Home"));
            QTRY_VERIFY(replyLine(w, QStringLiteral("Respuesta 1:")));
        }
        if (focusOn == u"conversationView") {
            // A point 10 pixels from the left edge of the view, at half its height, takes the
            // focus out of the text fields.
            input.clickAt(view->mapToScene(QPointF(10, view->height() / 2)));
        } else if (focusOn == u"historyRow") {
            // Reached with Tab because a click would activate the row. The limit of 20 ends the
            // loop if the row is never reached, and the comparison after it then fails.
            for (int i = 0; i < 20 && w.window()->activeFocusItem()->objectName() != focusOn; ++i)
                input.key(QStringLiteral("Tab"));
            QCOMPARE(w.window()->activeFocusItem()->objectName(), focusOn);
        } else {
            input.click(w.find(focusOn));
        }
        // The reply at the end where the test starts serves as the mark, so it is on screen before
        // the key is pressed.
        QQuickItem* mark =
            replyLine(w, fromTop ? QStringLiteral("Respuesta 1:") : QStringLiteral("Respuesta 12:"));
        QVERIFY(mark);
        const qreal before = screenTop(mark);
        input.key(chord);
        // The case where nothing may move is compared only once, so the window must have come to
        // rest first.
        w.settle();
        // A mark that has left the screen has moved far enough. Otherwise it must shift by more
        // than 10 pixels: from 500, a downward move needs a top above 510.
        if (contentMoves > 0)
            QTRY_VERIFY(!isOnScreen(mark) || screenTop(mark) > before + 10);
        else if (contentMoves < 0)
            QTRY_VERIFY(!isOnScreen(mark) || screenTop(mark) < before - 10);
        else
            QCOMPARE(screenTop(mark), before);
        // Home and End have to reach the very end of the conversation, beyond merely moving the
        // mark.
        if (chord == u"Home")
            QTRY_VERIFY(replyLine(w, QStringLiteral("Respuesta 1:")));
        if (chord == u"End")
            QTRY_VERIFY(replyLine(w, QStringLiteral("Respuesta 12:")));
    }

    // Enter does on a focused card or button what Space and a click do.
    void enterActivatesTheFocusedControl_data() {
        // When false, a conversation is added to the history without being opened, which leaves
        // the dashboard with its subject cards on screen and still gives a history row to reach.
        QTest::addColumn<bool>("conversationOpen");
        QTest::addColumn<QString>("target");
        QTest::newRow("subject card") << false << "subjectCard";
        QTest::newRow("new conversation") << true << "newConversationButton";
        QTest::newRow("settings entry") << false << "settingsEntry";
        QTest::newRow("history row") << false << "historyRow";
    }
    void enterActivatesTheFocusedControl() {
        QFETCH(bool, conversationOpen);
        QFETCH(QString, target);
        ProgramWindow w;
        if (conversationOpen)
            w.openConversation(exchanges(1));
        else
            addConversation(w.state(), QStringLiteral("k"), QStringLiteral("Ciclo de Krebs"));
        QTRY_VERIFY(!onScreen(w.findAll(QStringLiteral("historyRow"))).isEmpty());
        DesktopInput input(w.window());
        for (int i = 0; i < 40; ++i) {
            // Looked at before Tab is pressed, so a target that already has the focus counts. The
            // item may be null while nothing is focused.
            QQuickItem* focused = w.window()->activeFocusItem();
            if (focused && focused->objectName() == target)
                break;
            input.key(QStringLiteral("Tab"));
        }
        QCOMPARE(w.window()->activeFocusItem()->objectName(), target);
        input.key(QStringLiteral("Return"));
        // Each control is judged by its own effect. A subject card, for one, must leave text in
        // the composer.
        if (target == u"subjectCard")
            QTRY_VERIFY(!accessibleValue(w.find(QStringLiteral("composerField"))).isEmpty());
        else if (target == u"newConversationButton")
            QTRY_VERIFY(w.isShown(QStringLiteral("studyDashboard")));
        else if (target == u"settingsEntry")
            QTRY_VERIFY(isOpen(w, QStringLiteral("settingsDialog")));
        else
            QTRY_VERIFY(w.isShown(QStringLiteral("conversationView")));
    }

    // Tab reaches every row of the history once, its menu button not apart, and the row's menu opens
    // from the row itself; the order should be the one on screen, however the rows came to be.
    void tabFollowsTheHistoryOnScreen() {
        ProgramWindow w;
        const QStringList titles{QStringLiteral("Ciclo de Krebs"), QStringLiteral("Glucólisis"),
                                 QStringLiteral("Beta-oxidación"), QStringLiteral("Urea")};
        for (int i = 0; i < titles.size(); ++i) {
            addConversation(w.state(), QString::number(i + 1), titles[i]);
            // Each row is awaited before the next conversation is added, so the rows are created
            // oldest first while the newest is shown on top.
            QTRY_COMPARE(onScreen(w.findAll(QStringLiteral("historyRow"))).size(), i + 1);
            w.settle();
        }
        DesktopInput input(w.window());
        QStringList visited;
        for (int i = 0; i < 30 && visited.size() < titles.size(); ++i) {
            input.key(QStringLiteral("Tab"));
            QQuickItem* focused = w.window()->activeFocusItem();
            QVERIFY(focused);
            // The menu button must not be a stop of its own. On failure the message lists the rows
            // visited so far.
            QVERIFY2(focused->objectName() != u"historyRowMore", qPrintable(visited.join(u',')));
            if (focused->objectName() == u"historyRow")
                visited.append(accessibleNameOf(focused));
        }
        QStringList onScreenOrder = titles;
        // The last one added is at the top, so "Urea" is expected first and "Ciclo de Krebs" last.
        std::reverse(onScreenOrder.begin(), onScreenOrder.end());
        // Compared as sets first, to tell a skipped or repeated row from a wrong order: four
        // visits with one repeated leave only three names.
        QCOMPARE(QSet<QString>(visited.begin(), visited.end()), QSet<QString>(titles.begin(), titles.end()));
        QCOMPARE(visited, onScreenOrder);
        // The focus is still on the last row visited, so the key must open that row's menu and no
        // other.
        input.key(QStringLiteral("Menu"));
        QTRY_COMPARE(onScreen(w.findAll(QStringLiteral("historyRowExport"))).size(), 1);
    }

    // Every stop that Tab reaches shows a ring the student can see.
    void everyFocusStopShowsItsRing_data() {
        QTest::addColumn<bool>("conversationOpen");
        QTest::newRow("dashboard") << false;
        QTest::newRow("conversation") << true;
    }
    void everyFocusStopShowsItsRing() {
        QFETCH(bool, conversationOpen);
        ProgramWindow w;
        if (conversationOpen)
            w.openConversation(exchanges(1));
        else
            addConversation(w.state(), QStringLiteral("k"), QStringLiteral("Ciclo de Krebs"));
        QTRY_VERIFY(!onScreen(w.findAll(QStringLiteral("historyRow"))).isEmpty());
        DesktopInput input(w.window());
        // Out of sight of the pointer, so that no hover tint comes and goes with the grabs.
        input.clickAt(QPointF(w.window()->width() - 2, 2));
        input.key(QStringLiteral("Tab"));
        // The stop where the round begins. The loop ends when Tab comes back to it, or after 60
        // presses.
        QQuickItem* first = w.window()->activeFocusItem();
        QVERIFY(first);
        QStringList missing;
        QQuickItem* focused = first;
        for (int i = 0; i < 60; ++i) {
            // The next stop is predicted so that it can be grabbed while it does not have the
            // focus yet.
            QQuickItem* next = focused->nextItemInFocusChain(true);
            const QImage before = next ? grabRegion(w, next) : QImage();
            input.key(QStringLiteral("Tab"));
            focused = w.window()->activeFocusItem();
            QVERIFY(focused);
            if (focused == first)
                break;
            // If Tab went elsewhere, the earlier grab shows another item and there is nothing to
            // compare it with.
            if (focused != next)
                continue;
            const QImage after = grabRegion(w, focused);
            // Half the item's perimeter. An item of 200 by 40 needs 240 changed pixels, while a
            // ring one pixel wide all round it changes about 480.
            const int needed = int(focused->width() + focused->height());
            if (changedPixels(before, after) < needed)
                missing.append(focused->objectName() + u'/' + accessibleNameOf(focused));
        }
        // Failures are collected during the round, so one run names every stop found without a
        // visible ring.
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u", ")));
    }

    // Below the width where the sidebar shows, the shortcuts of its controls do nothing: nothing is
    // typed into an unseen search, nothing starts from an unseen button.
    void narrowWindowShortcutsNeedTheirControl_data() {
        QTest::addColumn<QString>("chord");
        QTest::newRow("Ctrl+F") << "ctrl+f";
        QTest::newRow("Ctrl+K") << "ctrl+k";
        QTest::newRow("Ctrl+N") << "ctrl+n";
        QTest::newRow("Ctrl+,") << "ctrl+comma";
        QTest::newRow("Ctrl+E") << "ctrl+e";
    }
    void narrowWindowShortcutsNeedTheirControl() {
        QFETCH(QString, chord);
        ProgramWindow w;
        w.openConversation(exchanges(1));
        w.resize(860, 760);
        DesktopInput input(w.window());
        // The chord is sent only when the sidebar is gone, otherwise its controls would still be
        // there to answer.
        QTRY_VERIFY(!w.isShown(QStringLiteral("sidebar")));
        input.key(chord);
        input.type(QStringLiteral("Krebs"));
        w.settle();
        // Still seeing the conversation shows that Ctrl+N did not start a new one.
        QVERIFY(w.isShown(QStringLiteral("conversationView")));
        QVERIFY(!isOpen(w, QStringLiteral("settingsDialog")));
        QVERIFY(!isOpen(w, QStringLiteral("exportFileDialog")));
        // Widened again to bring the search field back, so that it can be seen that "Krebs" did
        // not end up in it while it was hidden.
        w.resize(1280, 800);
        QTRY_VERIFY(w.isShown(QStringLiteral("sidebar")));
        w.settle();
        QCOMPARE(accessibleValue(w.find(QStringLiteral("searchField"))), QString());
        QVERIFY(!w.isShown(QStringLiteral("searchHitList")));
    }
};

QTEST_MAIN(KeyboardFocusTest)
#include "KeyboardFocusTest.moc"
