/*
 * Drives the conversation search through a real program window, from the keys typed in the field
 * to the rows, marks and captions the student gets. A test fills the window's state with
 * conversations, types through typeSearch, then reads the hit rows back by object name and
 * property. Some tests go on to click a hit and follow it into the conversation view, where
 * messageRow and topInView tell whether the right message came into sight. Hits, scrolling and
 * marks arrive after the event that caused them, so they are polled with the QTRY macros, while
 * state that changes at once is compared directly.
 */
#include "support/window/ProgramWindow.h"

#include <QAccessible>
#include <QSignalSpy>

using namespace noravi;
using namespace noravi::testing;

namespace {

// The sender follows from the position: even indexes are the student's, odd ones the assistant's.
// With three texts, 0 and 2 are questions and 1 is a reply, so the place of a text in the list
// decides which kind of row shows it.
ConversationPtr addWithMessages(NoraviHomePageState& state, const QString& id, const QString& title,
                                const QStringList& texts) {
    auto c = std::make_shared<Conversation>();
    c->id = id;
    c->title = title;
    c->createdAt = Timestamp::now();
    // Copied rather than read from the clock again, so that the two stamps are equal.
    c->updatedAt = c->createdAt;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        ChatMessage m;
        m.text = texts[i];
        m.isUser = i % 2 == 0;
        c->messages.append(m);
    }
    // Done last, so that the list receives the conversation with its messages already in it.
    // Messages appended after this point would need a notifyChanged call to be noticed, as
    // SearchIndexFollowerTest does.
    state.conversations()->prepend(c);
    return c;
}

// A small history whose words differ in accents and case from what a student types.
void addStudyHistory(NoraviHomePageState& state) {
    // "equilibrio" stands in a message here and in the title of the acido conversation below,
    // which gives the search for that word its two hits.
    addWithMessages(state, QStringLiteral("nernst"), QStringLiteral("Ecuación de Nernst"),
                    {QStringLiteral("¿Cómo se calcula el potencial de equilibrio?"),
                     QStringLiteral("Con $E = \\frac{RT}{zF} \\ln \\frac{[K]_o}{[K]_i}$ para cada ion.")});
    // "núcleo" and "eucariota" meet only in the reply, and "organelas" occurs nowhere else in this
    // history. The two-word row and the single mark in hitInAReplyIsMarkedInItsLines depend on
    // that.
    addWithMessages(state, QStringLiteral("celula"), QStringLiteral("Biología"),
                    {QStringLiteral("Explicame la célula eucariota"),
                     QStringLiteral("La **célula** eucariota tiene núcleo y organelas.")});
    addWithMessages(
        state, QStringLiteral("acido"), QStringLiteral("Equilibrio ácido-base"),
        {QStringLiteral("¿Qué valor de pH tiene la sangre arterial?"), QStringLiteral("Entre 7,35 y 7,45.")});
}

// Sorted by height so that first() is the topmost row, whatever order the item search gives. y()
// is relative to the parent, so the order holds for rows under the same one.
QList<QQuickItem*> hitRows(const ProgramWindow& harness) {
    QList<QQuickItem*> rows = onScreen(harness.findAll(QStringLiteral("searchHitRow")));
    std::sort(rows.begin(), rows.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
    return rows;
}

// Sorted: conversations made in the same microsecond have no order between them.
QStringList hitIds(const ProgramWindow& harness) {
    QStringList ids;
    for (QQuickItem* row : hitRows(harness))
        ids.append(row->property("conversationId").toString());
    // Expected lists have to be written in this order too, which is why "acido" comes before
    // "nernst" in the test data.
    ids.sort();
    return ids;
}

// Emphasised words are items of their own inside the row. Trimming the space at their ends lets a
// caller join them with single spaces and look for a phrase.
QStringList emphasisedWords(QQuickItem* row) {
    QStringList words;
    for (QQuickItem* word : findAllIn(row, QStringLiteral("searchHitWord")))
        words.append(textOf(word).trimmed());
    return words;
}

// The row of message `index` in the conversation view, once built.
QQuickItem* messageRow(const ProgramWindow& harness, int index) {
    // Questions and replies are rows with different object names, so both kinds are gathered
    // before the index is compared.
    QList<QQuickItem*> rows = harness.findAll(QStringLiteral("userMessageRow"));
    rows += harness.findAll(QStringLiteral("assistantMessageRow"));
    for (QQuickItem* row : rows)
        if (row->property("index").toInt() == index && row->parentItem())
            return row;
    // Null is a normal answer while the view has not built the row yet, so callers poll or check
    // for it.
    return nullptr;
}

// Whether the item's top lies inside the conversation view's visible area.
bool topInView(const ProgramWindow& harness, QQuickItem* item) {
    QQuickItem* view = harness.find(QStringLiteral("conversationView"));
    if (!view || !item)
        return false;
    // Mapped into the view's own coordinates, so the result changes with scrolling. In a view 600
    // high, tops of 0 and 599 count as visible, -1 and 600 do not.
    const qreal top = item->mapToItem(view, QPointF(0, 0)).y();
    return top >= 0 && top < view->height();
}

// The wait between the shortcut and the text matters: characters sent before the field has the
// focus would go to whichever item still holds it.
void typeSearch(ProgramWindow& harness, const QString& text) {
    harness.pressKey(Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(harness.find(QStringLiteral("searchField"))->hasActiveFocus());
    harness.typeText(text);
}

} // namespace

// Qt Test runs the private slots one after another. A slot ending in _data fills the table for its
// namesake, which then runs once for each row with a ProgramWindow of its own.
class SearchWindowTest : public QObject {
    Q_OBJECT

private slots:
    void fieldLooksLikeTheSidebar() {
        ProgramWindow harness;
        QVERIFY(harness.window());
        QQuickItem* field = harness.find(QStringLiteral("searchField"));
        QVERIFY(isOnScreen(field));
        QCOMPARE(accessibleNameOf(field), QStringLiteral("Buscar en las conversaciones"));
        QCOMPARE(field->property("placeholderText").toString(),
                 QStringLiteral("Buscar en las conversaciones"));
        QQuickItem* button = harness.find(QStringLiteral("newConversationButton"));
        QCOMPARE(field->width(), button->width());
        // Compared in scene coordinates, because x() is relative to the parent and the two items
        // need not share one.
        QCOMPARE(field->mapToScene({0, 0}).x(), button->mapToScene({0, 0}).x());
        QVERIFY(field->mapToScene({0, 0}).y() > button->mapToScene({0, button->height()}).y());
        QCOMPARE(harness.find(QStringLiteral("searchFieldBackground"))->property("radius").toReal(), 11.0);
    }

    // Typed into the real field: a conversation matches when its title or one message holds every word,
    // whatever the accents and case.
    void typingFiltersTheList_data() {
        // "ids" must be sorted, as hitIds returns them. "emphasised" is looked for in the topmost
        // row without regard to case, but its accents do count: typing "celula" has to emphasise
        // "célula".
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("emphasised");
        QTest::newRow("title without accent") << "nernst" << QStringList{"nernst"} << "Nernst";
        QTest::newRow("accent left out") << "celula" << QStringList{"celula"} << "célula";
        QTest::newRow("accent typed, capitals") << "CÉLULA" << QStringList{"celula"} << "célula";
        QTest::newRow("lower case pH") << "ph" << QStringList{"acido"} << "pH";
        QTest::newRow("TeX source") << "\\frac{RT}" << QStringList{"nernst"} << "\\frac{RT}";
        QTest::newRow("two words in one message")
            << "nucleo eucariota" << QStringList{"celula"} << "eucariota";
        // Each word has a hit by itself, but in different conversations, so together they find
        // nothing and the test takes its empty branch.
        QTest::newRow("two words across conversations") << "nernst celula" << QStringList{} << "";
        QTest::newRow("equilibrio: title and message")
            << "equilibrio" << QStringList{"acido", "nernst"} << "equilibrio";
    }
    void typingFiltersTheList() {
        QFETCH(QString, typed);
        QFETCH(QStringList, ids);
        QFETCH(QString, emphasised);
        ProgramWindow harness;
        QVERIFY(harness.window());
        addStudyHistory(harness.state());
        QTRY_COMPARE(onScreen(harness.findAll(QStringLiteral("historyRow"))).size(), 3);

        typeSearch(harness, typed);
        QCOMPARE(harness.state().searchText(), typed);
        // The text is held at once, the hits come from a query that ends later. Waiting until the
        // results belong to the whole text keeps the checks below from reading the hits of a
        // prefix such as "ner".
        QTRY_COMPARE(harness.state().searchResultsQuery(), typed);
        QTRY_COMPARE(hitIds(harness), ids);
        QVERIFY(!harness.isShown(QStringLiteral("historyList")));
        QCOMPARE(textOf(harness.find(QStringLiteral("historyCaption"))), QStringLiteral("RESULTADOS"));
        // The count is of conversations rather than matching messages: "celula" is in both
        // messages of its conversation and still gives one row.
        QCOMPARE(textOf(harness.find(QStringLiteral("historyCount"))), QString::number(ids.size()));
        // With no hits there is no first row to inspect, so this case checks the message and ends
        // here.
        if (ids.isEmpty()) {
            QTRY_VERIFY(harness.isShown(QStringLiteral("searchEmptyText")));
            QCOMPARE(textOf(harness.find(QStringLiteral("searchEmptyText"))),
                     QStringLiteral("Sin resultados para «%1»").arg(typed));
            return;
        }
        QVERIFY(!harness.isShown(QStringLiteral("searchEmptyText")));
        QQuickItem* first = hitRows(harness).first();
        QVERIFY(emphasisedWords(first).join(u' ').contains(emphasised, Qt::CaseInsensitive));
        const QString title = textOf(findIn(first, QStringLiteral("searchHitTitle")));
        QVERIFY(accessibleNameOf(first).startsWith(title + QStringLiteral(". ")));
        // The 2 is the length of the ". " after the title, so a longer name proves that a snippet
        // follows. For "Biología" the name must exceed 8 + 2 = 10 characters.
        QVERIFY(accessibleNameOf(first).size() > title.size() + 2);
    }

    // A hit in a reply is quoted as the student reads the reply: no heading, bold or code markers, formulas
    // as their TeX without dollars. Read as a screen reader announces the hit row.
    void snippetReadsAsTheReplyShows_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("snippet");
        // The line break after the heading must come out as one space, as must those around the
        // display formula further down.
        QTest::newRow("heading and bold") << "## Potencial de membrana\nDepende del **potasio** extracelular."
                                          << "potasio"
                                          << "Potencial de membrana Depende del potasio extracelular.";
        QTest::newRow("code") << "Se mide con `pHmetro` calibrado."
                              << "phmetro"
                              << "Se mide con pHmetro calibrado.";
        QTest::newRow("inline formula") << "La ley es $V = I R$ en el conductor."
                                        << "conductor"
                                        << "La ley es V = I R en el conductor.";
        QTest::newRow("display formula") << "Vale:\n$$\\frac{RT}{zF}$$\nsiempre."
                                         << "siempre"
                                         << "Vale: \\frac{RT}{zF} siempre.";
        QTest::newRow("list items") << "- **Sodio**: 140\n1. Potasio: 4"
                                    << "sodio"
                                    << "• Sodio: 140 1. Potasio: 4";
    }
    void snippetReadsAsTheReplyShows() {
        QFETCH(QString, reply);
        QFETCH(QString, typed);
        QFETCH(QString, snippet);
        ProgramWindow harness;
        QVERIFY(harness.window());
        // The reply is the second text, index 1, and so the assistant's. Neither the title nor
        // "Contame" holds a typed word, so the hit can only come from the reply.
        addWithMessages(harness.state(), QStringLiteral("repaso"), QStringLiteral("Repaso"),
                        {QStringLiteral("Contame"), reply});
        QTRY_COMPARE(onScreen(harness.findAll(QStringLiteral("historyRow"))).size(), 1);

        typeSearch(harness, typed);
        QList<QQuickItem*> rows;
        // The assignment runs again at each poll, so rows ends up holding the list that passed the
        // check.
        QTRY_COMPARE((rows = hitRows(harness)).size(), 1);
        QAccessibleInterface* row = QAccessible::queryAccessibleInterface(rows.first());
        QVERIFY(row);
        QCOMPARE(row->text(QAccessible::Name), QStringLiteral("Repaso. ") + snippet);
    }

    // A hit deep in a long conversation opens it scrolled to that message, the words marked there;
    // Esc clears the search, the marks and gives the keyboard back.
    void openingAHitShowsItsMessage() {
        ProgramWindow harness;
        QVERIFY(harness.window());
        QStringList texts;
        // Forty tall rows make the view scroll to reach message 6. That index is even, so the text
        // sought is a question, shown in a userMessageText.
        for (int i = 0; i < 40; ++i)
            texts.append(i == 6
                             ? QStringLiteral("¿Qué hace la bomba de sodio y potasio en la membrana?")
                             : QStringLiteral("Pregunta %1 sobre fisiología renal y el asa de Henle, con una "
                                              "explicación larga que ocupa varias líneas del texto.\n\n"
                                              "Un segundo párrafo para que la fila sea alta.")
                                   .arg(i));
        addWithMessages(harness.state(), QStringLiteral("long"), QStringLiteral("Repaso renal"), texts);
        addStudyHistory(harness.state());

        typeSearch(harness, QStringLiteral("BOMBA sodio"));
        QTRY_COMPARE(hitIds(harness), QStringList{QStringLiteral("long")});
        QQuickItem* hit = hitRows(harness).first();
        QCOMPARE(hit->property("messageIndex").toInt(), 6);
        harness.click(hit);
        QCOMPARE(harness.state().currentConversationIdText(), QStringLiteral("long"));

        QQuickItem* row = nullptr;
        // The row is looked up afresh at each poll, since it may not exist until the view has
        // scrolled near it.
        QTRY_VERIFY((row = messageRow(harness, 6)) && topInView(harness, row));
        QQuickItem* text = findIn(row, QStringLiteral("userMessageText"));
        QVERIFY(text);
        // One mark for "bomba" and one for "sodio", each of which occurs once in the message.
        QTRY_COMPARE(text->property("markCount").toInt(), 2);
        // Other messages carry no marks.
        QQuickItem* other = messageRow(harness, 7);
        // Index 7 is odd, a reply, so its marks are counted on replyLine items.
        QVERIFY(other);
        for (QQuickItem* line : findAllIn(other, QStringLiteral("replyLine")))
            QCOMPARE(line->property("markCount").toInt(), 0);

        // The list stays on the hits while the text is there.
        QVERIFY(harness.isShown(QStringLiteral("searchHitList")));
        // Opening the hit may have moved the focus, so it is brought back to the field before Esc
        // is pressed.
        harness.pressKey(Qt::Key_K, Qt::ControlModifier);
        QTRY_VERIFY(harness.find(QStringLiteral("searchField"))->hasActiveFocus());
        harness.pressKey(Qt::Key_Escape);
        QCOMPARE(harness.state().searchText(), QString());
        QCOMPARE(textOf(harness.find(QStringLiteral("searchField"))), QString());
        QTRY_COMPARE(text->property("markCount").toInt(), 0);
        QTRY_VERIFY(harness.isShown(QStringLiteral("historyList")));
        QVERIFY(!harness.isShown(QStringLiteral("searchHitList")));
        QCOMPARE(textOf(harness.find(QStringLiteral("historyCaption"))), QStringLiteral("HISTORIAL"));
        // The long conversation plus the three of addStudyHistory.
        QCOMPARE(textOf(harness.find(QStringLiteral("historyCount"))), QStringLiteral("4"));
        QTRY_VERIFY(harness.find(QStringLiteral("composerField"))->hasActiveFocus());
        // The conversation stays where the hit left it.
        QCOMPARE(harness.state().currentConversationIdText(), QStringLiteral("long"));
    }

    // A hit in an assistant's reply marks the words in the rendered reply text.
    void hitInAReplyIsMarkedInItsLines() {
        ProgramWindow harness;
        QVERIFY(harness.window());
        addStudyHistory(harness.state());
        typeSearch(harness, QStringLiteral("organelas"));
        QTRY_COMPARE(hitIds(harness), QStringList{QStringLiteral("celula")});
        harness.click(hitRows(harness).first());
        QQuickItem* row = nullptr;
        QTRY_VERIFY((row = messageRow(harness, 1)) && topInView(harness, row));
        int marks = 0;
        QTRY_VERIFY([&] {
            // The lambda runs at each poll, so the sum has to start from zero or earlier rounds
            // would be added to it.
            marks = 0;
            for (QQuickItem* line : findAllIn(row, QStringLiteral("replyLine")))
                marks += line->property("markCount").toInt();
            return marks == 1;
        }());
    }

    // While a reply is awaited, opening a hit is refused like opening any conversation.
    void busyRefusesOpeningAHit() {
        ProgramWindow harness;
        QVERIFY(harness.window());
        NoraviHomePageState& state = harness.state();
        addStudyHistory(state);
        // Opened before the send, so that the awaited reply belongs to this conversation and the
        // refused click has a current one to leave in place.
        state.openConversation(QStringLiteral("acido"));
        harness.sendUnanswered(QStringLiteral("¿Y la venosa?"));

        typeSearch(harness, QStringLiteral("nernst"));
        QTRY_COMPARE(hitIds(harness), QStringList{QStringLiteral("nernst")});
        harness.click(hitRows(harness).first());
        QCOMPARE(state.currentConversationIdText(), QStringLiteral("acido"));
        // The refusal covers the highlight too: words set here would belong to a conversation that
        // was not opened.
        QVERIFY(state.searchHighlightWords().isEmpty());
    }
};

QTEST_MAIN(SearchWindowTest)
#include "SearchWindowTest.moc"
