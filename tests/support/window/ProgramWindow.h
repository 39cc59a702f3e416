#pragma once

// The program's window as it starts, on the offscreen platform: its own application object loads
// Main.qml over a state holder with a temporary data folder, and a loopback server stands in for the
// assistant unless the test names another address.

#include "app/NoraviHomePageState.h"
#include "support/LoopbackHttpServer.h"
#include "support/window/Gestures.h"
#include "support/window/ItemSearch.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

namespace noravi {
class NoraviIAApp;
}

namespace noravi::testing {

struct WindowOptions {
    QSize size{1280, 800};
    // The assistant server; empty: the window's own loopback server (server()).
    QUrl server{};
    // Whether to wait until the window is exposed and the stored history read; without it the test
    // sees the window as its first frame does.
    bool waitUntilReady = true;
    // A text scale written to the preference file before the program starts, as a run before this one
    // left it.
    std::optional<double> storedTextScale;
    // The program's data folder, for a test that starts the program again on what an earlier run left;
    // empty: a temporary folder of the window's own.
    QString dataFolder{};
};

class ProgramWindow {
public:
    explicit ProgramWindow(WindowOptions options = {});
    ~ProgramWindow();
    ProgramWindow(const ProgramWindow&) = delete;
    ProgramWindow& operator=(const ProgramWindow&) = delete;

    NoraviHomePageState& state() const;
    LoopbackHttpServer& server() { return m_server; }
    QQmlApplicationEngine& engine() const;
    // Null when Main.qml did not load (the reason is in the test's log).
    QQuickWindow* window() const;
    QString dataFolder() const { return m_dataFolder; }
    // A folder for files the student picks or drops, apart from the program's own.
    QString filesFolder() const { return m_files.path(); }

    QQuickItem* find(const QString& objectName) const;
    QList<QQuickItem*> findAll(const QString& objectName) const;
    QQuickItem* findByAccessibleName(const QString& name) const;
    bool isShown(const QString& objectName) const { return isOnScreen(find(objectName)); }

    // Resizes and waits until the window has taken the size.
    void resize(int width, int height);
    void settle() const { waitForFrame(window()); }
    // Clicks once the last frame is drawn, so that the item is where the student sees it.
    void click(QQuickItem* item) const;
    void click(QQuickItem* item, QPointF point) const;
    void clickAt(QPointF scenePoint) const;
    void typeText(const QString& text) const { testing::typeText(window(), text); }
    void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) const {
        testing::pressKey(window(), key, modifiers);
    }
    // Gives the input field the keyboard focus by clicking into it.
    void focusComposer() const;
    void dropFiles(const QList<QUrl>& files) const { testing::dropFiles(window(), files); }

    // Opens a conversation built here, with the given messages, as if it had been stored and picked.
    void openConversation(const QList<ChatMessage>& messages);

    // Sends `question` in the open conversation to the window's own server, set never to answer, and
    // waits until the state holder is busy with it.
    void sendUnanswered(const QString& question);

    // The history as the preference store holds it on disk; null when nothing is stored.
    nlohmann::json storedHistory() const;

private:
    QTemporaryDir m_folder;
    QString m_dataFolder;
    QTemporaryDir m_files;
    LoopbackHttpServer m_server;
    std::unique_ptr<NoraviIAApp> m_app;
};

// A conversation put at the front of the history, as a created one would be.
ConversationPtr addConversation(NoraviHomePageState& state, const QString& id, const QString& title);

} // namespace noravi::testing
