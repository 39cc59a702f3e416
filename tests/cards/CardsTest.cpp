/*
 * Checks the card code without a window: markup turned into Anki's HTML, the stored JSON, drafts
 * taken from a conversation, both export formats, and loading over a damaged list. Conversions are
 * compared with literal values, while the package is read back through readPackage. The last test
 * runs CardService on a real PreferenceStore in a temporary folder and waits for its coroutines
 * with QCoro::waitFor, which needs the application object made by the main macro at the end.
 */
#include "AnkiReading.h"
#include "cards/AnkiHtml.h"
#include "cards/AnkiPackage.h"
#include "cards/AnkiText.h"
#include "cards/Card.h"
#include "cards/CardDraft.h"
#include "cards/CardService.h"
#include "store/PreferenceStore.h"

#include <QCoroTask>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <nlohmann/json.hpp>

using namespace noravi;

namespace {

// The update time is 1000 microseconds after creation, so the two stamps differ and swapping them
// changes the card. The conversation id is the same for each card made here; storedFormReadsBack
// looks for it in the JSON.
Card card(const QString& id, const QString& front, const QString& back, QStringList tags,
          qint64 createdMicros) {
    return Card{id,
                front,
                back,
                std::move(tags),
                QStringLiteral("1741944413589793"),
                Timestamp(createdMicros),
                Timestamp(createdMicros + 1000)};
}

// A file that cannot be opened gives the same empty bytes as an empty one, so compare the result
// with non-empty text.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QCoro::waitFor hangs on a task that throws; this one turns a throw into false.
QCoro::Task<bool> completes(QCoro::Task<> task) {
    // The task is held by value in this coroutine's frame and awaited inside the try, so its
    // exception surfaces here and the outer task still ends with a value.
    try {
        co_await std::move(task);
    } catch (...) {
        co_return false;
    }
    co_return true;
}

} // namespace

// Qt Test runs the private slots one by one; fieldHtml_data is no test but supplies the rows of
// fieldHtml. Slots that write files use a QTemporaryDir of their own, so their order does not
// matter.
class CardsTest : public QObject {
    Q_OBJECT
private slots:
    // Each row is one rule of the conversion, and its name is what a failure prints.
    void fieldHtml_data() {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("html");
        QTest::newRow("text is escaped") << "a < b & \"c\" > d"
                                         << "a &lt; b &amp; &quot;c&quot; &gt; d";
        QTest::newRow("markup that looks like HTML stays text") << "<script>x</script>"
                                                                << "&lt;script&gt;x&lt;/script&gt;";
        QTest::newRow("bold and code") << "La **bomba** `Na+/K+`"
                                       << "La <b>bomba</b> <code>Na+/K+</code>";
        // The signs inside the formula are escaped too: the field is HTML first, and MathJax sees
        // the decoded text.
        QTest::newRow("inline formula, escaped inside") << "si $x<1$ y $y>2$"
                                                        << "si \\(x&lt;1\\) y \\(y&gt;2\\)";
        QTest::newRow("display on one line") << "$$E = \\frac{RT}{zF}$$"
                                             << "\\[E = \\frac{RT}{zF}\\]";
        // Line breaks inside the formula turn into spaces, so "a+b" and "= c" give "a+b = c"; the
        // breaks around it turn into <br>.
        QTest::newRow("display over lines") << "antes\n$$\na+b\n= c\n$$\ndespués"
                                            << "antes<br>\\[a+b = c\\]<br>después";
        // Without a closing $$ the remaining lines all belong to the formula, and \] is still
        // written.
        QTest::newRow("display left open runs to the end") << "$$a\nb"
                                                           << "\\[a b\\]";
        QTest::newRow("line breaks, blank lines kept") << "uno\n\ndos"
                                                       << "uno<br><br>dos";
        // A raw tab would begin a new column in the tab-separated text export.
        QTest::newRow("a tab stays inside its cell") << "a\tb"
                                                     << "a&#9;b";
        QTest::newRow("one dollar is money") << "cuesta $5"
                                             << "cuesta $5";
        // Code is recognised before bold, otherwise the asterisks would be lost.
        QTest::newRow("bold markers inside code are code") << "`**no**`"
                                                           << "<code>**no**</code>";
        QTest::newRow("italics") << "una *dosis* baja"
                                 << "una <i>dosis</i> baja";
        // An unescaped quote in the address would end the href attribute early.
        QTest::newRow("a link keeps its text, its address escaped")
            << "ver [guía](https://a.org/?q=1&r=\"2\")"
            << "ver <a href=\"https://a.org/?q=1&amp;r=&quot;2&quot;\">guía</a>";
        // The markup comes back unchanged, brackets included: no anchor is made for this scheme.
        QTest::newRow("a script address stays text") << "[x](javascript:alert(1))"
                                                     << "[x](javascript:alert(1))";
    }
    void fieldHtml() {
        QFETCH(QString, markup);
        QFETCH(QString, html);
        QCOMPARE(ankiFieldHtml(markup), html);
    }

    // What is written reads back; what cannot be read is told apart from an empty list, so that it is
    // kept aside instead of being overwritten.
    void storedFormReadsBack() {
        // The second card has no front, back or tags and must still come back as a card.
        const std::vector<Card> cards{
            card("2", "¿Qué es $E_K$?", "**-90 mV**\n$$E=mc^2$$", {"Nernst", "fisio"}, 1741944413589793),
            card("1", "", "", {}, 1741944400000000)};
        const std::string stored = encodeCards(cards);
        // ordered_json keeps the keys as they were written. Plain json sorts them, which would put
        // conversationId before id and spoil the check of the first key.
        const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(stored);
        QCOMPARE(parsed.size(), 2u);
        QCOMPARE(parsed[0]["conversationId"].get<std::string>(), std::string("1741944413589793"));
        QCOMPARE(QString::fromStdString(parsed[0].begin().key()), QStringLiteral("id"));
        QCOMPARE(decodeCards(stored), std::optional(cards));

        // Cut-off JSON and valid JSON with an object at the top both give no value.
        QVERIFY(!decodeCards("[{\"id\":\"1\"").has_value());
        QVERIFY(!decodeCards("{\"id\":\"1\"}").has_value());
        // In a readable array, bad entries are dropped one by one. The number 3 and the object
        // without an id go, the card with id 7 stays, and of its tags the number 2 and the empty
        // string go, which leaves "a".
        const std::optional<std::vector<Card>> tolerant =
            decodeCards(R"([3, {"front":"sin id"}, {"id":"7","front":"f","tags":["a",2,""]}])");
        QVERIFY(tolerant);
        QCOMPARE(tolerant->size(), 1u);
        QCOMPARE(tolerant->front().front, QStringLiteral("f"));
        QCOMPARE(tolerant->front().tags, QStringList{QStringLiteral("a")});
    }

    // The flag after each text marks the student's messages: 0 and 2 are questions, 1 and 3 are
    // replies. A draft for reply 3 takes its front from message 2, and one for reply 1 from
    // message 0. Blanks around front and back are trimmed.
    void draftTakesTheQuestionTheReplyAnswers() {
        Conversation c;
        c.id = QStringLiteral("9");
        c.title = QStringLiteral("Ecuación de Nernst y potencial");
        c.messages = {ChatMessage{QStringLiteral("Primera"), true, {}, {}, {}},
                      ChatMessage{QStringLiteral("Uno"), false, {}, {}, {}},
                      ChatMessage{QStringLiteral("  ¿Y el potasio?  "), true, {}, {}, {}},
                      ChatMessage{QStringLiteral("Dos $E_K$\n"), false, {}, {}, {}}};
        const CardDraft whole = cardDraftFor(c, 3);
        QCOMPARE(whole.front, QStringLiteral("¿Y el potasio?"));
        QCOMPARE(whole.back, QStringLiteral("Dos $E_K$"));
        // Anki separates tags with spaces, so the title's words are joined with underscores into a
        // single tag.
        QCOMPARE(whole.tags, QStringList{QStringLiteral("Ecuación_de_Nernst_y_potencial")});
        QCOMPARE(whole.conversationId, QStringLiteral("9"));
        // The third argument, a selected part of the reply, replaces the whole reply as the back.
        QCOMPARE(cardDraftFor(c, 1, QStringLiteral("Un")).back, QStringLiteral("Un"));
        QCOMPARE(cardDraftFor(c, 1).front, QStringLiteral("Primera"));
        // An empty conversation id means that there is no draft: message 2 is a question, not a
        // reply.
        QVERIFY(cardDraftFor(c, 2).conversationId.isEmpty());
        c.title = QStringLiteral("Hola, ¿qué estudio?");
        // The comma is dropped because it separates tags when they are typed; the question marks
        // stay.
        QCOMPARE(cardDraftFor(c, 1).tags, QStringList{QStringLiteral("Hola_¿qué_estudio?")});
        // Index 4 is one past the last message and gives no draft either.
        QVERIFY(cardDraftFor(c, 4).conversationId.isEmpty());
    }

    // The package as Anki reads it: a zip whose members pass their CRC, an SQLite collection with one
    // note and one card per card in the deck "Noravi IA", fields split at 0x1f, the math in MathJax's
    // delimiters, the tags, no media.
    void packageReadsBackAsAnkiReadsIt() {
        // The cards go in newest first, while the checks below expect the older one first, so a
        // writer that kept the input order would fail.
        const std::vector<Card> cards{card("20", "¿Qué da la **ecuación de Nernst**?",
                                           "$$E = \\frac{RT}{zF}\\ln\\frac{a}{b}$$\ncon $T$ en K",
                                           {"Nernst_y_potencial", "fisio"}, 1741944500000000),
                                      card("10", "a < b", "", {}, 1741944400000000)};
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mazo.apkg"));
        QVERIFY(writeAnkiPackage(cards, path).ok());
        const test::ReadPackage read = test::readPackage(path);
        QVERIFY(read.zipOk);
        // The comparison includes the order in the archive's listing: collection first, media
        // second.
        QCOMPARE(read.members, (QStringList{QStringLiteral("collection.anki2"), QStringLiteral("media")}));
        QCOMPARE(read.media, QByteArray("{}"));
        QCOMPARE(read.integrity, QStringLiteral("ok"));
        QCOMPARE(read.notes.size(), 2u);
        QCOMPARE(read.cardCount, 2);
        // The ids were read as text, hence QString::number; the list holds one entry for each of
        // the two cards.
        QCOMPARE(read.cardDecks, QStringList(2, QString::number(ankiDeckId)));
        // Oldest first.
        const test::ReadNote& older = read.notes[0];
        const test::ReadNote& newer = read.notes[1];
        // The empty back still counts as a field, because its separator is written: splitting
        // gives two parts, the second one empty.
        QCOMPARE(older.fields, (QStringList{QStringLiteral("a &lt; b"), QString()}));
        // The sort field is plain text, so it holds "<" where the field itself holds "&lt;".
        QCOMPARE(older.sortField, QStringLiteral("a < b"));
        QCOMPARE(
            newer.fields,
            (QStringList{QStringLiteral("¿Qué da la <b>ecuación de Nernst</b>?"),
                         QStringLiteral("\\[E = \\frac{RT}{zF}\\ln\\frac{a}{b}\\]<br>con \\(T\\) en K")}));
        // The blanks at both ends belong to the stored form: they let Anki find a whole tag by
        // searching for it with a space on either side.
        QCOMPARE(newer.tags, QStringLiteral(" Nernst_y_potencial fisio "));
        // The guid is built from the card's id, so exporting the same card again gives the same
        // guid, and Anki matches notes by guid on import.
        QCOMPARE(newer.guid, QStringLiteral("noravi-20"));
        QCOMPARE(newer.modelId, ankiNoteTypeId);
        // Anki's duplicate check: SHA-1 of the first field's text without HTML, first 8 hex digits.
        QCOMPARE(newer.checksum, QCryptographicHash::hash(QByteArrayLiteral("¿Qué da la ecuación de Nernst?"),
                                                          QCryptographicHash::Sha1)
                                     .toHex()
                                     .left(8)
                                     .toLongLong(nullptr, 16));
        const nlohmann::json decks = nlohmann::json::parse(read.decks.toStdString());
        QCOMPARE(decks[std::to_string(ankiDeckId)]["name"].get<std::string>(), std::string("Noravi IA"));
        const nlohmann::json model =
            nlohmann::json::parse(read.models.toStdString())[std::to_string(ankiNoteTypeId)];
        // The name in the template's braces must be that of a field, or Anki cannot fill in the
        // question; the two checks below hold them together.
        QCOMPARE(model["flds"].size(), 2u);
        QCOMPARE(model["flds"][0]["name"].get<std::string>(), std::string("Frente"));
        QCOMPARE(model["tmpls"][0]["qfmt"].get<std::string>(), std::string("{{Frente}}"));
    }

    // Anki's text import: header lines, then front, back and tags per line, three cells each.
    void textFileParsesAsAnkiReadsIt() {
        // The first card has a tab and a line break inside its text, which must add neither a
        // column nor a row.
        const std::vector<Card> cards{card("2", "Dos\tcon tab", "línea 1\nlínea $x$", {"b"}, 2000000),
                                      card("1", "Uno", "**sí**", {"a", "c"}, 1000000)};
        const QString text = QString::fromUtf8(ankiText(cards));
        QStringList headers;
        QList<QStringList> rows;
        // Plain splitting is enough because breaks inside a cell are written as <br> and tabs as
        // &#9;, so each card is one line with three cells.
        for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (line.startsWith(QLatin1Char('#')))
                headers.append(line);
            else
                rows.append(line.split(QLatin1Char('\t')));
        }
        QVERIFY(headers.contains(QStringLiteral("#separator:tab")));
        QVERIFY(headers.contains(QStringLiteral("#html:true")));
        QVERIFY(headers.contains(QStringLiteral("#deck:Noravi IA")));
        QVERIFY(headers.contains(QStringLiteral("#tags column:3")));
        QCOMPARE(rows.size(), 2);
        // The card created at 1000000 comes before the one created at 2000000, although it was
        // passed second.
        QCOMPARE(rows[0],
                 (QStringList{QStringLiteral("Uno"), QStringLiteral("<b>sí</b>"), QStringLiteral("a c")}));
        QCOMPARE(rows[1], (QStringList{QStringLiteral("Dos&#9;con tab"),
                                       QStringLiteral("línea 1<br>línea \\(x\\)"), QStringLiteral("b")}));
    }

    // A failed write says why and that the cards are safe; a file already there stays as it was.
    void failedExportIsExplained() {
        QTemporaryDir dir;
        // The folder "no está" is not created, so the write fails. The message names the file
        // without its path.
        const ExportResult missing =
            writeAnkiPackage({card("1", "f", "b", {}, 1)}, dir.filePath(QStringLiteral("no está/mazo.apkg")));
        QCOMPARE(missing.error, QStringLiteral("No se pudo guardar «mazo.apkg»: la carpeta ya no existe. Las "
                                               "tarjetas siguen guardadas; probá con otra carpeta."));
    }

    // Through the real store: a stored list that cannot be read is kept aside and the list starts empty; the
    // next save stores the new card; the history and the settings keep their values.
    void unreadableStoredCardsAreKeptAside() {
        QTemporaryDir dir;
        const QString file = QDir(dir.path()).filePath(QStringLiteral("preferences.sqlite3"));
        const QString history = QStringLiteral(R"([{"id":"1","title":"t","messages":[]}])");
        {
            // The scope ends this store before the next one opens the same file with the three
            // values in it.
            PreferenceStore store(file);
            QCoro::waitFor(store.ready());
            QVERIFY(
                QCoro::waitFor(store.setString(CardService::cardsKey, QStringLiteral("[{\"id\": cortado"))));
            QVERIFY(QCoro::waitFor(store.setString(QStringLiteral("noravi_conversations_v2"), history)));
            QVERIFY(QCoro::waitFor(store.setInt(QStringLiteral("noravi_typing_speed_v1"), 24)));
        }
        // Declared before the service, so it is destroyed after the service that was given its
        // guard.
        Lifetime owner(true);
        PreferenceStore store(file);
        CardService service(&store, dir.path(), owner.guard());
        QVERIFY(QCoro::waitFor(completes(service.load())));
        QCOMPARE(service.count(), 0);
        const QStringList kept = QDir(dir.path()).entryList({QStringLiteral("unreadable-cards-*.json")});
        QCOMPARE(kept.size(), 1);
        // The file set aside holds the damaged text byte for byte.
        QCOMPARE(fileBytes(QDir(dir.path()).filePath(kept.first())), QByteArray("[{\"id\": cortado"));
        // The typed tags are split at commas and spaces and repeats are dropped: "uno, dos uno"
        // gives uno and dos.
        QVERIFY(QCoro::waitFor(service.saveCardTask({}, QStringLiteral("F"), QStringLiteral("B"),
                                                    QStringLiteral("uno, dos uno"), QStringLiteral("1"))));

        // A separate store on the same file, so that the checks see what was written and not what
        // the first store holds in memory.
        PreferenceStore again(file);
        QCoro::waitFor(again.ready());
        const std::optional<std::vector<Card>> stored =
            decodeCards(again.getString(CardService::cardsKey).value_or(QString()).toStdString());
        QVERIFY(stored);
        QCOMPARE(stored->size(), 1u);
        QCOMPARE(stored->front().tags, (QStringList{QStringLiteral("uno"), QStringLiteral("dos")}));
        QCOMPARE(again.getString(QStringLiteral("noravi_conversations_v2")), std::optional(history));
        QCOMPARE(again.getInt(QStringLiteral("noravi_typing_speed_v1")), std::optional<qint64>(24));
    }
};

// A core application is enough, so these tests run without a display.
QTEST_GUILESS_MAIN(CardsTest)
#include "CardsTest.moc"
