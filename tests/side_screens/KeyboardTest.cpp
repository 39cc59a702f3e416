/*
 * Presses keys in a real program window and checks the outcome twice over: in the window's items,
 * looked up by object name, and in the state holder (open conversation, sending flag, composer
 * text). The tests that need a conversation go through openWithReply(), which can also leave a
 * question unanswered so that the program stays busy. Effects that arrive on a later frame are
 * polled with the QTRY macros. Where nothing is expected to appear there is nothing to poll for,
 * so settle() has to come between the key and the check.
 */
#include "support/LoopbackHttpServer.h"
#include "support/window/ProgramWindow.h"

#include <QGuiApplication>

using namespace noravi;
using namespace noravi::testing;

namespace {

QObject* findObject(ProgramWindow& w, const QString& name) {
    // Searches the whole object tree under the window and returns a plain QObject, because Qt's
    // popups and dialogs are not items. The result is null when nothing has that name.
    return w.window()->findChild<QObject*>(name);
}

bool isOpen(ProgramWindow& w, const QString& name) {
    QObject* found = findObject(w, name);
    // A dialog that does not exist counts as closed, the same as a hidden one, so a misspelt name
    // would also pass a "not open" check.
    return found && found->property("visible").toBool();
}

// A conversation with a reply, open in the window; while `busy` its next question waits for an answer
// that never comes.
void openWithReply(ProgramWindow& w, bool busy) {
    // The second field tells the sides apart: true for the student's question, false for the
    // reply.
    w.openConversation({ChatMessage{QStringLiteral("¿Qué es el pH?"), true, {}, {}, {}},
                        ChatMessage{QStringLiteral("El **pH** es $-\\log[H^+]$."), false, {}, {}, {}}});
    if (!busy)
        return;
    // The script has to be in place before Return sends the question, or the request could be
    // answered and the busy state would end.
    w.server().on("/chat", LoopbackScript::neverAnswer());
    w.focusComposer();
    w.typeText(QStringLiteral("¿Y el pOH?"));
    w.pressKey(Qt::Key_Return);
    // Returns only once sending has begun, so the caller's shortcut meets a program that is
    // already busy.
    QTRY_VERIFY(w.state().isSending());
}

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    // Each shortcut does what its button does, and is refused while busy exactly where the button's
    // operation is; Escape closes what the shortcut opened.
    void shortcutsFollowTheBusyRule_data() {
        // QTest's << wants exactly the declared column type, hence the int() casts on the keys
        // here and the conversion back to Qt's enums in the test.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QString>("opens");
        QTest::addColumn<bool>("leavesConversation");
        const int ctrl = Qt::ControlModifier;
        // An empty "opens" means there is no dialog to wait for. Ctrl+N is the only shortcut here
        // with a different outcome when busy: idle it leaves the conversation, busy it stays.
        QTest::newRow("Ctrl+N idle") << int(Qt::Key_N) << ctrl << false << QString() << true;
        QTest::newRow("Ctrl+N busy: refused") << int(Qt::Key_N) << ctrl << true << QString() << false;
        QTest::newRow("Ctrl+, idle") << int(Qt::Key_Comma) << ctrl << false << "settingsDialog" << false;
        QTest::newRow("Ctrl+, busy") << int(Qt::Key_Comma) << ctrl << true << "settingsDialog" << false;
        QTest::newRow("Ctrl+E idle") << int(Qt::Key_E) << ctrl << false << "exportFileDialog" << false;
        QTest::newRow("Ctrl+E busy") << int(Qt::Key_E) << ctrl << true << "exportFileDialog" << false;
    }
    void shortcutsFollowTheBusyRule() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, busy);
        QFETCH(QString, opens);
        QFETCH(bool, leavesConversation);
        ProgramWindow w;
        openWithReply(w, busy);
        // Taken before the key press, as this is the identifier that must still be current when
        // the shortcut does not leave the conversation.
        const QString open = w.state().currentConversationIdText();
        w.settle();
        w.pressKey(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        if (!opens.isEmpty()) {
            QTRY_VERIFY(isOpen(w, opens));
            w.pressKey(Qt::Key_Escape);
            QTRY_VERIFY(!isOpen(w, opens));
        }
        w.settle();
        // Leaving means an empty identifier: "Ctrl+N idle" expects QString(), while "Ctrl+N busy"
        // expects the value saved in `open`.
        QCOMPARE(w.state().currentConversationIdText(), leavesConversation ? QString() : open);
        // The shortcut must neither cancel the waiting question nor start a new one.
        QCOMPARE(w.state().isSending(), busy);
    }

    // Ctrl+E has nothing to export before a conversation is open.
    void exportNeedsAnOpenConversation() {
        ProgramWindow w;
        w.settle();
        w.pressKey(Qt::Key_E, Qt::ControlModifier);
        w.settle();
        QVERIFY(!isOpen(w, QStringLiteral("exportFileDialog")));
    }

    // Escape closes the sidebar's menu.
    void escapeClosesTheMenu() {
        ProgramWindow w;
        addConversation(w.state(), QStringLiteral("a"), QStringLiteral("Ciclo de Krebs"));
        QQuickItem* row = nullptr;
        // The assignment sits inside the macro so that each poll looks again; value(0) gives null
        // while the list is still empty.
        QTRY_VERIFY((row = onScreen(w.findAll(QStringLiteral("historyRow"))).value(0)));
        click(findIn(row, QStringLiteral("historyRowMore")));
        // The menu's export entry stands for the menu itself: one on screen when it is open, none
        // after Escape.
        QTRY_COMPARE(onScreen(w.findAll(QStringLiteral("historyRowExport"))).size(), 1);
        w.pressKey(Qt::Key_Escape);
        QTRY_COMPARE(onScreen(w.findAll(QStringLiteral("historyRowExport"))).size(), 0);
    }

    // Tab walks the sidebar, then the conversation (a reply's copy button shows while it has the focus),
    // then the composer, and on around.
    void tabGoesThroughSidebarContentAndComposer() {
        ProgramWindow w;
        openWithReply(w, false);
        // The history list builds its row on a later frame; on a loaded machine Tab can come first.
        QTRY_VERIFY(!onScreen(w.findAll(QStringLiteral("historyRow"))).isEmpty());
        w.find(QStringLiteral("newConversationButton"))->forceActiveFocus(Qt::TabFocusReason);
        QStringList visited;
        // The limit of 30 ends the walk if focus never returns to the starting button; the check
        // of the last name then fails.
        for (int i = 0; i < 30; ++i) {
            w.pressKey(Qt::Key_Tab);
            QQuickItem* focused = w.window()->activeFocusItem();
            QVERIFY(focused);
            visited.append(focused->objectName());
            if (focused->objectName() == u"copyReplyButton")
                QTRY_COMPARE(focused->opacity(), 1.0);
            if (focused->objectName() == u"newConversationButton")
                break;
        }
        // Position of the first visit, or -1 if the item never had the focus.
        const auto at = [&](const char* name) { return visited.indexOf(QString::fromLatin1(name)); };
        // Has to be checked first: a missing row would give -1 and pass the "less than" checks
        // against it. The later names need no such check, since a missing one gives -1 on the
        // right-hand side and fails.
        QVERIFY2(at("historyRow") >= 0, qPrintable(visited.join(u' ')));
        QVERIFY2(at("historyRow") < at("settingsEntry"), qPrintable(visited.join(u' ')));
        QVERIFY2(at("historyRow") < at("copyReplyButton"), qPrintable(visited.join(u' ')));
        QVERIFY2(at("copyReplyButton") < at("composerField"), qPrintable(visited.join(u' ')));
        QVERIFY2(at("composerField") < at("sendButton"), qPrintable(visited.join(u' ')));
        QCOMPARE(visited.last(), QStringLiteral("newConversationButton"));
        // Tab moved the focus out of the composer without typing anything into it.
        QCOMPARE(w.state().composerController()->text(), QString());
    }

    // The settings dialog's information card lists the shortcuts, in Spanish.
    void infoCardListsTheShortcuts() {
        ProgramWindow w;
        w.settle();
        w.pressKey(Qt::Key_Comma, Qt::ControlModifier);
        QTRY_VERIFY(isOpen(w, QStringLiteral("settingsDialog")));
        QTRY_VERIFY(w.find(QStringLiteral("aboutShortcutsTitle")));
        QStringList listed;
        for (QQuickItem* row : w.findAll(QStringLiteral("aboutShortcut")))
            listed.append(textOf(findIn(row, QStringLiteral("aboutRowValue"))) + u'=' +
                          textOf(findIn(row, QStringLiteral("aboutRowLabel"))));
        // Compares order and number as well as text; each element is built as keys, "=",
        // description.
        QCOMPARE(listed, QStringList({
                             QStringLiteral("Ctrl+N=Nueva conversación"),
                             QStringLiteral("Ctrl+F / Ctrl+K=Buscar en las conversaciones"),
                             QStringLiteral("Ctrl+,=Configuración"),
                             QStringLiteral("Ctrl+Mayús+C=Copiar la última respuesta"),
                             QStringLiteral("Ctrl+E=Exportar la conversación abierta"),
                             QStringLiteral("Esc=Cerrar el diálogo, el menú o la búsqueda"),
                         }));
        for (QQuickItem* row : w.findAll(QStringLiteral("aboutShortcut")))
            QVERIFY(!accessibleNameOf(findIn(row, QStringLiteral("aboutRowValue"))).isEmpty());
    }
};

// The moc file is included here because a Q_OBJECT class defined in a .cpp file needs its
// meta-object code in the same translation unit.
QTEST_MAIN(KeyboardTest)
#include "KeyboardTest.moc"
