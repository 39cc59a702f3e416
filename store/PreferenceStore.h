#pragma once

#include "async/Lifetime.h"
#include "store/StoreFailure.h"
#include "store/TextReceiver.h"

#include <QCoroTask>
#include <QFuture>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

namespace noravi {

// Raised for a store that cannot be opened and for a value read as another type than it was stored as.
class PreferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A typed key-value store in one SQLite file: table preferences(key TEXT PRIMARY KEY NOT NULL, value)
// with an untyped value column, so each value keeps its storage class. Values are read into memory once,
// on first use, and reads are then immediate; texts past keptTextLimit stay in the file instead and are
// read again, on the worker, each time they are asked for. Writes update memory at once and are persisted
// on one worker thread in the order they are issued; their tasks complete back on the calling thread.
class PreferenceStore : public QObject {
    Q_OBJECT
public:
    using Text = std::shared_ptr<const std::string>; // UTF-8
    // Texts read from the file have at least this much room allocated past their end, so that a reader
    // that scans ahead in blocks (the history's JSON reader) can parse them where they are.
    static constexpr std::size_t textPadding = 64;
    // Larger texts are not kept in memory once they are in the file.
    static constexpr std::size_t keptTextLimit = 256 << 10;

    explicit PreferenceStore(QString filePath, QObject* parent = nullptr);
    ~PreferenceStore() override; // waits for writes already issued

    QString filePath() const { return m_filePath; }

    // Opens the file (creating it and its folder) and reads every value; later calls wait for the same
    // load. Throws PreferenceError when the store cannot be opened; the next call then tries again. A
    // file that is not a database is set aside and a new one made; one that can be read but not written
    // is read, and each write tries to open it for writing again first.
    QCoro::Task<void> ready();
    bool isLoaded() const { return m_state == State::Loaded; }

    // Why the last open or write failed; None after one that succeeded.
    StoreFailure lastFailure() const { return m_failure; }
    QString lastFailureDetail() const { return m_failureDetail; }
    // Where a damaged file was set aside since the last call, once; empty when none was.
    QString takeSetAsideCopy();

    // Throw PreferenceError when the key holds another type. Only valid once ready() has completed.
    // A text left in the file is read on the worker while the caller waits; a failed read throws too.
    std::optional<qint64> getInt(const QString& key) const;
    std::optional<double> getDouble(const QString& key) const;
    std::optional<Text> getText(const QString& key) const;
    std::optional<QString> getString(const QString& key) const;

    // Hands the text of `key` to `receiver` in pieces on the worker thread, after every write issued
    // before, without keeping it. False when the key holds nothing. Throws PreferenceError when it holds
    // another type, and when it cannot be read: the store then counts as not opened, so that no write
    // replaces what it could not read.
    QCoro::Task<bool> readText(const QString& key, std::shared_ptr<TextReceiver> receiver);

    // Each returns whether the value reached the disk.
    QCoro::Task<bool> setInt(const QString& key, qint64 value);
    QCoro::Task<bool> setDouble(const QString& key, double value);
    QCoro::Task<bool> setString(const QString& key, const QString& value);
    // Text produced on the worker thread, for values too large to build on the user-interface thread.
    // The producer runs after every write issued before it; a read of the key in the meantime waits.
    QCoro::Task<bool> setTextProducedBy(const QString& key, std::function<std::string()> producer);

private:
    struct Connection;
    // A text that is only in the file.
    struct InFile {};
    using Value = std::variant<qint64, double, std::shared_future<Text>, InFile>;
    using Stored = std::variant<qint64, double, Text>;
    using Read = std::variant<qint64, double, Text, InFile>;
    enum class State { Closed, Loading, Loaded, Failed };

    QCoro::Task<bool> write(const QString& key, std::function<Stored()> produce);
    quint64 numberWrite(const QString& key);

    QString m_filePath;
    mutable QThreadPool m_worker;
    std::shared_ptr<Connection> m_connection;
    State m_state = State::Closed;
    struct Loaded {
        bool ok = false;
        std::map<QString, Read> values;
        StoreFailure failure = StoreFailure::None;
        QString error;
        QString setAside;
    };
    std::shared_ptr<Loaded> m_loaded;
    QFuture<void> m_loading;
    std::map<QString, Value> m_values;
    // The number of the last write of each key, so that a finished write knows whether a later one
    // replaced its value in memory.
    std::map<QString, quint64> m_lastWrite;
    quint64 m_writes = 0;
    StoreFailure m_failure = StoreFailure::None;
    QString m_failureDetail;
    QString m_setAside;
    Lifetime m_lifetime;
};

} // namespace noravi
