/*
 * Tests conversation search from the index up to the object that runs queries as the user types.
 * SearchIndex holds the conversations and gives out snapshots, searchWords splits the typed text,
 * and runSearch matches the words against a snapshot; highlightRanges, makeSnippet and
 * snippetSegments then prepare what is shown. The matching tests share one index, filled once in
 * initTestCase and only read afterwards, while tests that modify an index create their own. The
 * keystroke test needs an event loop, because results come from a worker.
 */
#include "store/search/ConversationSearch.h"

#include <QSignalSpy>
#include <QTest>

using namespace noravi;

namespace {

// Builds a conversation whose messages alternate between user and reply, starting with the user.
// The larger the value of updated, the earlier it should come in the results.
Conversation conversation(const QString& id, const QString& title, QStringList texts, qint64 updated) {
    Conversation c;
    c.id = id;
    c.title = title;
    c.updatedAt = Timestamp(updated);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        ChatMessage m;
        m.text = texts[i];
        m.isUser = i % 2 == 0;
        c.messages.append(m);
    }
    return c;
}

// Keeps the order of the hits, so comparing the result checks the ranking as well as the matches.
QStringList ids(const QList<SearchHit>& hits) {
    QStringList out;
    for (const SearchHit& h : hits)
        out.append(h.conversationId);
    return out;
}

// The emphasised parts of a snippet, to compare as text.
QStringList emphasised(const SearchSnippet& s) {
    QStringList out;
    for (TextRange r : s.hits)
        out.append(s.text.mid(r.start, r.length));
    return out;
}

} // namespace

class ConversationSearchTest : public QObject {
    Q_OBJECT

private:
    // Shared by the tests below, which take snapshots of it but never change it, so their order
    // does not matter.
    SearchIndex m_index;

private slots:
    // Runs once before the other tests. The times 300, 200 and 100 fix the order in which these
    // conversations come back when several match.
    void initTestCase() {
        m_index.upsert(
            conversation(QStringLiteral("nernst"), QStringLiteral("Ecuación de Nernst"),
                         {QStringLiteral("¿Qué es el potencial de reposo?"),
                          QStringLiteral("Es $E_K \\approx -90\\,\\text{mV}$ para el **potasio**.")},
                         300));
        m_index.upsert(conversation(QStringLiteral("celula"), QStringLiteral("Biología"),
                                    {QStringLiteral("Explicame la CÉLULA eucariota"),
                                     QStringLiteral("La célula tiene núcleo y el pH del citosol es 7,2.")},
                                    200));
        // Decomposed accents (e + U+0301), as some keyboards and pasted texts send them.
        m_index.upsert(conversation(QStringLiteral("decomposed"), QStringLiteral("Repaso"),
                                    {QStringLiteral("Mitocondria y ce\u0301lula muscular"),
                                     QStringLiteral("El ATP se produce en la mitocondria.")},
                                    100));
    }

    // messageIndexes runs parallel to expected: one entry per conversation found, with -1 for a
    // hit in the title and otherwise the index of the matching message.
    void matches_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QList<int>>("messageIndexes");
        QTest::newRow("accentless word finds the title")
            << "nernst" << QStringList{"nernst"} << QList<int>{-1};
        QTest::newRow("upper case query") << "NERNST" << QStringList{"nernst"} << QList<int>{-1};
        QTest::newRow("accent in the query, none in the text")
            << "ecuación" << QStringList{"nernst"} << QList<int>{-1};
        // Both conversations match in message 0, and the one updated at 200 comes before the one
        // updated at 100.
        QTest::newRow("célula both ways, precomposed and decomposed, newest first")
            << "celula" << QStringList{"celula", "decomposed"} << QList<int>{0, 0};
        QTest::newRow("ph finds pH") << "ph" << QStringList{"celula"} << QList<int>{1};
        QTest::newRow("TeX source is searched") << "\\approx" << QStringList{"nernst"} << QList<int>{1};
        QTest::newRow("markup inside a word") << "potasio" << QStringList{"nernst"} << QList<int>{1};
        // Message 0 has "CÉLULA" but no "núcleo", so the hit is message 1, the first one that
        // holds both words.
        QTest::newRow("every word, in one message")
            << "celula  NUCLEO" << QStringList{"celula"} << QList<int>{1};
        // "ATP" is in message 1 and "muscular" in message 0 of the same conversation; all words
        // have to be found in one message.
        QTest::newRow("words spread over two messages do not match")
            << "atp muscular" << QStringList{} << QList<int>{};
        QTest::newRow("one missing word rules the conversation out")
            << "celula xenon" << QStringList{} << QList<int>{};
        // The word occurs in both messages of this conversation; a single hit is reported, for the
        // earlier one.
        QTest::newRow("part of a word") << "mitocon" << QStringList{"decomposed"} << QList<int>{0};
        QTest::newRow("punctuation only, checked in full") << "7,2" << QStringList{"celula"} << QList<int>{1};
    }

    void matches() {
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        QFETCH(QList<int>, messageIndexes);
        const QList<SearchHit> hits = runSearch(m_index.snapshot(), searchWords(typed));
        // Compared before the loop because a mismatch ends the test here, so messageIndexes is not
        // read beyond its entries.
        QCOMPARE(ids(hits), expected);
        for (qsizetype i = 0; i < hits.size(); ++i)
            QCOMPARE(hits[i].messageIndex, messageIndexes[i]);
    }

    // White space gives no words, and an empty word list must find nothing rather than match every
    // conversation.
    void nothingTypedIsNoSearch() {
        QVERIFY(searchWords(u"   \n ").isEmpty());
        QVERIFY(runSearch(m_index.snapshot(), {}).isEmpty());
    }

    // Matching ignores case and accents, but the ranges have to point into the original text,
    // whose length may differ from that of the folded form.
    void highlightsMapToTheSource_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("highlighted");
        QTest::newRow("case and accent") << "La Célula y la célula"
                                         << "CELULA" << QStringList{"Célula", "célula"};
        // The source takes 7 UTF-16 units for a 6-letter word; the range must cover the combining
        // mark instead of stopping one unit short.
        QTest::newRow("decomposed accent keeps its mark") << "ce\u0301lula"
                                                          << "celula" << QStringList{"ce\u0301lula"};
        // "potas" covers units 0 to 4 and "tasem" 2 to 6, so they merge into one range of 7 units,
        // "potasem".
        QTest::newRow("overlapping words merge") << "potasemia"
                                                 << "potas tasem" << QStringList{"potasem"};
        // The emoji takes two units, so "pH" starts at 3, not at 2.
        QTest::newRow("after an emoji") << "😀 pH 😀"
                                        << "ph" << QStringList{"pH"};
        QTest::newRow("no hit") << "sodio"
                                << "potasio" << QStringList{};
    }

    void highlightsMapToTheSource() {
        QFETCH(QString, text);
        QFETCH(QString, typed);
        QFETCH(QStringList, highlighted);
        QStringList got;
        for (TextRange r : highlightRanges(text, searchWords(typed)))
            got.append(text.mid(r.start, r.length));
        QCOMPARE(got, highlighted);
    }

    // Each row types a single word, because the test compares every emphasised part with the first
    // word only.
    void snippets_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("snippet");
        const QString longText = QStringLiteral(
            "La membrana plasmática separa el medio interno del externo y regula el paso de iones. En "
            "reposo, "
            "el potencial de la neurona queda cerca del equilibrio del potasio, que calcula la ecuación de "
            "Nernst con las concentraciones a ambos lados de la membrana celular.");
        QTest::newRow("short text whole") << "El pH del citosol"
                                          << "ph"
                                          << "El pH del citosol";
        // An ellipsis marks each side where text was left out, and both cuts fall between words.
        QTest::newRow("cut on both sides between words")
            << longText << "neurona"
            << "…En reposo, el potencial de la neurona queda cerca del equilibrio del potasio, que "
               "calcula la…";
        // The text ends soon after the hit, so the window takes more from before it, and there is
        // no ellipsis at the end.
        QTest::newRow("hit near the end slides the window back")
            << longText << "celular"
            << "…que calcula la ecuación de Nernst con las concentraciones a ambos "
               "lados de la membrana celular.";
        QTest::newRow("line breaks become single spaces") << "## Título\n\n- el **pH**"
                                                          << "ph"
                                                          << "## Título - el **pH**";
    }

    void snippets() {
        QFETCH(QString, text);
        QFETCH(QString, typed);
        QFETCH(QString, snippet);
        const QStringList words = searchWords(typed);
        const SearchSnippet s = makeSnippet(indexText(text), words);
        QCOMPARE(s.text, snippet);
        // The limit is counted in UTF-16 units and includes the ellipses.
        QVERIFY(s.text.size() <= 122);
        for (const QString& e : emphasised(s))
            QCOMPARE(foldedString(e), words.first());
        // Without this check the loop above would also pass for a snippet with no emphasis at all.
        QVERIFY(!emphasised(s).isEmpty());
    }

    // A run of emoji with no space to cut at: the cut may fall anywhere, but never between the halves of a
    // pair.
    void snippetsNeverSplitSurrogatePairs() {
        // Each emoji takes two units, so the extra letters move the pairs from even to odd
        // positions and back. With 240 units on either side of the hit, the text has to be cut on
        // both sides.
        for (int offset = 0; offset < 3; ++offset) {
            QString text = QString(offset, u'x');
            for (int i = 0; i < 120; ++i)
                text += QStringLiteral("😀");
            text += QStringLiteral("ph");
            for (int i = 0; i < 120; ++i)
                text += QStringLiteral("🧬");
            const SearchSnippet s = makeSnippet(indexText(text), searchWords(u"ph"));
            // A lone half of a pair makes the string invalid UTF-16, so this catches a bad cut at
            // either end.
            QVERIFY2(s.text.isValidUtf16(), qPrintable(s.text));
            QCOMPARE(emphasised(s), QStringList{QStringLiteral("ph")});
        }
    }

    // Takes one index through the life of a conversation: a reply is added, rewritten and cut off,
    // then the conversation is removed. A search after each step shows that no old text is left
    // behind.
    void indexFollowsTheHistory() {
        SearchIndex index;
        index.upsert(conversation(QStringLiteral("a"), QStringLiteral("Renal"),
                                  {QStringLiteral("¿Qué es la TFG?")}, 1));
        QVERIFY(runSearch(index.snapshot(), searchWords(u"nefrona")).isEmpty());

        // Taken before the reply is added, to be searched again once the index has moved on.
        const SearchSnapshot before = index.snapshot();
        ChatMessage reply;
        reply.text = QStringLiteral("La **nefrona** filtra la sangre.");
        // Index 1 equals the number of messages so far, so this call appends the reply.
        index.setMessage(QStringLiteral("a"), 1, reply, Timestamp(2));
        QCOMPARE(runSearch(index.snapshot(), searchWords(u"nefrona")).first().messageIndex, 1);
        // A snapshot already handed to a worker is not changed under it.
        QVERIFY(runSearch(before, searchWords(u"nefrona")).isEmpty());

        reply.text = QStringLiteral("El glomérulo filtra.");
        // The same index now exists, so the message is replaced: the old word must stop matching
        // and the new one must be found.
        index.setMessage(QStringLiteral("a"), 1, reply, Timestamp(3));
        QVERIFY(runSearch(index.snapshot(), searchWords(u"nefrona")).isEmpty());
        QCOMPARE(runSearch(index.snapshot(), searchWords(u"glomerulo")).size(), 1);

        // Keeps the first message only; the reply at index 1 and its words go.
        index.truncate(QStringLiteral("a"), 1);
        QVERIFY(runSearch(index.snapshot(), searchWords(u"glomerulo")).isEmpty());
        // An unknown conversation and an index past the end are both ignored. Neither call may add
        // a conversation, so the size stays at 1.
        index.setMessage(QStringLiteral("missing"), 0, reply, Timestamp(4));
        index.setMessage(QStringLiteral("a"), 5, reply, Timestamp(4));
        QCOMPARE(index.size(), 1);

        index.remove(QStringLiteral("a"));
        QVERIFY(runSearch(index.snapshot(), searchWords(u"tfg")).isEmpty());
        index.upsert(conversation(QStringLiteral("b"), QStringLiteral("TFG"), {}, 1));
        index.clear();
        QCOMPARE(index.size(), 0);
    }

    void cancelledQueryStops() {
        // The flag is set before the search starts. The same query finds two conversations in
        // matches, so an empty result can only come from the cancellation.
        std::atomic<bool> cancelled{true};
        QVERIFY(runSearch(m_index.snapshot(), searchWords(u"celula"), &cancelled).isEmpty());
    }

    // Keystrokes faster than the worker: only the last query's results arrive.
    void onlyTheLatestKeystrokeIsDelivered() {
        ConversationSearch search;
        for (int i = 0; i < 300; ++i) {
            // The number is in both title and text, but only the message also has "célula", so
            // "celula 7" has to match there.
            search.index().upsert(conversation(QString::number(i), QStringLiteral("Consulta %1").arg(i),
                                               {QStringLiteral("La célula %1 y el pH").arg(i)}, i));
        }
        QSignalSpy finished(&search, &ConversationSearch::finished);
        // The queries follow each other without a return to the event loop, so each new one
        // replaces a query whose result has not been delivered yet.
        for (const QString& typed : QStringList{"c", "ce", "cel", "celu", "celula 7"})
            search.setQuery(typed);
        QVERIFY(finished.wait());
        // Lets the worker finish and then delivers whatever is still queued, so that a late result
        // of a dropped query would be counted below.
        search.waitForIdle();
        QCoreApplication::processEvents();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toString(), QStringLiteral("celula 7"));
        // Each hundred has 19 such numbers: 10 from 70 to 79 and 9 more ending in 7, so three
        // hundreds give 57.
        QCOMPARE(search.hits().size(), 57); // the numbers below 300 written with a 7
        QCOMPARE(search.results()->rowCount(), 57);
        const QModelIndex top = search.results()->index(0);
        // Update times equal the numbers, so the newest match comes first; 299 and 298 contain no
        // 7.
        QCOMPARE(top.data(SearchResultModel::ConversationIdRole).toString(), QStringLiteral("297"));
        QCOMPARE(top.data(SearchResultModel::MessageIndexRole).toInt(), 0);
        QCOMPARE(top.data(SearchResultModel::SnippetRole).toString(),
                 QStringLiteral("La célula 297 y el pH"));
        QVERIFY(search.active());

        // A blank query is answered within the call: finished is emitted a second time without
        // waiting, and the hits and the result rows are cleared.
        search.setQuery(QStringLiteral("  "));
        QCOMPARE(finished.size(), 2);
        QVERIFY(!search.active());
        QVERIFY(search.hits().isEmpty());
        QCOMPARE(search.results()->rowCount(), 0);
    }

    // The segments put together give the whole snippet, split where emphasis begins or ends. The
    // text ends on a hit, so no empty segment may follow the last "pH".
    void snippetSegmentsForPlainTextItems() {
        const SearchSnippet s =
            makeSnippet(indexText(QStringLiteral("El pH y la célula: pH")), searchWords(u"ph"));
        QVariantList expected;
        for (const auto& [text, emphasised] : QList<std::pair<QString, bool>>{
                 {"El ", false}, {"pH", true}, {" y la célula: ", false}, {"pH", true}}) {
            expected.append(QVariantMap{{"text", text}, {"emphasised", emphasised}});
        }
        QCOMPARE(snippetSegments(s), expected);
    }
};

// Creates a QCoreApplication, which the keystroke test needs for its event loop, but no GUI.
QTEST_GUILESS_MAIN(ConversationSearchTest)
#include "ConversationSearchTest.moc"
