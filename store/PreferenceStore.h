#pragma once

#include "async/Lifetime.h"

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
// with an untyped value column, so each value keeps its storage class. All values are read into memory
// once, on first use; reads are then immediate. Writes update memory at once and are persisted on one
// worker thread in the order they are issued; their tasks complete back on the calling thread.
class PreferenceStore : public QObject {
    Q_OBJECT
public:
    using Text = std::shared_ptr<const std::string>; // UTF-8
    // Texts read from the file have at least this much room allocated past their end, so that a reader
    // that scans ahead in blocks (the history's JSON reader) can parse them where they are.
    static constexpr std::size_t textPadding = 64;

    explicit PreferenceStore(QString filePath, QObject* parent = nullptr);
    ~PreferenceStore() override; // waits for writes already issued

    QString filePath() const { return m_filePath; }

    // Opens the file (creating it and its folder) and reads every value; later calls wait for the same
    // load. Throws PreferenceError when the store cannot be opened.
    QCoro::Task<void> ready();
    bool isLoaded() const { return m_state == State::Loaded; }

    // Throw PreferenceError when the key holds another type. Only valid once ready() has completed.
    std::optional<qint64> getInt(const QString& key) const;
    std::optional<double> getDouble(const QString& key) const;
    std::optional<Text> getText(const QString& key) const;
    std::optional<QString> getString(const QString& key) const;

    // Each returns whether the value reached the disk.
    QCoro::Task<bool> setInt(const QString& key, qint64 value);
    QCoro::Task<bool> setDouble(const QString& key, double value);
    QCoro::Task<bool> setString(const QString& key, const QString& value);
    // Text produced on the worker thread, for values too large to build on the user-interface thread.
    // The producer runs after every write issued before it; a read of the key in the meantime waits.
    QCoro::Task<bool> setTextProducedBy(const QString& key, std::function<std::string()> producer);

private:
    struct Connection;
    using Value = std::variant<qint64, double, std::shared_future<Text>>;
    using Stored = std::variant<qint64, double, Text>;
    enum class State { Closed, Loading, Loaded, Failed };

    QCoro::Task<bool> write(const QString& key, std::function<Stored()> produce);

    QString m_filePath;
    QThreadPool m_worker;
    std::shared_ptr<Connection> m_connection;
    State m_state = State::Closed;
    struct Loaded {
        bool ok = false;
        std::map<QString, Stored> values;
    };
    std::shared_ptr<Loaded> m_loaded;
    QFuture<void> m_loading;
    std::map<QString, Value> m_values;
    Lifetime m_lifetime;
};

} // namespace noravi
