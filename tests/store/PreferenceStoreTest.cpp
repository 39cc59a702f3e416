/*
 * Exercises a preference store kept in an SQLite file through its coroutine interface: typed
 * values, texts produced on demand, texts handed over in pieces, the order of writes, and
 * failures. Each test works in a temporary folder of its own and runs tasks to their end with
 * QCoro::waitFor. Several open a second store on the same file, so that what they compare comes
 * from disk and not from memory. A raw sqlite3 connection inspects, prepares or alters the file
 * from outside where the store's own view would prove nothing. Calls expected to throw inside a
 * task go through wrappers that turn PreferenceError into false.
 */
#include "store/PreferenceStore.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

using namespace noravi;

// QTest::addColumn and QFETCH handle column types as metatypes, and one data table below has a
// column of optional integers.
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

// What the sqlite3 command would print for typeof(value).
QString storedType(const QString& file, const QString& key) {
    sqlite3* db = nullptr;
    // Read-only, so that looking can neither create a missing file nor change what is stored.
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT typeof(value) FROM preferences WHERE key = ?1", -1, &st, nullptr);
    // A named copy, so that the pointer and the byte count below describe one buffer; the length
    // SQLite wants is in bytes, not characters.
    const QByteArray k = key.toUtf8();
    sqlite3_bind_text(st, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT);
    QString type;
    // A key without a row leaves the type empty, which matches none of the names the tests compare
    // with.
    if (sqlite3_step(st) == SQLITE_ROW)
        type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return type;
}

// QCoro::waitFor does not carry exceptions out of the task, so the failure becomes a value here.
QCoro::Task<bool> opens(PreferenceStore& store) {
    try {
        co_await store.ready();
        co_return true;
    } catch (const PreferenceError&) {
        co_return false;
    }
}

// Keeps what arrives and how it was cut.
class Pieces final : public TextReceiver {
public:
    // Grows the text by `size` and returns the start of the new part, so each piece lands right
    // behind the last. With 10 bytes held and a size of 4, the text becomes 14 bytes and the
    // pointer stands at offset 10. The next call may move the buffer, so a pointer is good only
    // until then.
    char* room(std::size_t size) override {
        m_text.resize(m_text.size() + qsizetype(size));
        return m_text.data() + m_text.size() - qsizetype(size);
    }
    // Takes every piece as filled whole: room() has already lengthened the text, and the size
    // passed here does not shorten it.
    bool filled(std::size_t) override {
        ++count;
        return true;
    }
    QByteArray text() const { return m_text; }
    // Never reset, just as the text is never emptied, so a read that is to be judged alone needs a
    // fresh receiver.
    int count = 0;

private:
    QByteArray m_text;
};

// Tells only whether PreferenceError was thrown, not whether a text was found: readText giving
// false for a missing key still counts as true here. The store and key are held by reference, so
// the caller must wait for the task while both live.
QCoro::Task<bool> readsWithoutError(PreferenceStore& store, const QString& key,
                                    std::shared_ptr<TextReceiver> receiver) {
    try {
        co_await store.readText(key, std::move(receiver));
        co_return true;
    } catch (const PreferenceError&) {
        co_return false;
    }
}

// 3,000,003 bytes, with an end unlike the filling so that a misplaced tail shows in a comparison.
std::string largeText(char fill) {
    return std::string(3'000'000, fill) + "fin";
}

// An open store whose `key` was just saved as largeText('a'); none when the save failed.
std::unique_ptr<PreferenceStore> storeWithLargeText(const QString& file, const QString& key) {
    auto store = std::make_unique<PreferenceStore>(file);
    QCoro::waitFor(store->ready());
    // Waited for, so callers may rely on the text being saved even if they drop the returned store
    // at once.
    if (!QCoro::waitFor(store->setTextProducedBy(key, [] { return largeText('a'); })))
        return nullptr;
    return store;
}

} // namespace

class PreferenceStoreTest : public QObject {
    Q_OBJECT

private slots:
    void valuesKeepTheirTypeAcrossRuns() {
        QTemporaryDir dir;
        // Neither `nuevo` nor `sub` exists yet, so opening the store has to make the folders as
        // well.
        const QString file = dir.filePath(QStringLiteral("nuevo/sub/preferences.sqlite3"));
        {
            PreferenceStore store(file);
            QCoro::waitFor(store.ready());
            QVERIFY(QFile::exists(file));
            QVERIFY(!store.getInt(QStringLiteral("a")));
            QVERIFY(QCoro::waitFor(store.setInt(QStringLiteral("speed"), 24)));
            // A double without a fraction is the telling case: stored as an integer it would fail
            // the typeof check below, and getDouble refuses integers.
            QVERIFY(QCoro::waitFor(store.setDouble(QStringLiteral("scale"), 1.0)));
            QVERIFY(QCoro::waitFor(store.setString(QStringLiteral("text"), QStringLiteral("¿Qué? ñ"))));
            // Visible at once, before the write completes.
            auto pending = store.setInt(QStringLiteral("speed"), 6);
            QCOMPARE(store.getInt(QStringLiteral("speed")), std::optional<qint64>(6));
            QVERIFY(QCoro::waitFor(std::move(pending)));
        }
        // The first store ended with its block, so everything from here on comes from the file.
        QCOMPARE(storedType(file, QStringLiteral("speed")), QStringLiteral("integer"));
        QCOMPARE(storedType(file, QStringLiteral("scale")), QStringLiteral("real"));
        QCOMPARE(storedType(file, QStringLiteral("text")), QStringLiteral("text"));

        PreferenceStore again(file);
        QCoro::waitFor(again.ready());
        QCOMPARE(again.getInt(QStringLiteral("speed")), std::optional<qint64>(6));
        QCOMPARE(again.getDouble(QStringLiteral("scale")), std::optional<double>(1.0));
        QCOMPARE(again.getString(QStringLiteral("text")), std::optional<QString>(QStringLiteral("¿Qué? ñ")));
    }

    // Values as another program may have written them: each read back with its bytes whole, texts with
    // room after them for a reader that scans ahead.
    void valuesWrittenElsewhereReadBackWhole_data() {
        // Pasted as it stands into the INSERT below, so each row gives an SQL expression with its
        // own quotes.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QByteArray>("text"); // null when no text is expected
        QTest::addColumn<std::optional<qint64>>("integer");
        // QByteArray("") is empty but not null and expects a text of length zero; QByteArray() is
        // null and expects no text.
        QTest::newRow("empty text") << "''" << QByteArray("") << std::optional<qint64>();
        QTest::newRow("text") << "'¿Qué? ñ'" << QByteArray("¿Qué? ñ") << std::optional<qint64>();
        // The explicit length keeps the leading zero byte, where a plain C string would end.
        QTest::newRow("blob") << "x'00ff41'" << QByteArray("\x00\xff\x41", 3) << std::optional<qint64>();
        // A precision on %c repeats the character in SQLite's printf, so the database builds the
        // 3,000,003 bytes from a short statement.
        QTest::newRow("text over many pages")
            << "printf('%.*c', 3000000, 'a') || 'fin'" << QByteArray(3'000'000, 'a') + "fin"
            << std::optional<qint64>();
        QTest::newRow("integer") << "42" << QByteArray() << std::optional<qint64>(42);
        QTest::newRow("null") << "NULL" << QByteArray() << std::optional<qint64>();
    }
    void valuesWrittenElsewhereReadBackWhole() {
        QFETCH(QString, sql);
        QFETCH(QByteArray, text);
        QFETCH(std::optional<qint64>, integer);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("preferences.sqlite3"));
        sqlite3* db = nullptr;
        sqlite3_open(file.toUtf8().constData(), &db);
        // `value` has no declared type, so SQLite converts nothing and each expression keeps its
        // own storage class.
        const QByteArray statements = "CREATE TABLE preferences(key TEXT PRIMARY KEY NOT NULL, value);"
                                      "INSERT INTO preferences VALUES('otro', 1);"
                                      "INSERT INTO preferences VALUES('k', " +
                                      sql.toUtf8() + ");";
        QCOMPARE(sqlite3_exec(db, statements.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);

        PreferenceStore store(file);
        QVERIFY(QCoro::waitFor(opens(store)));
        // A plain neighbour, to show that the value under `k` does not keep other rows from
        // loading.
        QCOMPARE(store.getInt(QStringLiteral("otro")), std::optional<qint64>(1));
        // Integers go first: the row for 42 has a null text too and would otherwise be checked
        // only for having no text.
        if (integer) {
            QCOMPARE(store.getInt(QStringLiteral("k")), integer);
        } else if (text.isNull()) {
            QVERIFY(!store.getText(QStringLiteral("k")));
        } else {
            const std::optional<PreferenceStore::Text> read = store.getText(QStringLiteral("k"));
            QVERIFY(read);
            QCOMPARE(QByteArray::fromStdString(**read), text);
            QVERIFY((*read)->capacity() >= (*read)->size() + PreferenceStore::textPadding);
        }
    }

    void wrongTypeIsAnError() {
        QTemporaryDir dir;
        PreferenceStore store(dir.filePath(QStringLiteral("p.sqlite3")));
        QCoro::waitFor(store.ready());
        QCoro::waitFor(store.setInt(QStringLiteral("scale"), 1));
        QCoro::waitFor(store.setString(QStringLiteral("s"), QStringLiteral("12")));
        // Nothing is converted: the integer 1 is refused as a double and as a string, and "12" is
        // refused as an integer although it would parse.
        QVERIFY_THROWS_EXCEPTION(PreferenceError, store.getDouble(QStringLiteral("scale")));
        QVERIFY_THROWS_EXCEPTION(PreferenceError, store.getString(QStringLiteral("scale")));
        QVERIFY_THROWS_EXCEPTION(PreferenceError, store.getInt(QStringLiteral("s")));
    }

    void writesLandInTheOrderIssued() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("p.sqlite3"));
        {
            PreferenceStore store(file);
            QCoro::waitFor(store.ready());
            // Collected instead of awaited one by one, so that a small write issued after a large
            // one has the chance to overtake it.
            std::vector<QCoro::Task<bool>> writes;
            for (int i = 0; i < 50; ++i) {
                // Large values produced on the worker interleaved with small ones.
                if (i % 2 == 0)
                    writes.push_back(store.setTextProducedBy(
                        QStringLiteral("h"), [i] { return std::string(200000, 'x') + std::to_string(i); }));
                else
                    writes.push_back(store.setString(QStringLiteral("h"), QString::number(i)));
            }
            for (auto& w : writes)
                QVERIFY(QCoro::waitFor(std::move(w)));
            // The last `i` is 49, an odd one, so the small string must win; if write 48 landed
            // later, the value would be 200,000 letters followed by "48".
            QCOMPARE(store.getString(QStringLiteral("h")), std::optional<QString>(QStringLiteral("49")));
        }
        PreferenceStore again(file);
        QCoro::waitFor(again.ready());
        QCOMPARE(again.getString(QStringLiteral("h")), std::optional<QString>(QStringLiteral("49")));
    }

    // Large texts are not kept in memory once written or read: each read goes to the file, after the
    // writes issued before it, and gives the text of the last of them.
    void largeTextsAreReadFromTheFileEachTime() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("p.sqlite3"));
        const QString key = QStringLiteral("h");
        {
            const std::unique_ptr<PreferenceStore> store = storeWithLargeText(file, key);
            QVERIFY(store);
            QCOMPARE(QByteArray::fromStdString(**store->getText(key)),
                     QByteArray::fromStdString(largeText('a')));
            // Not awaited: the read still comes after it.
            auto pending = store->setTextProducedBy(key, [] { return largeText('b'); });
            auto pieces = std::make_shared<Pieces>();
            QVERIFY(QCoro::waitFor(store->readText(key, pieces)));
            QCOMPARE(pieces->text(), QByteArray::fromStdString(largeText('b')));
            QVERIFY(QCoro::waitFor(std::move(pending)));
            // A key never saved is no error: readText gives false and throws nothing.
            QVERIFY(!QCoro::waitFor(store->readText(QStringLiteral("nada"), pieces)));
        }
        PreferenceStore again(file);
        QCoro::waitFor(again.ready());
        auto pieces = std::make_shared<Pieces>();
        QVERIFY(QCoro::waitFor(again.readText(key, pieces)));
        // More than one piece shows that the text was handed over in parts.
        QVERIFY(pieces->count > 1);
        QCOMPARE(pieces->text(), QByteArray::fromStdString(largeText('b')));
        QVERIFY(QCoro::waitFor(again.setInt(QStringLiteral("i"), 1)));
        QVERIFY_THROWS_EXCEPTION(PreferenceError, again.getInt(key));
        // An integer under the key makes readText throw, unlike the missing key above.
        QVERIFY(!QCoro::waitFor(readsWithoutError(again, QStringLiteral("i"), pieces)));
    }

    // A text left in the file that can no longer be read (here another program removed it) fails the
    // store: nothing may be written over what could not be read. The next caller opens it again and
    // reads what it holds now.
    void aTextThatCannotBeReadFailsTheStore() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("p.sqlite3"));
        const QString key = QStringLiteral("h");
        QVERIFY(storeWithLargeText(file, key));
        PreferenceStore store(file);
        // Opened before the row is deleted: the store then still counts on a text that is gone,
        // whereas one opened afterwards would just find no such key.
        QCoro::waitFor(store.ready());
        sqlite3* db = nullptr;
        sqlite3_open(file.toUtf8().constData(), &db);
        QCOMPARE(sqlite3_exec(db, "DELETE FROM preferences", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        QVERIFY_THROWS_EXCEPTION(PreferenceError, store.getText(key));
        // The exception from getText leaves the store loaded; it no longer is once the failed
        // readText has been waited for.
        QVERIFY(store.isLoaded());
        QVERIFY(!QCoro::waitFor(readsWithoutError(store, key, std::make_shared<Pieces>())));
        QVERIFY(!store.isLoaded());
        QVERIFY(!QCoro::waitFor(store.setInt(QStringLiteral("a"), 1)));
        QVERIFY(QCoro::waitFor(opens(store)));
        // Opened anew, the store sees the emptied table, so the key is now simply missing and
        // nothing is thrown.
        QVERIFY(!store.getText(key));
    }

    void unopenableStoreFailsEveryCaller() {
        QTemporaryDir dir;
        // A plain file stands where the path needs a folder, so the open fails even for root, whom
        // permissions would not stop.
        QFile blocker(dir.filePath(QStringLiteral("archivo")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        PreferenceStore store(dir.filePath(QStringLiteral("archivo/p.sqlite3")));
        QVERIFY(!QCoro::waitFor(opens(store)));
        // Asked twice, because a later caller must get the failure too and not a store that seems
        // open.
        QVERIFY(!QCoro::waitFor(opens(store)));
        QVERIFY(!QCoro::waitFor(store.setInt(QStringLiteral("a"), 1)));
    }
};

// No window is needed, but waitFor runs an event loop, which wants the application object made
// here.
QTEST_GUILESS_MAIN(PreferenceStoreTest)
#include "PreferenceStoreTest.moc"
