#include "support/window/StoredHistory.h"

#include "app/NoraviHomePageState.h"
#include "store/PreferenceStore.h"

#include <QCoroTask>
#include <QDir>

namespace noravi::testing {

namespace {

// QCoro::waitFor hangs on a task that throws; this one turns a throw into false.
QCoro::Task<bool> completes(QCoro::Task<> task) {
    try {
        co_await std::move(task);
    } catch (...) {
        co_return false;
    }
    co_return true;
}

} // namespace

nlohmann::json storedHistory(const QString& dataFolder) {
    PreferenceStore store(QDir(dataFolder).filePath(QStringLiteral("preferences.sqlite3")));
    QCoro::waitFor(completes(store.ready()));
    const std::optional<QString> text = store.getString(NoraviHomePageState::historyKey);
    if (!text)
        return nullptr;
    return nlohmann::json::parse(text->toStdString(), nullptr, false);
}

} // namespace noravi::testing
