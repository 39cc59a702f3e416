#include "store/search/SearchIndexFollower.h"

#include "store/search/ConversationSearch.h"

#include <QSignalSpy>
#include <QTest>

using namespace noravi;

namespace {

ChatMessage message(const QString& text, bool isUser) {
    ChatMessage m;
    m.text = text;
    m.isUser = isUser;
    return m;
}

ConversationPtr conversation(const QString& id, const QString& title, const QStringList& texts = {}) {
    auto c = std::make_shared<Conversation>();
    c->id = id;
    c->title = title;
    for (qsizetype i = 0; i < texts.size(); ++i)
        c->messages.append(message(texts[i], i % 2 == 0));
    return c;
}

// The ids and message indexes the search finds for `typed`, once its query has finished.
QStringList found(ConversationSearch& search, const QString& typed) {
    QSignalSpy finished(&search, &ConversationSearch::finished);
    search.setQuery(typed);
    if (finished.isEmpty() && !finished.wait(5000))
        return {QStringLiteral("no answer")};
    QStringList out;
    for (const SearchHit& h : search.hits())
        out.append(h.conversationId + u':' + QString::number(h.messageIndex));
    return out;
}

} // namespace

class SearchIndexFollowerTest : public QObject {
    Q_OBJECT

private slots:
    // Every way the list changes reaches the index: a loaded history, a new conversation, a recorded
    // message, a removal and a clear.
    void indexFollowsEveryChangeOfTheList() {
        ConversationListModel list;
        ConversationSearch search;
        SearchIndexFollower follower(&list, &search);
        QSignalSpy indexed(&follower, &SearchIndexFollower::indexChanged);

        list.replaceAll(
            {conversation(QStringLiteral("a"), QStringLiteral("Ecuación de Nernst"),
                          {QStringLiteral("¿Potencial de reposo?"), QStringLiteral("Unos -90 mV.")}),
             conversation(QStringLiteral("b"), QStringLiteral("Biología"),
                          {QStringLiteral("La célula eucariota")})});
        QTRY_VERIFY(!follower.indexing());
        QCOMPARE(found(search, QStringLiteral("nernst")), QStringList{QStringLiteral("a:-1")});
        QCOMPARE(found(search, QStringLiteral("celula")), QStringList{QStringLiteral("b:0")});

        const ConversationPtr c = conversation(QStringLiteral("c"), QStringLiteral("Repaso"));
        list.prepend(c);
        c->messages.append(message(QStringLiteral("Glucólisis aerobia"), true));
        list.notifyChanged(c);
        c->messages.append(message(QStringLiteral("Diez pasos; la glucólisis da 2 ATP."), false));
        list.notifyChanged(c);
        QCOMPARE(found(search, QStringLiteral("glucolisis atp")), QStringList{QStringLiteral("c:1")});

        // A running search is asked again when the history changes under it.
        QCOMPARE(found(search, QStringLiteral("potencial")), QStringList{QStringLiteral("a:0")});
        QSignalSpy refreshed(&search, &ConversationSearch::finished);
        list.removeAllWithId(QStringLiteral("a"));
        QTRY_COMPARE(refreshed.size(), 1);
        QVERIFY(search.hits().isEmpty());

        list.clear();
        QVERIFY(!follower.indexing());
        QCOMPARE(search.index().size(), 0);
        QCOMPARE(found(search, QStringLiteral("celula")), QStringList{});
        QVERIFY(!indexed.isEmpty());
    }

    // While a loaded history is being indexed on the worker, what the list does meanwhile is not lost when
    // the built index replaces the old one, and a newer load wins over an older one.
    void changesDuringABuildSurviveIt() {
        ConversationListModel list;
        ConversationSearch search;
        SearchIndexFollower follower(&list, &search);

        QList<ConversationPtr> many;
        for (int i = 0; i < 300; ++i)
            many.append(conversation(QString::number(i), QStringLiteral("Consulta %1").arg(i),
                                     {QStringLiteral("Pregunta sobre la bomba de sodio"),
                                      QStringLiteral("Respuesta larga sobre potasio y membrana")}));
        list.replaceAll(many);
        QVERIFY(follower.indexing());
        const ConversationPtr added = conversation(QStringLiteral("new"), QStringLiteral("Ciclo de Krebs"));
        list.prepend(added);
        added->messages.append(message(QStringLiteral("Oxalacetato"), true));
        list.notifyChanged(added);
        list.removeAllWithId(QStringLiteral("7"));
        QTRY_VERIFY(!follower.indexing());

        QCOMPARE(search.index().size(), 300);
        QCOMPARE(found(search, QStringLiteral("oxalacetato")), QStringList{QStringLiteral("new:0")});
        QCOMPARE(found(search, QStringLiteral("consulta 7")).contains(QStringLiteral("7:-1")), false);
        QCOMPARE(found(search, QStringLiteral("consulta 8")).contains(QStringLiteral("8:-1")), true);

        // Two loads in a row: the index ends with the second one only.
        list.replaceAll(many.mid(0, 2));
        list.replaceAll({conversation(QStringLiteral("z"), QStringLiteral("Histología"))});
        QTRY_VERIFY(!follower.indexing());
        QCOMPARE(search.index().size(), 1);
        QCOMPARE(found(search, QStringLiteral("histologia")), QStringList{QStringLiteral("z:-1")});
    }
};

QTEST_GUILESS_MAIN(SearchIndexFollowerTest)
#include "SearchIndexFollowerTest.moc"
