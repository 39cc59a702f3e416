/*
 * Checks the sidebar by clicking in a window and comparing what the rows show with what the state
 * holder reports. Tests fill the history through the state, wait until the list has built its
 * rows, then act on a row found by its conversation id. Checks with QTRY_ wait for the view to
 * catch up, while plain ones demand that the state has already changed when the click returns. The
 * cases cover the width limit, the header, the highlight, deleting, clearing, the busy state and
 * long titles.
 */
#include "support/window/ProgramWindow.h"

#include <QColor>
#include <QSignalSpy>

using namespace noravi;
using namespace noravi::testing;

namespace {

// Reads the rows anew on every call. Pointers from an earlier call should not be kept across a
// change to the history, since the list may rebuild its rows.
QList<QQuickItem*> historyRows(ProgramWindow& harness) {
    return onScreen(harness.findAll(QStringLiteral("historyRow")));
}

// Null when no shown row carries the id, which is also how a test confirms that a deleted row is
// gone.
QQuickItem* rowFor(ProgramWindow& harness, const QString& id) {
    const QList<QQuickItem*> rows = historyRows(harness);
    for (QQuickItem* row : rows)
        if (row->property("conversationId").toString() == id)
            return row;
    return nullptr;
}

QStringList shownTitles(ProgramWindow& harness) {
    QStringList titles;
    QList<QQuickItem*> rows = historyRows(harness);
    // The item tree need not follow the visual order, so the rows are sorted by their y, top to
    // bottom. This gives the order a user reads.
    std::sort(rows.begin(), rows.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
    for (QQuickItem* row : rows)
        titles.append(textOf(findIn(row, QStringLiteral("historyRowTitle"))));
    return titles;
}

// Three conversations, most recent first: "c", "b", "a".
void addThree(NoraviHomePageState& state) {
    // Each call prepends, so the last one added, "c", ends up first.
    addConversation(state, QStringLiteral("a"), QStringLiteral("Anatomía del corazón"));
    addConversation(state, QStringLiteral("b"), QStringLiteral("Ciclo de Krebs"));
    addConversation(state, QStringLiteral("c"), QStringLiteral("Meiosis y mitosis"));
}

// Opens the row's menu and picks its delete entry. The function has to return void, because the
// QTRY_VERIFY and QCOMPARE macros leave it with a plain return on failure.
void chooseDelete(ProgramWindow& harness, QQuickItem* row) {
    click(findIn(row, QStringLiteral("historyRowMore")));
    QQuickItem* item = nullptr;
    // The entry appears some time after the click, so the search is repeated. value(0) yields null
    // on an empty list, which keeps the wait going instead of indexing out of range.
    QTRY_VERIFY((item = onScreen(harness.findAll(QStringLiteral("historyRowDelete"))).value(0)));
    QCOMPARE(textOf(item), QStringLiteral("Eliminar"));
    click(item);
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the table for the test of
// the same name, which then runs once per row and reads its values with QFETCH.
class SidebarTest : public QObject {
    Q_OBJECT

private slots:
    void shownFrom880Wide_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("shown");
        // The two rows sit on either side of the limit: 879 hides the sidebar and 880, the first
        // wide enough width, shows it.
        QTest::newRow("879") << 879 << false;
        QTest::newRow("880") << 880 << true;
    }
    void shownFrom880Wide() {
        QFETCH(int, width);
        QFETCH(bool, shown);
        ProgramWindow harness({.size = {width, 700}});
        QVERIFY(harness.window());
        QTRY_COMPARE(harness.isShown(QStringLiteral("sidebar")), shown);
        // With the sidebar hidden there is no geometry to measure.
        if (!shown)
            return;
        QQuickItem* sidebar = harness.find(QStringLiteral("sidebar"));
        QCOMPARE(sidebar->width(), 255.0);
        QCOMPARE(sidebar->mapToScene(QPointF(0, 0)), QPointF(0, 0));
        // The sidebar and the bottom bar share the window's height of 700 with no gap or overlap.
        QCOMPARE(sidebar->height() + harness.find(QStringLiteral("bottomBar"))->height(), 700.0);
        QQuickItem* border = harness.find(QStringLiteral("sidebarBorder"));
        QCOMPARE(border->width(), 1.0);
        // The border lies inside the 255, at x 254 with a width of 1, so it does not widen the
        // sidebar.
        QCOMPARE(border->x() + border->width(), 255.0);
        QCOMPARE(textOf(harness.find(QStringLiteral("sidebarTagline"))),
                 QStringLiteral("INTELIGENCIA MÉDICA EDUCATIVA"));
        QQuickItem* button = harness.find(QStringLiteral("newConversationButton"));
        QCOMPARE(button->height(), 46.0);
        // 255 less the 1 of the border and 32 of spacing leaves a button 222 wide.
        QCOMPARE(button->width(), 255.0 - 1 - 32);
        QCOMPARE(textOf(button), QStringLiteral("Nueva conversación"));
    }

    void historyHeaderFollowsTheCount_data() {
        QTest::addColumn<int>("count");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("three") << 3;
    }
    void historyHeaderFollowsTheCount() {
        QFETCH(int, count);
        ProgramWindow harness;
        QVERIFY(harness.window());
        NoraviHomePageState& state = harness.state();
        QStringList expected;
        for (int i = 0; i < count; ++i) {
            const QString title = QStringLiteral("Tema %1").arg(i + 1);
            addConversation(state, QString::number(i + 1), title);
            // Mirrors the prepending in addConversation. With a count of 3 the expected titles
            // read "Tema 3", "Tema 2", "Tema 1".
            expected.prepend(title);
        }
        // Waiting for the count first lets the plain checks that follow run against an updated
        // header.
        QTRY_COMPARE(textOf(harness.find(QStringLiteral("historyCount"))), QString::number(count));
        QCOMPARE(harness.find(QStringLiteral("clearHistoryButton"))->isEnabled(), count > 0);
        // The empty text and the list exclude each other: a count of 0 shows the text and hides
        // the list, a count of 1 or 3 does the reverse.
        QCOMPARE(harness.isShown(QStringLiteral("historyEmptyText")), count == 0);
        QCOMPARE(textOf(harness.find(QStringLiteral("historyEmptyText"))),
                 QStringLiteral("Todavía no hay conversaciones."));
        QCOMPARE(harness.isShown(QStringLiteral("historyList")), count > 0);
        QTRY_COMPARE(shownTitles(harness), expected);
    }

    void highlightFollowsTheOpenConversation() {
        ProgramWindow harness;
        QVERIFY(harness.window());
        NoraviHomePageState& state = harness.state();
        addThree(state);
        QTRY_COMPARE(historyRows(harness).size(), 3);
        // Collects the ids of the rows marked open instead of testing a single row, so a highlight
        // left behind on a second row would fail the comparison as well.
        auto highlighted = [&] {
            QStringList ids;
            for (QQuickItem* row : historyRows(harness))
                if (row->property("isOpen").toBool())
                    ids.append(row->property("conversationId").toString());
            return ids;
        };
        // Adding conversations opens none of them, so no row may be highlighted yet.
        QCOMPARE(highlighted(), QStringList());

        click(rowFor(harness, QStringLiteral("b")));
        // Compared without waiting: the click has to open the conversation before it returns.
        QCOMPARE(state.currentConversationIdText(), QStringLiteral("b"));
        QCOMPARE(highlighted(), QStringList{QStringLiteral("b")});
        QTRY_VERIFY(harness.find(QStringLiteral("conversationView")));
        // The open row: tinted, accent icon, semi-bold title; the others plain.
        for (const QString& id : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
            QQuickItem* row = rowFor(harness, id);
            const bool open = id == QLatin1String("b");
            const QColor background =
                findIn(row, QStringLiteral("historyRowBackground"))->property("color").value<QColor>();
            // Both sides are booleans, so one line checks that "b" has a tint and that "a" and "c"
            // are fully transparent.
            QCOMPARE(background.alpha() > 0, open);
            QCOMPARE(findIn(row, QStringLiteral("historyRowIcon"))->property("color").value<QColor>() ==
                         QColor(0xFF0D745F),
                     open);
            const QFont font =
                findIn(row, QStringLiteral("historyRowTitle"))->property("font").value<QFont>();
            QCOMPARE(font.weight(), open ? QFont::DemiBold : QFont::Normal);
        }

        // Moves directly from one open conversation to another, which must take the highlight off
        // "b" and put it on "c".
        click(rowFor(harness, QStringLiteral("c")));
        QCOMPARE(highlighted(), QStringList{QStringLiteral("c")});
        // Starting afresh leaves no current conversation, so the highlight goes and the dashboard
        // replaces the conversation.
        click(harness.find(QStringLiteral("newConversationButton")));
        QVERIFY(!state.hasCurrentConversation());
        QCOMPARE(highlighted(), QStringList());
        QTRY_VERIFY(harness.find(QStringLiteral("studyDashboard")));
        // The list keeps its order: opening never moves a conversation.
        QCOMPARE(shownTitles(harness),
                 (QStringList{QStringLiteral("Meiosis y mitosis"), QStringLiteral("Ciclo de Krebs"),
                              QStringLiteral("Anatomía del corazón")}));
    }

    // "Eliminar" deletes at once, with no question asked; deleting the open one brings the dashboard back.
    void deleteFromTheRowMenu_data() {
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<QString>("openAfter");
        // "b" is open in both rows. Deleting it leaves no current id, hence the empty string;
        // deleting "a" must leave "b" open.
        QTest::newRow("the open conversation") << QStringLiteral("b") << QString();
        QTest::newRow("another conversation") << QStringLiteral("a") << QStringLiteral("b");
    }
    void deleteFromTheRowMenu() {
        QFETCH(QString, deleted);
        QFETCH(QString, openAfter);
        ProgramWindow harness;
        QVERIFY(harness.window());
        NoraviHomePageState& state = harness.state();
        addThree(state);
        state.openConversation(QStringLiteral("b"));
        // A half-written message must survive the deletion, whichever conversation is deleted.
        state.composerController()->setText(QStringLiteral("a medio escribir"));
        QTRY_COMPARE(historyRows(harness).size(), 3);
        // Counts every change of the clear-history confirmation. Zero signals at the end show that
        // deleting a row never went through it.
        QSignalSpy asked(state.clearHistoryConfirmation(), &ConfirmationRequest::pendingChanged);

        QQuickItem* more = findIn(rowFor(harness, deleted), QStringLiteral("historyRowMore"));
        QCOMPARE(more->property("toolTip").toString(), QString());
        chooseDelete(harness, rowFor(harness, deleted));
        // The row count is waited for, after which the missing row and the model's count can be
        // checked at once.
        QTRY_COMPARE(historyRows(harness).size(), 2);
        QVERIFY(!rowFor(harness, deleted));
        QCOMPARE(state.conversations()->count(), 2);
        QCOMPARE(asked.count(), 0);
        QCOMPARE(state.currentConversationIdText(), openAfter);
        QCOMPARE(state.composerController()->text(), QStringLiteral("a medio escribir"));
        // find returns a pointer, so it is turned into a bool to compare with openAfter.isEmpty().
        // The dashboard must be present exactly when the open conversation was the one deleted.
        QTRY_COMPARE(bool(harness.find(QStringLiteral("studyDashboard"))), openAfter.isEmpty());
        QTRY_COMPARE(textOf(harness.find(QStringLiteral("historyCount"))), QStringLiteral("2"));
    }

    // Clearing goes through the confirmation; only a yes empties the history.
    void clearAsksFirst_data() {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }
    void clearAsksFirst() {
        QFETCH(bool, confirmed);
        ProgramWindow harness;
        QVERIFY(harness.window());
        NoraviHomePageState& state = harness.state();
        addThree(state);
        state.openConversation(QStringLiteral("c"));
        QTRY_COMPARE(historyRows(harness).size(), 3);
        ConfirmationRequest* request = state.clearHistoryConfirmation();
        // Answer in place of the window's dialog.
        QObject answerer;
        QObject::connect(request, &ConfirmationRequest::pendingChanged, &answerer, [] {});

        QQuickItem* clear = harness.find(QStringLiteral("clearHistoryButton"));
        // The button becomes enabled once the history has entries, and a click before that would
        // raise no request.
        QTRY_VERIFY(clear->isEnabled());
        click(clear);
        QTRY_VERIFY(request->isPending());
        // Nothing may be removed while the question is still open.
        QCOMPARE(state.conversations()->count(), 3);
        request->answer(confirmed);
        if (confirmed) {
            QTRY_COMPARE(state.conversations()->count(), 0);
            QTRY_VERIFY(harness.isShown(QStringLiteral("historyEmptyText")));
            QCOMPARE(textOf(harness.find(QStringLiteral("historyCount"))), QStringLiteral("0"));
            // An emptied history disables the button again, matching the state for a count of 0.
            QVERIFY(!clear->isEnabled());
            QTRY_VERIFY(harness.find(QStringLiteral("studyDashboard")));
        } else {
            // Lets pending events run first, so that a clearing queued by the answer would show up
            // in the checks below.
            QTest::qWait(0);
            QCOMPARE(state.conversations()->count(), 3);
            QCOMPARE(historyRows(harness).size(), 3);
            // A refusal keeps the open conversation as well as the three entries.
            QCOMPARE(state.currentConversationIdText(), QStringLiteral("c"));
        }
    }

    // While a message waits for its reply, opening and starting afresh are refused; deleting is not.
    void busyRefusesOpeningButNotDeleting() {
        ProgramWindow harness;
        QVERIFY(harness.window());
        NoraviHomePageState& state = harness.state();
        addThree(state);
        state.openConversation(QStringLiteral("c"));
        harness.sendUnanswered(QStringLiteral("¿Qué es la glucólisis?"));
        QTRY_COMPARE(historyRows(harness).size(), 3);

        // The clicks go to controls that would normally change the current conversation. Since "c"
        // was open before the message was sent, an unchanged id means they were refused.
        click(rowFor(harness, QStringLiteral("a")));
        QCOMPARE(state.currentConversationIdText(), QStringLiteral("c"));
        click(harness.find(QStringLiteral("newConversationButton")));
        QCOMPARE(state.currentConversationIdText(), QStringLiteral("c"));
        QVERIFY(rowFor(harness, QStringLiteral("c"))->property("isOpen").toBool());

        // Removes "a", not the conversation that waits for its reply, so the sending must still be
        // under way afterwards.
        chooseDelete(harness, rowFor(harness, QStringLiteral("a")));
        QTRY_COMPARE(historyRows(harness).size(), 2);
        QVERIFY(state.isSending());
    }

    void longTitleStaysOnOneLine() {
        ProgramWindow harness;
        QVERIFY(harness.window());
        const QString title = QStringLiteral("Fisiopatología de la insuficiencia cardíaca congestiva con "
                                             "fracción de eyección reducida y sus tratamientos");
        addConversation(harness.state(), QStringLiteral("1"), title);
        QTRY_COMPARE(historyRows(harness).size(), 1);
        QQuickItem* row = historyRows(harness).first();
        QQuickItem* text = findIn(row, QStringLiteral("historyRowTitle"));
        // The item keeps the whole title as its text; only the drawing is shortened, which the
        // truncated property reports.
        QCOMPARE(textOf(text), title);
        QTRY_VERIFY(text->property("truncated").toBool());
        QCOMPARE(text->property("lineCount").toInt(), 1);
        QQuickItem* more = findIn(row, QStringLiteral("historyRowMore"));
        QVERIFY(isOnScreen(more));
        // The button's right edge in the row's own coordinates, so that it can be compared with
        // the row's width.
        const QPointF moreRight = more->mapToItem(row, QPointF(more->width(), 0));
        QVERIFY(moreRight.x() <= row->width());
        // The title has to end at or before the left edge of the button, so a long title can
        // neither cover it nor push it out of the row.
        QVERIFY(text->mapToItem(row, QPointF(text->width(), 0)).x() <=
                more->mapToItem(row, QPointF(0, 0)).x());
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// here, after the class.
QTEST_MAIN(SidebarTest)
#include "SidebarTest.moc"
