#pragma once

// The real window over a started state holder in a temporary folder, on the
// offscreen platform, with a loopback assistant server at its address, and the gestures a student makes.

#include "app/NoraviHomePageState.h"
#include "support/LoopbackHttpServer.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <memory>
#include <nlohmann/json.hpp>

namespace noravi::testing {

class ChatWindow {
public:
    // Opens the window at 1280 × 800 and waits until the stored history has been read.
    ChatWindow();
    ~ChatWindow();

    NoraviHomePageState& state() { return *m_state; }
    LoopbackHttpServer& server() { return m_server; }
    QQuickWindow* window() const;
    QString dataFolder() const { return m_folder.path(); }
    // A folder for files the student picks or drops, apart from the program's own.
    QString filesFolder() const { return m_files.path(); }

    QQuickItem* find(const QString& objectName) const;
    QList<QQuickItem*> findAll(const QString& objectName) const;
    // Shown: visible all the way up, with a size.
    bool isShown(const QString& objectName) const;
    static bool isShown(const QQuickItem* item);

    void resize(int width, int height);
    // Waits until the window has drawn a frame, so that layouts are done and positions are final.
    void settle() const;
    // A left click at the centre of the item (or at a point of it).
    void click(QQuickItem* item) const;
    void click(QQuickItem* item, QPointF point) const;
    // A press and release at a point of the window.
    void clickAt(QPointF scenePoint) const;
    void typeText(const QString& text) const;
    void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) const;
    // Gives the input field the keyboard focus by clicking into it.
    void focusComposer() const;
    // Drags files over the window and drops them, as the desktop does.
    void dropFiles(const QList<QUrl>& files) const;

    // Opens a conversation built here, with the given messages, as if it had been stored and picked.
    void openConversation(const QList<ChatMessage>& messages);

    // The history as the preference store holds it on disk; null when nothing is stored.
    nlohmann::json storedHistory() const;

private:
    QTemporaryDir m_folder;
    QTemporaryDir m_files;
    LoopbackHttpServer m_server;
    std::unique_ptr<NoraviHomePageState> m_state;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
};

// A file of `bytes` bytes (or a picture, for the image extensions) at `path`.
void writePicture(const QString& path, QSize size, const char* format);
void writeBytes(const QString& path, const QByteArray& bytes);

} // namespace noravi::testing
