/*
 * Builds an Anki collection in an in-memory SQLite database and wraps its bytes in a zip.
 * ankiPackage creates the tables, writes the single col row with its JSON settings, then adds one
 * note and one card row per Card in creation order, commits, serialises and zips. The SQLite
 * helpers throw SqliteFailure, which ankiPackage catches and turns into an empty result with a
 * reason. The note type, deck and option JSON refer to one another by id and by field name, so a
 * change to one of them usually needs a matching change elsewhere.
 */
#include "cards/AnkiPackage.h"

#include "cards/AnkiHtml.h"
#include "cards/CardTag.h"
#include "cards/ZipArchive.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

namespace noravi {

namespace {

using Json = nlohmann::ordered_json;

// The INSERT statements in ankiPackage give values by position without naming columns, so adding,
// removing or reordering a column here means changing them too.
constexpr char schema[] = R"sql(
CREATE TABLE col (id integer primary key, crt integer not null, mod integer not null, scm integer not null,
    ver integer not null, dty integer not null, usn integer not null, ls integer not null, conf text not null,
    models text not null, decks text not null, dconf text not null, tags text not null);
CREATE TABLE notes (id integer primary key, guid text not null, mid integer not null, mod integer not null,
    usn integer not null, tags text not null, flds text not null, sfld integer not null, csum integer not null,
    flags integer not null, data text not null);
CREATE TABLE cards (id integer primary key, nid integer not null, did integer not null, ord integer not null,
    mod integer not null, usn integer not null, type integer not null, queue integer not null,
    due integer not null, ivl integer not null, factor integer not null, reps integer not null,
    lapses integer not null, left integer not null, odue integer not null, odid integer not null,
    flags integer not null, data text not null);
CREATE TABLE revlog (id integer primary key, cid integer not null, usn integer not null, ease integer not null,
    ivl integer not null, lastIvl integer not null, factor integer not null, time integer not null,
    type integer not null);
CREATE TABLE graves (usn integer not null, oid integer not null, type integer not null);
CREATE INDEX ix_notes_usn on notes (usn);
CREATE INDEX ix_cards_usn on cards (usn);
CREATE INDEX ix_revlog_usn on revlog (usn);
CREATE INDEX ix_cards_nid on cards (nid);
CREATE INDEX ix_cards_sched on cards (did, queue, due);
CREATE INDEX ix_revlog_cid on revlog (cid);
CREATE INDEX ix_notes_csum on notes (csum);
)sql";

// sqlite3_close refuses to close a connection that still has unfinalised statements. ankiPackage
// therefore declares its Database before its Statements: they are destroyed in reverse order,
// statements first, also when an exception unwinds.
struct DatabaseClose {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalize {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, DatabaseClose>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalize>;

// Carries SQLite's message from the helpers to the catch block in ankiPackage, and does not travel
// beyond it.
class SqliteFailure {
public:
    explicit SqliteFailure(QString message) : message(std::move(message)) {}
    QString message;
};

// Three codes count as success: OK from most calls, DONE from a finished step and ROW from a step
// that yields data. The message is read at once, because a later call on the same connection can
// replace it.
void check(sqlite3* db, int code) {
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
        throw SqliteFailure(QString::fromUtf8(sqlite3_errmsg(db)));
}

// When preparing fails SQLite leaves the statement null, so throwing before the pointer is wrapped
// leaks nothing.
Statement prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    check(db, sqlite3_prepare_v2(db, sql, -1, &raw, nullptr));
    return Statement(raw);
}

void bindText(sqlite3* db, sqlite3_stmt* statement, int index, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy; the bytes are a local buffer that is gone
    // when this function returns, before the statement runs.
    check(db, sqlite3_bind_text(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT));
}

void bindInt(sqlite3* db, sqlite3_stmt* statement, int index, qint64 value) {
    check(db, sqlite3_bind_int64(statement, index, value));
}

// Runs a bound INSERT and resets it so that the next row can reuse it. A reset keeps the old
// bindings, so the caller has to bind every parameter again for each row.
void step(sqlite3* db, sqlite3_stmt* statement) {
    check(db, sqlite3_step(statement));
    check(db, sqlite3_reset(statement));
}

Json field(const char* name, int ord) {
    return Json{{"name", name},    {"ord", ord}, {"sticky", false},       {"rtl", false},
                {"font", "Arial"}, {"size", 20}, {"media", Json::array()}};
}

// Gives a JSON object keyed by the note type's id, the form the models column takes. The id
// appears both as the key and inside the object, and the two have to agree.
std::string noteTypes(qint64 modSeconds) {
    Json type;
    type["id"] = ankiNoteTypeId;
    type["name"] = ankiNoteTypeName.toStdString();
    type["type"] = 0;
    type["mod"] = modSeconds;
    type["usn"] = -1;
    type["sortf"] = 0;
    type["did"] = ankiDeckId;
    // The names in double braces must match the field names in "flds" below; renaming a field in
    // one place only would leave the template pointing at nothing.
    type["tmpls"] = Json::array({Json{{"name", "Tarjeta 1"},
                                      {"ord", 0},
                                      {"qfmt", "{{Frente}}"},
                                      {"afmt", "{{FrontSide}}\n\n<hr id=answer>\n\n{{Dorso}}"},
                                      {"did", nullptr},
                                      {"bqfmt", ""},
                                      {"bafmt", ""}}});
    type["flds"] = Json::array({field("Frente", 0), field("Dorso", 1)});
    type["css"] = ".card {\n font-family: arial;\n font-size: 20px;\n text-align: center;\n color: black;\n "
                  "background-color: white;\n}\n";
    type["latexPre"] =
        "\\documentclass[12pt]{article}\n\\special{papersize=3in,5in}\n\\usepackage[utf8]{inputenc}"
        "\n\\usepackage{amssymb,amsmath}\n\\pagestyle{empty}\n\\setlength{\\parindent}{0in}\n"
        "\\begin{document}\n";
    type["latexPost"] = "\\end{document}";
    type["latexsvg"] = false;
    // Says that template 0 yields a card when field 0, the front, has content.
    type["req"] = Json::array({Json::array({0, "any", Json::array({0})})});
    type["tags"] = Json::array();
    type["vers"] = Json::array();
    return Json{{std::to_string(ankiNoteTypeId), type}}.dump();
}

Json deck(qint64 id, const char* name, qint64 modSeconds) {
    return Json{{"id", id},           {"name", name},
                {"mod", modSeconds},  {"usn", -1},
                {"lrnToday", {0, 0}}, {"revToday", {0, 0}},
                {"newToday", {0, 0}}, {"timeToday", {0, 0}},
                {"collapsed", false}, {"browserCollapsed", false},
                {"desc", ""},         {"dyn", 0},
                {"conf", 1},          {"extendNew", 0},
                {"extendRev", 0}};
}

// Holds the default deck with id 1 and the deck the cards go into. Both have "conf" 1, which is
// the key of the options group that deckOptions writes.
std::string decks(qint64 modSeconds) {
    const std::string name = ankiDeckName.toStdString();
    return Json{{"1", deck(1, "Default", modSeconds)},
                {std::to_string(ankiDeckId), deck(ankiDeckId, name.c_str(), modSeconds)}}
        .dump();
}

std::string deckOptions() {
    Json options;
    options["id"] = 1;
    options["name"] = "Default";
    options["mod"] = 0;
    options["usn"] = 0;
    options["maxTaken"] = 60;
    options["autoplay"] = true;
    options["timer"] = 0;
    options["replayq"] = true;
    options["dyn"] = false;
    options["new"] = Json{{"delays", {1.0, 10.0}}, {"ints", {1, 4, 0}}, {"initialFactor", 2500}, {"order", 1},
                          {"perDay", 20},          {"bury", false}};
    options["rev"] = Json{{"perDay", 200},   {"ease4", 1.3},  {"ivlFct", 1.0},
                          {"maxIvl", 36500}, {"bury", false}, {"hardFactor", 1.2}};
    options["lapse"] =
        Json{{"delays", {10.0}}, {"mult", 0.0}, {"minInt", 1}, {"leechFails", 8}, {"leechAction", 1}};
    return Json{{"1", options}}.dump();
}

// "curDeck" and "curModel" hold the same ids that decks and noteTypes use as keys.
std::string collectionOptions() {
    return Json{
        {"nextPos", 1},   {"estTimes", true},       {"activeDecks", {1}},         {"sortType", "noteFld"},
        {"timeLim", 0},   {"sortBackwards", false}, {"addToCur", true},           {"curDeck", ankiDeckId},
        {"newSpread", 0}, {"dueCounts", true},      {"curModel", ankiNoteTypeId}, {"collapseTime", 1200}}
        .dump();
}

// The card's id as Anki's guid: the same card gives the same note at every export.
QString noteGuid(const Card& card) {
    return QStringLiteral("noravi-") + card.id;
}

// Tags are cleaned first and compared afterwards, so two different titles that clean to the same
// tag are kept once. "a" and "b" give " a b "; with no usable tag the result is empty rather than
// a lone pair of spaces.
QString noteTags(const QStringList& tags) {
    QStringList kept;
    for (const QString& tag : tags) {
        const QString clean = tagFromTitle(tag);
        if (!clean.isEmpty() && !kept.contains(clean))
            kept.append(clean);
    }
    // Anki keeps the list with a space at each end.
    return kept.isEmpty() ? QString() : QLatin1Char(' ') + kept.join(QLatin1Char(' ')) + QLatin1Char(' ');
}

} // namespace

// Works on its own copy, so the caller's order is untouched. The sort is stable: cards with equal
// creation times keep the order they came in.
std::vector<Card> inCreationOrder(std::vector<Card> cards) {
    std::stable_sort(cards.begin(), cards.end(),
                     [](const Card& a, const Card& b) { return a.createdAt < b.createdAt; });
    return cards;
}

// The order matters twice. Tags go before entities are decoded, or the text "&lt;b&gt;" would turn
// into "<b>" and be removed as a tag. "&amp;" is decoded last, so that "&amp;lt;" gives the
// literal "&lt;" and not "<".
QString ankiStripHtml(const QString& html) {
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString text = html;
    text.replace(tag, QString());
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&#9;"), QStringLiteral("\t"));
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text.trimmed();
}

qint64 ankiFieldChecksum(const QString& fieldText) {
    const QByteArray digest =
        QCryptographicHash::hash(ankiStripHtml(fieldText).toUtf8(), QCryptographicHash::Sha1).toHex();
    // Eight hex digits are 32 bits, so the largest value, ffffffff, is 4294967295; it fits a
    // qint64 but would overflow a signed 32-bit integer.
    return digest.left(8).toLongLong(nullptr, 16);
}

std::optional<QByteArray> ankiPackage(const std::vector<Card>& cards, Timestamp now, QString* why) {
    const qint64 nowMillis = now.microsSinceEpoch() / 1000;
    const qint64 nowSeconds = nowMillis / 1000;
    QByteArray collection;
    try {
        sqlite3* raw = nullptr;
        const int opened =
            sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // The handle is owned before the result is checked, since SQLite can return one even when
        // opening fails and it must still be closed. Only when there is no handle is there no
        // message to read.
        Database db(raw);
        if (opened != SQLITE_OK)
            throw SqliteFailure(raw ? QString::fromUtf8(sqlite3_errmsg(raw))
                                    : QStringLiteral("out of memory"));
        check(db.get(), sqlite3_exec(db.get(), schema, nullptr, nullptr, nullptr));
        // A single transaction covers all the inserts; it has to be committed before the database
        // is serialised.
        check(db.get(), sqlite3_exec(db.get(), "BEGIN", nullptr, nullptr, nullptr));

        // The literal 11 goes into the ver column, the schema version. The seven parameters are
        // crt, mod, scm, conf, models, decks and dconf, in that order.
        const Statement col =
            prepare(db.get(), "INSERT INTO col VALUES (1, ?, ?, ?, 11, 0, 0, 0, ?, ?, ?, ?, '{}')");
        // Rounds down to the start of the UTC day: 90000 seconds becomes 86400.
        bindInt(db.get(), col.get(), 1, nowSeconds - nowSeconds % 86400);
        bindInt(db.get(), col.get(), 2, nowMillis);
        bindInt(db.get(), col.get(), 3, nowMillis);
        bindText(db.get(), col.get(), 4, QString::fromStdString(collectionOptions()));
        bindText(db.get(), col.get(), 5, QString::fromStdString(noteTypes(nowSeconds)));
        bindText(db.get(), col.get(), 6, QString::fromStdString(decks(nowSeconds)));
        bindText(db.get(), col.get(), 7, QString::fromStdString(deckOptions()));
        step(db.get(), col.get());

        const Statement note =
            prepare(db.get(), "INSERT INTO notes VALUES (?, ?, ?, ?, -1, ?, ?, ?, ?, 0, '')");
        // The zeros for type and queue mark a new card, for which Anki reads due as its position
        // among the new cards. That is why due gets a running number and not a date.
        const Statement card = prepare(
            db.get(), "INSERT INTO cards VALUES (?, ?, ?, 0, ?, -1, 0, 0, ?, 0, 0, 0, 0, 0, 0, 0, 0, '')");
        // Ids are creation times in milliseconds; each one later than the one before, so none repeats.
        qint64 lastId = 0;
        qint64 position = 0;
        for (const Card& c : inCreationOrder(cards)) {
            // Two cards both created at 5000 ms get 5000 and 5001, and a third created at 5001
            // gets 5002. This relies on the loop running oldest first; otherwise one late card
            // would push the ids of all earlier ones past its own.
            const qint64 id = std::max(c.createdAt.microsSinceEpoch() / 1000, lastId + 1);
            lastId = id;
            const QString front = ankiFieldHtml(c.front);
            const QString back = ankiFieldHtml(c.back);
            bindInt(db.get(), note.get(), 1, id);
            bindText(db.get(), note.get(), 2, noteGuid(c));
            bindInt(db.get(), note.get(), 3, ankiNoteTypeId);
            // Note times are in seconds, unlike the ids, which are in milliseconds.
            bindInt(db.get(), note.get(), 4, c.updatedAt.microsSinceEpoch() / 1000000);
            bindText(db.get(), note.get(), 5, noteTags(c.tags));
            // Anki separates the fields of a note with the character 0x1f, in the order that
            // "flds" lists them: front, then back.
            bindText(db.get(), note.get(), 6, front + QChar(0x1f) + back);
            // The sfld column is declared integer, yet SQLite keeps text there as it is unless it
            // reads as a number; a front of "1945" is stored as an integer.
            bindText(db.get(), note.get(), 7, ankiStripHtml(front));
            bindInt(db.get(), note.get(), 8, ankiFieldChecksum(front));
            step(db.get(), note.get());

            // The card reuses its note's id. The ids live in separate tables, so they do not
            // clash, and the second binding is the link from card to note.
            bindInt(db.get(), card.get(), 1, id);
            bindInt(db.get(), card.get(), 2, id);
            bindInt(db.get(), card.get(), 3, ankiDeckId);
            bindInt(db.get(), card.get(), 4, nowSeconds);
            bindInt(db.get(), card.get(), 5, ++position);
            step(db.get(), card.get());
        }
        check(db.get(), sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr));

        sqlite3_int64 size = 0;
        // Without flags SQLite returns a buffer it allocated, which the caller must release with
        // sqlite3_free. The QByteArray above the free holds its own copy.
        unsigned char* bytes = sqlite3_serialize(db.get(), "main", &size, 0);
        if (!bytes)
            throw SqliteFailure(QStringLiteral("the collection could not be serialised"));
        collection = QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(size));
        sqlite3_free(bytes);
    } catch (const SqliteFailure& failure) {
        // By now the statements and the connection have been released by unwinding, so the message
        // has to be the copy held in the exception.
        if (why)
            *why = failure.message;
        return std::nullopt;
    }
    const std::optional<QByteArray> archive =
        zipArchive({{QStringLiteral("collection.anki2"), collection},
                    {QStringLiteral("media"), QByteArrayLiteral("{}")}});
    if (!archive && why)
        *why = QStringLiteral("the package is too large for a zip archive");
    return archive;
}

// Nothing is written to the path when building fails; the reason goes into the message shown to
// the student.
ExportResult writeAnkiPackage(const std::vector<Card>& cards, const QString& path) {
    QString why;
    const std::optional<QByteArray> package = ankiPackage(cards, Timestamp::now(), &why);
    if (!package)
        return {QStringLiteral("No se pudo armar el paquete de Anki (%1). %2.").arg(why, cardsKeptNote)};
    return saveExportFile(path, *package, cardsKeptNote);
}

} // namespace noravi
