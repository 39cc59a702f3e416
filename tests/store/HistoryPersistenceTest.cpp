/*
 * Runs NoraviHomePageState against a real preferences.sqlite3 in a temporary folder and checks
 * what it loads, saves and reports. A test seeds the file or lets one state write it, then starts
 * a state on the same folder and compares. Loading goes on after start() returns, so tests wait
 * for historyLoaded() before they judge the list, and saves are tasks that QCoro::waitFor runs to
 * their end. The folder is all that two states in a test share.
 */
#include "FileSizeLimit.h"
#include "app/NoraviHomePageState.h"
#include "store/PreferenceStore.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

using namespace noravi;

namespace {

// Writes a value with the storage class it is given, as another program or an older version might have.
void seed(const QString& folder, const QString& key, const QVariant& value) {
    QDir().mkpath(folder);
    sqlite3* db = nullptr;
    sqlite3_open(QDir(folder).filePath(QStringLiteral("preferences.sqlite3")).toUtf8().constData(), &db);
    // The value column has no declared type, so SQLite applies no conversion and keeps the storage
    // class that is bound. With a TEXT column the integer 6 would turn into '6' and the settings
    // rows could not tell them apart. The table may already exist, since settings() seeds the same
    // file twice.
    sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS preferences(key TEXT PRIMARY KEY NOT NULL, value)", nullptr,
                 nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO preferences VALUES(?1, ?2)", -1, &st, nullptr);
    const QByteArray k = key.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes. The length is given in UTF-8
    // bytes, not in characters.
    sqlite3_bind_text(st, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT);
    const QByteArray text = value.toString().toUtf8();
    // The type held by the QVariant picks the storage class: qint64(6) is stored as INTEGER, 6.0
    // as REAL and "6" as TEXT.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        sqlite3_bind_int64(st, 2, value.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_bind_double(st, 2, value.toDouble());
        break;
    default:
        sqlite3_bind_text(st, 2, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    sqlite3_step(st);
    // The statement goes before the connection: sqlite3_close refuses to close while a statement
    // is still open.
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// Returns while the history is still being read, so callers must wait for historyLoaded() unless,
// like the early save test, they want that very moment.
std::unique_ptr<NoraviHomePageState> startedState(const QString& folder) {
    auto state = std::make_unique<NoraviHomePageState>(QUrl(QStringLiteral("http://127.0.0.1:9")), folder);
    state->start();
    return state;
}

// Keeps the order of the list, so the expectations check the sorting as well as the content.
QStringList ids(const NoraviHomePageState& state) {
    QStringList list;
    for (const ConversationPtr& c : state.conversations()->items())
        list.append(c->id);
    return list;
}

QString storedHistory(const QString& folder) {
    PreferenceStore store(QDir(folder).filePath(QStringLiteral("preferences.sqlite3")));
    QCoro::waitFor(store.ready());
    return store.getString(NoraviHomePageState::historyKey).value_or(QStringLiteral("<none>"));
}

// Lists the copies kept of histories that could not be read; they lie in the same folder as the
// database.
QStringList backups(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("unreadable-history-*.json")}, QDir::Files);
}

} // namespace

class HistoryPersistenceTest : public QObject {
    Q_OBJECT

private slots:
    void loadsWhatIsStored_data() {
        // An invalid QVariant means that the key is not written at all.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<bool>("keptCopy");
        QTest::newRow("nothing") << QVariant() << QStringList{} << false;
        QTest::newRow("empty array") << QVariant(QStringLiteral("[]")) << QStringList{} << false;
        // Blank text counts as an empty history and leaves no copy, unlike the object and the cut
        // text below.
        QTest::newRow("spaces") << QVariant(QStringLiteral("   ")) << QStringList{} << false;
        QTest::newRow("object") << QVariant(QStringLiteral(R"({"id":"1"})")) << QStringList{} << true;
        QTest::newRow("cut") << QVariant(QStringLiteral("[{\"id\":\"1\",\"title\":\"Hola")) << QStringList{}
                             << true;
        // An integer under the history key gives an empty list and no copy.
        QTest::newRow("not a string") << QVariant(qint64(5)) << QStringList{} << false;
        // Only the entry without an id is lost, and that alone does not call for a copy. "2" leads
        // because it was updated in 2025, "1" in 2024.
        QTest::newRow("one without id")
            << QVariant(QStringLiteral(R"([{"id":"1","updatedAt":"2024-01-01T00:00:00.000"},{"title":"x"},)"
                                       R"({"id":"2","updatedAt":"2025-01-01T00:00:00.000"}])"))
            << QStringList{"2", "1"} << false;
        // Valid JSON that the fast readers refuse loses nothing but what cannot be shown.
        QTest::newRow("a lone surrogate in one message")
            << QVariant(QStringLiteral(R"([{"id":"1","updatedAt":"2024-01-01T00:00:00.000",)"
                                       R"("messages":[{"text":"\udc00"}]},)"
                                       R"({"id":"2","updatedAt":"2025-01-01T00:00:00.000"}])"))
            << QStringList{"2", "1"} << false;
        QTest::newRow("deep nesting in an unknown field")
            << QVariant(QStringLiteral(R"([{"id":"1","updatedAt":"2024-01-01T00:00:00.000","x":)") +
                        QString(1100, u'[') + QString(1100, u']') +
                        QStringLiteral(R"(},{"id":"2","updatedAt":"2025-01-01T00:00:00.000"}])"))
            << QStringList{"2", "1"} << false;
        // Large enough to stay in the file and to be decoded in runs while it is read.
        const QString padding(400'000, u'ñ');
        // arg() fills in all three %1. Each "ñ" takes two bytes in UTF-8, so the 400000 characters
        // weigh 800000 bytes and the whole text about 2.4 MB.
        const QString large = QStringLiteral(R"([{"id":"1","updatedAt":"2024-01-01T00:00:00.000",)"
                                             R"("messages":[{"text":"%1"}]},)"
                                             R"({"id":"2","updatedAt":"2025-01-01T00:00:00.000",)"
                                             R"("messages":[{"text":"%1"},{"id":"m","text":"%1"}]}])")
                                  .arg(padding);
        // The message with id "m" begins just as a conversation does, and must not show up in the
        // list as one.
        QTest::newRow("large, with a message holding an id")
            << QVariant(large) << QStringList{"2", "1"} << false;
        // The first conversation is whole, but with the last two characters gone nothing is listed
        // and the full text is kept as a copy instead.
        QTest::newRow("large and cut") << QVariant(large.chopped(2)) << QStringList{} << true;
    }
    void loadsWhatIsStored() {
        QFETCH(QVariant, stored);
        QFETCH(QStringList, ids);
        QFETCH(bool, keptCopy);
        QTemporaryDir dir;
        if (stored.isValid())
            seed(dir.path(), NoraviHomePageState::historyKey, stored);
        auto state = startedState(dir.path());
        // Fails if start() were to finish the loading before returning; the next line runs the
        // event loop until it is done.
        QVERIFY(!state->historyLoaded());
        QTRY_VERIFY(state->historyLoaded());
        // The fetched variable hides the helper of the same name, hence the leading "::".
        QCOMPARE(::ids(*state), ids);
        QVERIFY(!state->hasCurrentConversation());
        QCOMPARE(backups(dir.path()).size(), keptCopy ? 1 : 0);
        if (keptCopy) {
            QFile copy(QDir(dir.path()).filePath(backups(dir.path()).constFirst()));
            QVERIFY(copy.open(QIODevice::ReadOnly));
            // The copy must hold the stored text unchanged, cut end included.
            QCOMPARE(QString::fromUtf8(copy.readAll()), stored.toString());
        }
    }

    void unreadableHistoryIsReplacedByTheNextSaveButKept() {
        QTemporaryDir dir;
        // An unbalanced bracket inside a raw string confuses moc, hence the escapes.
        const QString cut = QStringLiteral("[{\"id\":\"1\",\"title\":\"Fisiología");
        seed(dir.path(), NoraviHomePageState::historyKey, cut);
        {
            // The inner scope destroys this state before the file is examined and a second state
            // opens it.
            auto state = startedState(dir.path());
            QTRY_VERIFY(state->historyLoaded());
            auto c = std::make_shared<Conversation>();
            c->id = QStringLiteral("99");
            c->title = QStringLiteral("Nueva");
            state->conversations()->prepend(c);
            QCoro::waitFor(state->saveHistory());
        }
        // The new conversation opens the array, so the unreadable text has been replaced rather
        // than added to.
        QVERIFY(storedHistory(dir.path()).startsWith(QStringLiteral(R"([{"id":"99","title":"Nueva")")));
        QCOMPARE(backups(dir.path()).size(), 1);
        // A second start with a readable history keeps no further copy.
        auto again = startedState(dir.path());
        QTRY_VERIFY(again->historyLoaded());
        QCOMPARE(::ids(*again), QStringList{"99"});
        QCOMPARE(backups(dir.path()).size(), 1);
    }

    void savedHistoryReadsBackFieldForField() {
        QTemporaryDir dir;
        // Taken from the list just before the save, and so in list order, which the final
        // comparison covers too.
        std::vector<Conversation> written;
        {
            auto state = startedState(dir.path());
            QTRY_VERIFY(state->historyLoaded());
            for (int i = 0; i < 3; ++i) {
                auto c = std::make_shared<Conversation>();
                c->id = QString::number(1741944413589793 + i);
                c->title = QStringLiteral("Conversación %1 — ñandú").arg(i);
                c->createdAt = Timestamp(1741944413589793 + i);
                // The values grow with i and each conversation goes in front, so the list is
                // already newest first, the order loading gives. For i = 0 the time ends in 589800
                // and for i = 1 in 590800, while createdAt ends in 793 and 794, which rounding to
                // milliseconds would lose.
                c->updatedAt = Timestamp(1741944413589793 + i * 1000 + 7);
                // The question carries the three attachment strings and the answer leaves them
                // empty, so both forms have to survive the round trip.
                c->messages.append({QStringLiteral("¿Pregunta?"), true, QStringLiteral("a.pdf"),
                                    QStringLiteral("/x/a.pdf"), QStringLiteral("pdf")});
                c->messages.append({QStringLiteral("**Respuesta** $x^2$"), false, {}, {}, {}});
                state->conversations()->prepend(c);
            }
            written = state->conversations()->snapshot();
            QCoro::waitFor(state->saveHistory());
        }
        auto state = startedState(dir.path());
        QTRY_VERIFY(state->historyLoaded());
        QCOMPARE(state->conversations()->snapshot(), written);
    }

    void aSaveBeforeTheHistoryIsReadDoesNotOverwriteIt() {
        QTemporaryDir dir;
        seed(dir.path(), NoraviHomePageState::historyKey,
             QStringLiteral(R"([{"id":"1","updatedAt":"2024-01-01T00:00:00.000"}])"));
        // There is no wait for the history here: the conversation is added and saved while "1" may
        // still be only in the file.
        auto state = startedState(dir.path());
        auto begun = std::make_shared<Conversation>();
        begun->id = QStringLiteral("2");
        begun->updatedAt = Timestamp::now();
        state->conversations()->prepend(begun);
        QCoro::waitFor(state->saveHistory());
        // The save itself must wait for the loading, or it would write a list holding "2" alone
        // and lose "1".
        QVERIFY(state->historyLoaded());
        // Loading joins the stored conversations to the one already begun instead of replacing the
        // list.
        QCOMPARE(ids(*state), (QStringList{"2", "1"}));
        QVERIFY(storedHistory(dir.path()).contains(QStringLiteral(R"({"id":"1",)")));
    }

    void aFailedSaveIsToldOnceAndTheNextGoodSaveWritesEverything() {
#ifndef Q_OS_UNIX
        QSKIP("needs a file size limit");
#else
        QTemporaryDir dir;
        auto state = startedState(dir.path());
        QTRY_VERIFY(state->historyLoaded());
        // Short enough for the test to see the notice go away, and set before the first one can
        // appear.
        state->setNoticeDuration(std::chrono::milliseconds(50));
        // Each "x" is one byte in UTF-8, so size is close to what the message adds to the stored
        // history.
        const auto add = [&](const QString& id, qsizetype size) {
            auto c = std::make_shared<Conversation>();
            c->id = id;
            c->updatedAt = Timestamp::now();
            c->messages.append({QString(size, QChar(u'x')), true, {}, {}, {}});
            state->conversations()->prepend(c);
        };
        const QString failed = QStringLiteral("No se pudo guardar el historial: el disco está lleno. Liberá "
                                              "espacio y se guardará con el próximo "
                                              "cambio.");
        QSignalSpy notices(state.get(), &NoraviHomePageState::currentNoticeChanged);

        add(QStringLiteral("1"), 10);
        QCoro::waitFor(state->saveHistory());
        QCOMPARE(notices.count(), 0);
        {
            // The limit is 65536 bytes for any file of this process, far below the million added
            // next. It is lifted at the end of the scope, before the file is read back.
            const testing::FileSizeLimit full(64 * 1024);
            add(QStringLiteral("2"), 1'000'000);
            QCoro::waitFor(state->saveHistory());
            QCOMPARE(state->currentNotice(), failed);
            // The first notice has to be gone before the next save; otherwise the check after it
            // could not tell an old notice from a repeated one.
            QTRY_COMPARE(state->currentNotice(), QString());
            // The same trouble is not told again at every save.
            QCoro::waitFor(state->saveHistory());
            QCOMPARE(state->currentNotice(), QString());
        }
        // A failed save takes nothing out of the list in memory, and the check below shows that
        // the file does not hold "2".
        QCOMPARE(ids(*state), (QStringList{"2", "1"}));
        QVERIFY(!storedHistory(dir.path()).contains(QStringLiteral(R"("id":"2")")));

        // Nothing has changed since the failure, yet this save must still write "2": a failed save
        // may not count as done.
        QCoro::waitFor(state->saveHistory());
        QCOMPARE(state->currentNotice(), QString());
        QVERIFY(storedHistory(dir.path()).contains(QStringLiteral(R"("id":"2")")));
        {
            // Trouble after a good save is told again.
            const testing::FileSizeLimit full(64 * 1024);
            add(QStringLiteral("3"), 1'000'000);
            QCoro::waitFor(state->saveHistory());
            // The good save in between ends the silence, so the same message appears once more.
            QCOMPARE(state->currentNotice(), failed);
        }
#endif
    }

    void settings_data() {
        QTest::addColumn<QVariant>("scale");
        QTest::addColumn<QVariant>("speed");
        QTest::addColumn<double>("expectedScale");
        QTest::addColumn<qint64>("expectedSpeed");
        // With nothing stored, the scale is 1.0 and the speed 12.
        QTest::newRow("none") << QVariant() << QVariant() << 1.0 << qint64(12);
        QTest::newRow("both") << QVariant(1.12) << QVariant(qint64(6)) << 1.12 << qint64(6);
        // A missing setting falls back alone and leaves the other in force. One of the wrong type,
        // in the rows further down, sends both back to their defaults.
        QTest::newRow("only speed") << QVariant() << QVariant(qint64(24)) << 1.0 << qint64(24);
        QTest::newRow("only scale") << QVariant(0.9) << QVariant() << 0.9 << qint64(12);
        // The scale would be 1.0 either way; it is the speed of 12 instead of the stored 6 that
        // shows both were dropped.
        QTest::newRow("scale stored as integer")
            << QVariant(qint64(1)) << QVariant(qint64(6)) << 1.0 << qint64(12);
        QTest::newRow("speed stored as text")
            << QVariant(1.12) << QVariant(QStringLiteral("6")) << 1.0 << qint64(12);
        QTest::newRow("speed stored as real") << QVariant(1.12) << QVariant(6.0) << 1.0 << qint64(12);
    }
    void settings() {
        QFETCH(QVariant, scale);
        QFETCH(QVariant, speed);
        QFETCH(double, expectedScale);
        QFETCH(qint64, expectedSpeed);
        QTemporaryDir dir;
        QDir().mkpath(dir.path());
        if (scale.isValid())
            seed(dir.path(), NoraviHomePageState::textScaleKey, scale);
        if (speed.isValid())
            seed(dir.path(), NoraviHomePageState::typingSpeedKey, speed);
        auto state = startedState(dir.path());
        QTRY_VERIFY(state->historyLoaded());
        // historyLoaded() speaks only of the history, so the settings are awaited on their own.
        QCoro::waitFor(state->loadSettings());
        QCOMPARE(state->textScale(), expectedScale);
        QCOMPARE(state->typingSpeed(), expectedSpeed);
    }

    void changedSettingsApplyAtOnceAndPersistWithTheirType() {
        QTemporaryDir dir;
        {
            auto state = startedState(dir.path());
            QSignalSpy speedSpy(state.get(), &NoraviHomePageState::typingSpeedChanged);
            auto pending = state->setTypingSpeedTask(24);
            // The new speed and its signal must be there before the task is awaited, so that the
            // change does not hang on the write to disk.
            QCOMPARE(state->typingSpeed(), qint64(24));
            QCOMPARE(speedSpy.size(), 1);
            QCoro::waitFor(std::move(pending));
            QCoro::waitFor(state->setTextScaleTask(1.0));
            QCoro::waitFor(state->setTextScaleTask(0.9));
        }
        auto state = startedState(dir.path());
        // Coming back as 24 and 0.9 also proves the storage classes: the settings rows show that a
        // speed kept as text or real would read as 12.
        QTRY_COMPARE(state->typingSpeed(), qint64(24));
        QTRY_COMPARE(state->textScale(), 0.9);
    }

    void suggestedPromptReplacesTheComposerTextWithTheCaretAtTheEnd() {
        QTemporaryDir dir;
        auto state = startedState(dir.path());
        // Earlier text and a caret at 2 make sure that neither the replacement nor the move to the
        // end can pass by chance.
        state->composerController()->setTextWithCaretAtEnd(QStringLiteral("texto previo"));
        state->composerController()->setCursorPosition(2);
        QSignalSpy focus(state->composerFocus(), &FocusHandle::focusRequested);
        const QString prompt = state->subjects().at(1).toMap().value("prompt").toString();
        state->setSuggestedPrompt(prompt);
        QCOMPARE(state->composerController()->text(), prompt);
        // The caret counts UTF-16 units, as QString::size() does, so an accented letter held in
        // one unit counts once.
        QCOMPARE(state->composerController()->cursorPosition(), int(prompt.size()));
        QCOMPARE(focus.size(), 1);
        QVERIFY(!state->hasSelectedAttachment());
        QVERIFY(!state->hasCurrentConversation());
    }

    void currentConversationThatIsNotListedIsNone() {
        QTemporaryDir dir;
        auto state = startedState(dir.path());
        // Waiting first makes the missing conversation a settled result and not a sign that
        // loading is still under way.
        QTRY_VERIFY(state->historyLoaded());
        QVERIFY(!state->currentConversation());
        QVERIFY(state->messages().isEmpty());
        // Fixes the number of subjects and, through the first and last entries, their order.
        QCOMPARE(state->subjects().size(), 6);
        QCOMPARE(state->subjects().first().toMap().value("title").toString(),
                 QStringLiteral("Biología Celular"));
        QCOMPARE(state->subjects().last().toMap().value("prompt").toString(),
                 QStringLiteral("Quiero practicar Medicina Interna con razonamiento clínico paso a paso."));
    }
};

QTEST_GUILESS_MAIN(HistoryPersistenceTest)
#include "HistoryPersistenceTest.moc"
