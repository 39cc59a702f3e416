/*
 * Runs the application inside the test over a chosen data folder and server, then offers lookups,
 * input and shortcuts on its window. The constructor works in order: store the preference, create
 * the application, show it, wait for exposure, history and text scale. Failures there only log a
 * warning, so after a failed load window() is null and the lookups and gestures must not be used.
 * Clicks go through the window, while openConversation() and sendUnanswered() act on the state
 * holder directly.
 */
#include "support/window/ProgramWindow.h"

#include "app/NoraviIAApp.h"
#include "store/HistoryService.h"
#include "store/PreferenceStore.h"
#include "support/window/StoredHistory.h"

#include <QCoroTask>
#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace noravi::testing {

// m_folder is declared before m_dataFolder, so its path is ready when this initializer reads it.
ProgramWindow::ProgramWindow(WindowOptions options)
    : m_dataFolder(options.dataFolder.isEmpty() ? m_folder.path() : options.dataFolder) {
    const QUrl server = options.server.isEmpty() ? m_server.baseUrl() : options.server;
    if (options.storedTextScale) {
        // The store lives only in this block, so it is gone before the application starts on the
        // same folder.
        PreferenceStore store(QDir(m_dataFolder).filePath(QStringLiteral("preferences.sqlite3")));
        QCoro::waitFor(store.ready());
        if (!QCoro::waitFor(store.setDouble(HistoryService::textScaleKey, *options.storedTextScale)))
            qWarning("the text scale was not stored");
    }
    m_app = std::make_unique<NoraviIAApp>(server, m_dataFolder);
    if (!m_app->show()) {
        qWarning("the window did not load");
        return;
    }
    QQuickWindow* w = window();
    w->resize(options.size);
    if (!options.waitUntilReady)
        return;
    if (!QTest::qWaitForWindowExposed(w))
        qWarning("the window was not exposed");
    if (!QTest::qWaitFor([this] { return state().historyLoaded(); }))
        qWarning("the stored history was not read");
    // The comparison is exact: a state holder that reports even a slightly different scale runs
    // the wait out and ends in the warning.
    if (options.storedTextScale &&
        !QTest::qWaitFor([&] { return state().textScale() == *options.storedTextScale; }))
        qWarning("the stored text scale was not read");
}

// Defined here because the header only declares NoraviIAApp, and unique_ptr needs the full type to
// delete it. Members go in reverse order, so the application ends before the server and the
// folders it uses.
ProgramWindow::~ProgramWindow() = default;

NoraviHomePageState& ProgramWindow::state() const {
    return *m_app->state();
}

QQmlApplicationEngine& ProgramWindow::engine() const {
    return *m_app->engine();
}

QQuickWindow* ProgramWindow::window() const {
    const auto roots = m_app->engine()->rootObjects();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
}

QQuickItem* ProgramWindow::find(const QString& objectName) const {
    return findIn(window()->contentItem(), objectName);
}

QList<QQuickItem*> ProgramWindow::findAll(const QString& objectName) const {
    return findAllIn(window()->contentItem(), objectName);
}

QQuickItem* ProgramWindow::findByAccessibleName(const QString& name) const {
    return findByAccessibleNameIn(window()->contentItem(), name);
}

// A failed check leaves only this helper; the calling test carries on unless it looks at the
// recorded failure itself.
void ProgramWindow::resize(int width, int height) {
    window()->resize(width, height);
    // QVERIFY in a helper records the failure here, where it happened, and leaves the helper.
    QVERIFY2(QTest::qWaitFor([&] { return window()->width() == width && window()->height() == height; }),
             "the window did not take the asked size");
    QCoreApplication::processEvents();
}

void ProgramWindow::click(QQuickItem* item) const {
    settle();
    click(item, QPointF(item->width() / 2, item->height() / 2));
}

void ProgramWindow::click(QQuickItem* item, QPointF point) const {
    clickAt(item->mapToScene(point));
}

void ProgramWindow::clickAt(QPointF scenePoint) const {
    QTest::mouseClick(window(), Qt::LeftButton, {}, scenePoint.toPoint());
}

void ProgramWindow::focusComposer() const {
    // The field must already exist, as it is used without a check, and this click overload does
    // not wait for a frame first.
    QQuickItem* field = find(QStringLiteral("composerField"));
    click(field, QPointF(30, field->height() / 2));
}

void ProgramWindow::openConversation(const QList<ChatMessage>& messages) {
    auto conversation = std::make_shared<Conversation>();
    // The count keeps ids apart as the list grows: with two conversations present the new id ends
    // in 2.
    conversation->id = QString::number(1700000000000000 + state().conversations()->count());
    conversation->title = QStringLiteral("Conversación de prueba");
    conversation->createdAt = Timestamp::now();
    conversation->updatedAt = conversation->createdAt;
    conversation->messages = messages;
    // openConversation() receives only the id, so the conversation has to be in the list before it
    // is called.
    state().conversations()->prepend(conversation);
    state().openConversation(conversation->id);
    QVERIFY2(QTest::qWaitFor([&] { return find(QStringLiteral("conversationView")) != nullptr; }),
             "the opened conversation's view did not appear");
}

void ProgramWindow::sendUnanswered(const QString& question) {
    // Scripted before sending, as a path without a script is answered 404 at once. The script
    // stays for later requests to /chat, and has no effect when the options named another server.
    m_server.on("/chat", LoopbackScript::neverAnswer());
    state().composerController()->setText(question);
    state().sendMessage();
    QVERIFY2(QTest::qWaitFor([&] { return state().isSending(); }), "the question was not sent");
}

nlohmann::json ProgramWindow::storedHistory() const {
    // The qualifier is needed because the member of the same name hides the free function.
    return testing::storedHistory(m_dataFolder);
}

// Messages and times keep their defaults, and the conversation is not opened.
ConversationPtr addConversation(NoraviHomePageState& state, const QString& id, const QString& title) {
    auto conversation = std::make_shared<Conversation>();
    conversation->id = id;
    conversation->title = title;
    state.conversations()->prepend(conversation);
    return conversation;
}

} // namespace noravi::testing
