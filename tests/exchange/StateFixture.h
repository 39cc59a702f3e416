#pragma once

// A started state holder on a temporary data folder, and what the tests read back from the disk.

#include "app/NoraviHomePageState.h"
#include "store/PreferenceStore.h"

#include <QCoroTask>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <nlohmann/json.hpp>

namespace noravi::testing {

// QCoro::waitFor hangs on a task that throws; this one turns a throw into false.
inline QCoro::Task<bool> completes(QCoro::Task<> task) {
    try {
        co_await std::move(task);
    } catch (...) {
        co_return false;
    }
    co_return true;
}

inline bool finish(QCoro::Task<> task) {
    return QCoro::waitFor(completes(std::move(task)));
}

inline QCoro::Task<> markingEnd(QCoro::Task<> task, std::shared_ptr<bool> ended) {
    co_await completes(std::move(task));
    *ended = true;
}

// Runs a task without waiting for it here; the flag becomes true when it is over. The flag is shared,
// since a task may outlive the test that started it.
inline std::shared_ptr<bool> startTask(QCoro::Task<> task) {
    auto ended = std::make_shared<bool>(false);
    markingEnd(std::move(task), ended);
    return ended;
}

struct StartedState {
    QTemporaryDir dir;
    std::unique_ptr<NoraviHomePageState> state;

    explicit StartedState(const QUrl& server = QUrl(QStringLiteral("http://127.0.0.1:9"))) { start(server); }

    void start(const QUrl& server) {
        state = std::make_unique<NoraviHomePageState>(server, dir.path());
        state->start();
        if (!QTest::qWaitFor([this] { return state->historyLoaded(); }))
            qWarning("the stored history was not read in time");
    }

    NoraviHomePageState* operator->() const { return state.get(); }

    // The history as the preference store holds it on disk; null when nothing is stored.
    nlohmann::json storedHistory() const {
        PreferenceStore store(QDir(dir.path()).filePath(QStringLiteral("preferences.sqlite3")));
        QCoro::waitFor(completes(store.ready()));
        const std::optional<QString> text = store.getString(NoraviHomePageState::historyKey);
        if (!text)
            return nullptr;
        return nlohmann::json::parse(text->toStdString(), nullptr, false);
    }

    // The texts of the stored messages of one conversation, in order.
    QStringList storedTexts(const QString& conversationId) const {
        QStringList texts;
        const nlohmann::json history = storedHistory();
        if (!history.is_array())
            return texts;
        for (const auto& conversation : history)
            if (conversation.value("id", std::string()) == conversationId.toStdString())
                for (const auto& message : conversation["messages"])
                    texts.append(QString::fromStdString(message.value("text", std::string())));
        return texts;
    }

    QStringList ids() const {
        QStringList list;
        for (const ConversationPtr& c : state->conversations()->items())
            list.append(c->id);
        return list;
    }
};

inline ConversationPtr conversationWith(const QString& id, QStringList texts = {}) {
    auto c = std::make_shared<Conversation>();
    c->id = id;
    c->title = QStringLiteral("Conversación ") + id;
    c->createdAt = c->updatedAt = Timestamp(id.toLongLong());
    for (int i = 0; i < texts.size(); ++i)
        c->messages.append(ChatMessage{texts[i], i % 2 == 0, {}, {}, {}});
    return c;
}

} // namespace noravi::testing
