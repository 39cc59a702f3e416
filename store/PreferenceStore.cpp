#include "store/PreferenceStore.h"

#include "store/MappedReadVfs.h"
#include "store/Timestamp.h"

#include <QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QUrl>
#include <QtConcurrent>
#include <cstring>
#include <filesystem>
#include <future>
#include <sqlite3.h>

namespace noravi {

namespace {

// How long a statement waits for another connection's lock before it fails as locked.
constexpr int busyWait = 5000;
// The same for opening again a store that could not be opened: each save tries, and the question being
// sent waits for its save.
constexpr int reopenBusyWait = 1000;

} // namespace

struct PreferenceStore::Connection {
    sqlite3* db = nullptr;
    QString path;
    bool writable = false;
    QString error;
    StoreFailure failure = StoreFailure::None;
    // Where a damaged file was set aside by the last open, if it was.
    QString setAside;
    // The lock wait while opening.
    int openWait = busyWait;

    ~Connection() { close(); }

    void close() {
        if (db)
            sqlite3_close_v2(db);
        db = nullptr;
        writable = false;
    }

    // Notes why the last call failed, from the connection's own codes.
    void noteFailure(int result) {
        const int extended = db ? sqlite3_extended_errcode(db) : result;
        const int written = takeFailedWriteError();
        failure = storeFailureFrom(extended ? extended : result, written ? written
                                                                 : db    ? sqlite3_system_errno(db)
                                                                         : 0);
        error = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(result));
    }

    bool exec(const char* sql) {
        char* message = nullptr;
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
        sqlite3_free(message);
        if (rc == SQLITE_OK)
            return true;
        noteFailure(rc);
        return false;
    }

    // Opens the file (creating it and its folder) and reads every value. A file that is not a database,
    // or a damaged one, is set aside and a new one made. A file that can be read but not written is
    // read all the same; writes then open it again first. False with `failure` set when nothing could
    // be read.
    bool load(const QString& filePath, int wait, std::map<QString, Read>& values) {
        openWait = wait;
        path = filePath;
        failure = StoreFailure::None;
        setAside.clear();
        takeFailedWriteError();
        if (!makeFolder())
            return false;
        if (QFileInfo(path).isDir()) {
            failure = StoreFailure::Folder;
            error = QStringLiteral("%1 is a folder").arg(path);
            return false;
        }
        if (openWritable() && readAllInto(values))
            return true;
        if (failure == StoreFailure::Damaged) {
            close();
            if (!setAsideDamaged())
                return false;
            return openWritable() && readAllInto(values);
        }
        // A lock held by another program would only be waited for again.
        if (failure == StoreFailure::Locked || failure == StoreFailure::Folder)
            return false;
        // What kept it from being written is kept for the notice.
        const StoreFailure cause = failure;
        const QString why = error;
        const bool read = openReadOnly() && readAllInto(values);
        failure = cause;
        error = why;
        return read;
    }

    bool makeFolder() {
        std::error_code failed;
        const std::filesystem::path folder =
            std::filesystem::path(QFileInfo(path).absolutePath().toStdU16String());
        std::filesystem::create_directories(folder, failed);
        if (!failed && std::filesystem::is_directory(folder, failed))
            return true;
        failure = failed ? storeFailureFrom(SQLITE_CANTOPEN, failed.value()) : StoreFailure::ReadOnly;
        if (failure == StoreFailure::Other)
            failure = StoreFailure::ReadOnly;
        error = QStringLiteral("cannot create the folder of %1").arg(path);
        return false;
    }

    bool openWritable() {
        close();
        const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                       mappedReadVfs());
        if (rc != SQLITE_OK) {
            noteFailure(rc);
            close();
            return false;
        }
        sqlite3_busy_timeout(db, openWait);
        // SQLite falls back to reading a file it may not write; that is no writable store.
        if (sqlite3_db_readonly(db, "main") == 1) {
            failure = StoreFailure::ReadOnly;
            error = QStringLiteral("%1 is read-only").arg(path);
            return false;
        }
        if (!exec("PRAGMA journal_mode=WAL") || !exec("PRAGMA synchronous=FULL") ||
            !exec("CREATE TABLE IF NOT EXISTS preferences(key TEXT PRIMARY KEY NOT NULL, value)"))
            return false;
        sqlite3_busy_timeout(db, busyWait);
        writable = true;
        return true;
    }

    // For a file or folder that cannot be written. A write-ahead log needs its shared-memory file beside
    // the database; where that cannot be made, the file alone is read as unchanging, which is only what
    // it holds when no log with content is left beside it.
    bool openReadOnly() {
        close();
        int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                                 mappedReadVfs());
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db, openWait);
            if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) ==
                SQLITE_OK)
                return true;
        }
        close();
        if (QFileInfo(path + QStringLiteral("-wal")).size() > 0)
            return false;
        const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?immutable=1";
        rc = sqlite3_open_v2(uri.constData(), &db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, mappedReadVfs());
        if (rc != SQLITE_OK) {
            noteFailure(rc);
            close();
            return false;
        }
        return true;
    }

    bool readAllInto(std::map<QString, Read>& values) {
        try {
            values = readAll();
            sqlite3_busy_timeout(db, busyWait);
            return true;
        } catch (const std::exception&) {
            close();
            return false;
        }
    }

    // Renamed beside itself with its log, so that nothing of it is lost.
    bool setAsideDamaged() {
        const QFileInfo file(path);
        const QString aside = file.dir().filePath(QStringLiteral("%1-damaged-%2.%3")
                                                      .arg(file.completeBaseName())
                                                      .arg(Timestamp::now().microsSinceEpoch())
                                                      .arg(file.suffix()));
        if (!QFile::rename(path, aside)) {
            error = QStringLiteral("cannot set %1 aside").arg(path);
            return false;
        }
        for (const QLatin1String companion : {QLatin1String("-wal"), QLatin1String("-shm")})
            if (QFileInfo::exists(path + companion))
                QFile::rename(path + companion, aside + companion);
        setAside = aside;
        failure = StoreFailure::None;
        return true;
    }

    // Before a write: a store read without the right to write is opened again for writing.
    bool ensureWritable() {
        if (writable)
            return true;
        if (path.isEmpty())
            return false;
        if (openWritable())
            return true;
        // Still readable, for the texts that are only in the file.
        const StoreFailure cause = failure;
        const QString why = error;
        openReadOnly();
        failure = cause;
        error = why;
        return false;
    }

    // One read transaction, so that the values read one by one belong to the same moment.
    std::map<QString, Read> readAll() {
        if (!exec("BEGIN"))
            throw PreferenceError(error.toStdString());
        try {
            std::map<QString, Read> values = readEachValue();
            exec("COMMIT");
            return values;
        } catch (...) {
            exec("ROLLBACK");
            throw;
        }
    }

    std::map<QString, Read> readEachValue() {
        std::map<QString, Read> values;
        sqlite3_stmt* statement = nullptr;
        // Texts and blobs are not selected: a value of tens of megabytes would be copied into the
        // statement's own buffer first. They are read below straight into the buffer that keeps them.
        if (sqlite3_prepare_v2(db,
                               "SELECT rowid, key, typeof(value),"
                               " CASE WHEN typeof(value) IN ('integer', 'real') THEN value END"
                               " FROM preferences",
                               -1, &statement, nullptr) != SQLITE_OK) {
            noteFailure(SQLITE_ERROR);
            throw PreferenceError(error.toStdString());
        }
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            const sqlite3_int64 rowid = sqlite3_column_int64(statement, 0);
            const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
            const QString key = QString::fromUtf8(keyText, sqlite3_column_bytes(statement, 1));
            const std::string_view type(reinterpret_cast<const char*>(sqlite3_column_text(statement, 2)),
                                        std::size_t(sqlite3_column_bytes(statement, 2)));
            if (type == "integer")
                values.emplace(key, qint64(sqlite3_column_int64(statement, 3)));
            else if (type == "real")
                values.emplace(key, sqlite3_column_double(statement, 3));
            else if (type == "text" || type == "blob")
                values.emplace(key, readKeptBytes(rowid));
        }
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE) {
            noteFailure(rc);
            throw PreferenceError(error.toStdString());
        }
        return values;
    }

    // The value's bytes as stored, with PreferenceStore::textPadding bytes of room after them, or InFile
    // past PreferenceStore::keptTextLimit.
    Read readKeptBytes(sqlite3_int64 rowid) {
        sqlite3_blob* blob = openBlob(rowid);
        const auto close = qScopeGuard([blob] { sqlite3_blob_close(blob); });
        const int size = sqlite3_blob_bytes(blob);
        if (std::size_t(size) > keptTextLimit)
            return InFile{};
        WholeText bytes(textPadding);
        readPieces(blob, bytes);
        return std::make_shared<const std::string>(bytes.take());
    }

    sqlite3_blob* openBlob(sqlite3_int64 rowid) {
        sqlite3_blob* blob = nullptr;
        if (sqlite3_blob_open(db, "main", "preferences", "value", rowid, 0, &blob) != SQLITE_OK) {
            sqlite3_blob_close(blob);
            throw PreferenceError(sqlite3_errmsg(db));
        }
        return blob;
    }

    void readPieces(sqlite3_blob* blob, TextReceiver& receiver) {
        // Pieces small enough that a receiver which decodes them as they come never holds much.
        constexpr int piece = 1 << 20;
        const int size = sqlite3_blob_bytes(blob);
        receiver.begin(std::size_t(size));
        for (int offset = 0; offset < size;) {
            const int n = std::min(piece, size - offset);
            if (sqlite3_blob_read(blob, receiver.room(std::size_t(n)), n, offset) != SQLITE_OK)
                throw PreferenceError(sqlite3_errmsg(db));
            offset += n;
            if (!receiver.filled(std::size_t(n)))
                return;
        }
    }

    // The text or blob of `key`, in one read transaction. Its pages are copied from a window of the file
    // moved along the value (SQLite's own mapping of the file would hold as much again as the value
    // while the read lasts; a read() per page costs a system call each).
    void readText(const QString& key, TextReceiver& receiver) {
        if (!exec("BEGIN"))
            throw PreferenceError(error.toStdString());
        const auto end = qScopeGuard([this] { exec("COMMIT"); });
        const bool mapped = setMappedReads(db, true);
        const auto unmap = qScopeGuard([this, mapped] {
            if (mapped)
                setMappedReads(db, false);
        });
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT rowid FROM preferences WHERE key = ?1", -1, &statement, nullptr) !=
            SQLITE_OK)
            throw PreferenceError(sqlite3_errmsg(db));
        const QByteArray keyUtf8 = key.toUtf8();
        sqlite3_bind_text(statement, 1, keyUtf8.constData(), int(keyUtf8.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(statement);
        const sqlite3_int64 rowid = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        if (rc != SQLITE_ROW)
            throw PreferenceError(rc == SQLITE_DONE ? "the value of " + key.toStdString() + " is gone"
                                                    : std::string(sqlite3_errmsg(db)));
        sqlite3_blob* blob = openBlob(rowid);
        const auto close = qScopeGuard([blob] { sqlite3_blob_close(blob); });
        readPieces(blob, receiver);
    }

    bool write(const QString& key, const Stored& value) {
        takeFailedWriteError();
        if (!ensureWritable())
            return false;
        sqlite3_stmt* statement = nullptr;
        if (const int rc = sqlite3_prepare_v2(
                db, "INSERT OR REPLACE INTO preferences(key, value) VALUES(?1, ?2)", -1, &statement, nullptr);
            rc != SQLITE_OK) {
            noteFailure(rc);
            return false;
        }
        const QByteArray keyUtf8 = key.toUtf8();
        sqlite3_bind_text(statement, 1, keyUtf8.constData(), int(keyUtf8.size()), SQLITE_TRANSIENT);
        if (const auto* i = std::get_if<qint64>(&value))
            sqlite3_bind_int64(statement, 2, *i);
        else if (const auto* d = std::get_if<double>(&value))
            sqlite3_bind_double(statement, 2, *d);
        else {
            const Text& s = std::get<Text>(value);
            sqlite3_bind_text64(statement, 2, s->data(), s->size(), SQLITE_STATIC, SQLITE_UTF8);
        }
        const int rc = sqlite3_step(statement);
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE) {
            noteFailure(rc);
            return false;
        }
        failure = StoreFailure::None;
        return true;
    }
};

namespace {

// Wraps a text that is already known in a finished future, so that getText can treat it like one
// still being produced.
std::shared_future<PreferenceStore::Text> readyText(PreferenceStore::Text text) {
    std::promise<PreferenceStore::Text> promise;
    promise.set_value(std::move(text));
    return promise.get_future().share();
}

// What the reading of a text on the worker ended in.
struct TextRead {
    bool fromFile = false;
    std::exception_ptr error;
};

} // namespace

PreferenceStore::PreferenceStore(QString filePath, QObject* parent)
    : QObject(parent), m_filePath(std::move(filePath)), m_connection(std::make_shared<Connection>()) {
    // A single thread makes the pool a queue: jobs run in the order they were started, the load
    // before any write.
    m_worker.setMaxThreadCount(1);
    m_worker.setExpiryTimeout(-1);
}

PreferenceStore::~PreferenceStore() {
    m_worker.waitForDone();
}

QCoro::Task<void> PreferenceStore::ready() {
    const Lifetime::Guard self = m_lifetime.guard();
    // A store that could not be opened is tried again by the next caller: the disk may have room again,
    // another program may have let go of the file.
    if (m_state == State::Closed || m_state == State::Failed) {
        const int wait = m_state == State::Failed ? reopenBusyWait : busyWait;
        m_state = State::Loading;
        m_loaded = std::make_shared<Loaded>();
        m_loading = QtConcurrent::run(
            &m_worker, [connection = m_connection, path = m_filePath, loaded = m_loaded, wait] {
                try {
                    loaded->ok = connection->load(path, wait, loaded->values);
                } catch (const std::exception& e) {
                    loaded->ok = false;
                    connection->error = QString::fromUtf8(e.what());
                }
                loaded->failure = connection->failure;
                loaded->error = connection->error;
                loaded->setAside = connection->setAside;
            });
    }
    if (m_state == State::Loading) {
        // The result travels through a shared struct rather than the awaited value: GCC 12 can destroy a
        // non-trivial co_await result twice.
        const auto loaded = m_loaded;
        auto loading = m_loading;
        co_await loading;
        if (!self.alive())
            throw PreferenceError("the preference store was closed");
        if (m_state == State::Loading) {
            m_failure = loaded->failure;
            m_failureDetail = loaded->error;
            if (!loaded->setAside.isEmpty())
                m_setAside = loaded->setAside;
            if (loaded->ok) {
                m_values.clear();
                for (auto& [key, value] : loaded->values) {
                    if (auto* text = std::get_if<Text>(&value))
                        m_values.emplace(key, readyText(std::move(*text)));
                    else if (const auto* i = std::get_if<qint64>(&value))
                        m_values.emplace(key, *i);
                    else if (const auto* d = std::get_if<double>(&value))
                        m_values.emplace(key, *d);
                    else
                        m_values.emplace(key, InFile{});
                }
                m_state = State::Loaded;
            } else {
                m_state = State::Failed;
            }
            m_loaded.reset();
        }
    }
    if (m_state == State::Failed)
        throw PreferenceError("the preference store could not be opened");
}

QString PreferenceStore::takeSetAsideCopy() {
    return std::exchange(m_setAside, QString());
}

std::optional<qint64> PreferenceStore::getInt(const QString& key) const {
    const auto it = m_values.find(key);
    if (it == m_values.end())
        return std::nullopt;
    if (const auto* i = std::get_if<qint64>(&it->second))
        return *i;
    throw PreferenceError("the value of " + key.toStdString() + " is not an integer");
}

std::optional<double> PreferenceStore::getDouble(const QString& key) const {
    const auto it = m_values.find(key);
    if (it == m_values.end())
        return std::nullopt;
    if (const auto* d = std::get_if<double>(&it->second))
        return *d;
    // Integers are not converted: a key written with setInt throws here.
    throw PreferenceError("the value of " + key.toStdString() + " is not a real number");
}

std::optional<PreferenceStore::Text> PreferenceStore::getText(const QString& key) const {
    const auto it = m_values.find(key);
    if (it == m_values.end())
        return std::nullopt;
    if (const auto* t = std::get_if<std::shared_future<Text>>(&it->second))
        return t->get();
    if (std::holds_alternative<InFile>(it->second)) {
        auto whole = std::make_shared<WholeText>(textPadding);
        auto outcome = std::make_shared<TextRead>();
        // Waited for through a promise: QFuture::waitForFinished would run a task that has not started
        // on this thread, ahead of the writes queued before it and beside the one running.
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> read = done->get_future();
        const QFuture<void> reading =
            QtConcurrent::run(&m_worker, [connection = m_connection, key, whole, outcome, done] {
                try {
                    connection->readText(key, *whole);
                } catch (...) {
                    outcome->error = std::current_exception();
                }
                done->set_value();
            });
        read.wait();
        if (outcome->error)
            std::rethrow_exception(outcome->error);
        return std::make_shared<const std::string>(whole->take());
    }
    throw PreferenceError("the value of " + key.toStdString() + " is not a string");
}

std::optional<QString> PreferenceStore::getString(const QString& key) const {
    const auto text = getText(key);
    if (!text)
        return std::nullopt;
    return QString::fromUtf8((*text)->data(), qsizetype((*text)->size()));
}

QCoro::Task<bool> PreferenceStore::readText(const QString& key, std::shared_ptr<TextReceiver> receiver) {
    const Lifetime::Guard self = m_lifetime.guard();
    const auto it = m_values.find(key);
    if (it == m_values.end())
        co_return false;
    auto outcome = std::make_shared<TextRead>();
    QFuture<void> reading;
    if (const auto* t = std::get_if<std::shared_future<Text>>(&it->second)) {
        reading = QtConcurrent::run(&m_worker, [text = *t, receiver, outcome] {
            try {
                const Text& bytes = text.get();
                receiver->begin(bytes->size());
                if (!bytes->empty()) {
                    std::memcpy(receiver->room(bytes->size()), bytes->data(), bytes->size());
                    receiver->filled(bytes->size());
                }
            } catch (...) {
                outcome->error = std::current_exception();
            }
        });
    } else if (std::holds_alternative<InFile>(it->second)) {
        outcome->fromFile = true;
        reading = QtConcurrent::run(&m_worker, [connection = m_connection, key, receiver, outcome] {
            try {
                connection->readText(key, *receiver);
            } catch (...) {
                outcome->error = std::current_exception();
            }
        });
    } else {
        throw PreferenceError("the value of " + key.toStdString() + " is not a string");
    }
    co_await reading;
    if (!self.alive())
        throw PreferenceError("the preference store was closed");
    if (outcome->error) {
        if (outcome->fromFile)
            m_state = State::Failed;
        std::rethrow_exception(outcome->error);
    }
    co_return true;
}

quint64 PreferenceStore::numberWrite(const QString& key) {
    return m_lastWrite[key] = ++m_writes;
}

QCoro::Task<bool> PreferenceStore::write(const QString& key, std::function<Stored()> produce) {
    const Lifetime::Guard self = m_lifetime.guard();
    struct Outcome {
        bool written = false;
        StoreFailure failure = StoreFailure::None;
        QString error;
    };
    auto outcome = std::make_shared<Outcome>();
    QFuture<void> done =
        QtConcurrent::run(&m_worker, [connection = m_connection, key, produce = std::move(produce), outcome] {
            try {
                outcome->written = connection->write(key, produce());
            } catch (const std::exception& e) {
                outcome->written = false;
                connection->failure = StoreFailure::Other;
                connection->error = QString::fromUtf8(e.what());
            }
            outcome->failure = outcome->written ? StoreFailure::None : connection->failure;
            outcome->error = outcome->written ? QString() : connection->error;
        });
    co_await done;
    if (self.alive()) {
        m_failure = outcome->failure;
        m_failureDetail = outcome->error;
    }
    co_return outcome->written;
}

QCoro::Task<bool> PreferenceStore::setInt(const QString& key, qint64 value) {
    if (!isLoaded())
        co_return false;
    m_values.insert_or_assign(key, value);
    numberWrite(key);
    auto task = write(key, [value] { return Stored(value); });
    co_return co_await std::move(task);
}

QCoro::Task<bool> PreferenceStore::setDouble(const QString& key, double value) {
    if (!isLoaded())
        co_return false;
    m_values.insert_or_assign(key, value);
    numberWrite(key);
    auto task = write(key, [value] { return Stored(value); });
    co_return co_await std::move(task);
}

QCoro::Task<bool> PreferenceStore::setString(const QString& key, const QString& value) {
    if (!isLoaded())
        co_return false;
    auto text = std::make_shared<const std::string>(value.toStdString());
    m_values.insert_or_assign(key, readyText(text));
    numberWrite(key);
    auto task = write(key, [text] { return Stored(text); });
    co_return co_await std::move(task);
}

QCoro::Task<bool> PreferenceStore::setTextProducedBy(const QString& key,
                                                     std::function<std::string()> producer) {
    const Lifetime::Guard self = m_lifetime.guard();
    // The caller's key may be gone once the write is done.
    const QString name = key;
    if (!isLoaded())
        co_return false;
    auto promise = std::make_shared<std::promise<Text>>();
    const std::shared_future<Text> text = promise->get_future().share();
    m_values.insert_or_assign(key, text);
    const quint64 number = numberWrite(key);
    auto task = write(key, [promise, producer = std::move(producer)] {
        try {
            auto text = std::make_shared<const std::string>(producer());
            promise->set_value(text);
            return Stored(std::move(text));
        } catch (...) {
            promise->set_exception(std::current_exception());
            throw;
        }
    });
    const bool written = co_await std::move(task);
    // Once in the file, a large text is read from there when it is asked for, unless a later write
    // has replaced it in memory meanwhile.
    if (written && self.alive() && m_lastWrite[name] == number && text.get()->size() > keptTextLimit)
        m_values.insert_or_assign(name, InFile{});
    co_return written;
}

} // namespace noravi
