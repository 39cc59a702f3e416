/*
 * Runs the real QML window inside the test process and drives it with synthetic events. The
 * constructor builds the state holder on a temporary folder and the loopback server's address,
 * hands it to the QML engine and waits for the window and the history. Lookups walk the tree of
 * visual items by objectName; gestures map item positions to scene points and send events to the
 * window, so those positions must be final first.
 */
#include "chat_screen/ChatWindow.h"

#include "app/QmlEngineSetup.h"
#include "store/PreferenceStore.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QTest>

namespace noravi::testing {

namespace {

// Turns an exception of the awaited task into false, so that waiting for a store that fails to
// open doesn't throw into the test.
QCoro::Task<bool> completes(QCoro::Task<> task) {
    try {
        co_await std::move(task);
    } catch (...) {
        co_return false;
    }
    co_return true;
}

// Depth first, parent before children: with several items of the same name, the first in tree
// order wins. Hidden items are found too.
QQuickItem* findIn(QQuickItem* item, const QString& objectName) {
    if (!item)
        return nullptr;
    if (item->objectName() == objectName)
        return item;
    const auto children = item->childItems();
    for (QQuickItem* child : children)
        if (QQuickItem* found = findIn(child, objectName))
            return found;
    return nullptr;
}

void collect(QQuickItem* item, const QString& objectName, QList<QQuickItem*>& found) {
    if (item->objectName() == objectName)
        found.append(item);
    const auto children = item->childItems();
    for (QQuickItem* child : children)
        collect(child, objectName, found);
}

} // namespace

ChatWindow::ChatWindow() {
    m_state = std::make_unique<NoraviHomePageState>(m_server.baseUrl(), m_folder.path());
    m_engine = std::make_unique<QQmlApplicationEngine>();
    prepareQmlEngine(m_engine.get());
    // Must come before load(), which creates the root object with these properties.
    m_engine->setInitialProperties({{QStringLiteral("homeState"), QVariant::fromValue(m_state.get())}});
    m_engine->load(mainWindowUrl());
    QQuickWindow* w = window();
    if (!w)
        qFatal("The window did not load.");
    if (!m_state->window())
        m_state->setWindow(w);
    w->resize(1280, 800);
    QTest::qWaitForWindowExposed(w);
    QTest::qWaitFor([this] { return m_state->historyLoaded(); });
}

ChatWindow::~ChatWindow() {
    // The screens go before the state holder they read.
    m_engine.reset();
    // The folder and the server still exist here: members are destroyed after this body, in
    // reverse order of declaration.
    m_state->dispose();
}

QQuickWindow* ChatWindow::window() const {
    const auto roots = m_engine->rootObjects();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
}

QQuickItem* ChatWindow::find(const QString& objectName) const {
    return findIn(window()->contentItem(), objectName);
}

QList<QQuickItem*> ChatWindow::findAll(const QString& objectName) const {
    QList<QQuickItem*> found;
    collect(window()->contentItem(), objectName, found);
    return found;
}

bool ChatWindow::isShown(const QString& objectName) const {
    return isShown(find(objectName));
}

bool ChatWindow::isShown(const QQuickItem* item) {
    return item && item->isVisible() && item->width() > 0 && item->height() > 0;
}

void ChatWindow::resize(int width, int height) {
    window()->resize(width, height);
    // The size is read back from the window on each try, as a resize may take effect only once
    // events are processed.
    QTest::qWaitFor([&] { return window()->width() == width && window()->height() == height; });
    QCoreApplication::processEvents();
}

void ChatWindow::settle() const {
    bool drawn = false;
    QMetaObject::Connection c =
        QObject::connect(window(), &QQuickWindow::frameSwapped, window(), [&drawn] { drawn = true; });
    // An idle window draws nothing by itself, so without this request the wait could run to its
    // timeout.
    window()->update();
    QTest::qWaitFor([&drawn] { return drawn; });
    // The lambda refers to a local variable and must not outlive this call.
    QObject::disconnect(c);
}

void ChatWindow::click(QQuickItem* item) const {
    // Size and position must be final before the centre is computed. The overload with a point
    // doesn't wait.
    settle();
    click(item, QPointF(item->width() / 2, item->height() / 2));
}

void ChatWindow::click(QQuickItem* item, QPointF point) const {
    clickAt(item->mapToScene(point));
}

void ChatWindow::clickAt(QPointF scenePoint) const {
    QTest::mouseClick(window(), Qt::LeftButton, {}, scenePoint.toPoint());
}

void ChatWindow::typeText(const QString& text) const {
    // One key press per character with the character as its text, accents included, as a keyboard layout
    // delivers them.
    for (const QChar c : text) {
        // Qt's key codes for ASCII letters and digits equal the upper-case character: 'a' gives
        // 0x41, Key_A. Others, such as 'é' or a space, go as Key_unknown and are carried by the
        // event's text.
        const int key = c.isLetterOrNumber() && c.unicode() < 128 ? c.toUpper().unicode() : Qt::Key_unknown;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(window(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(window(), &release);
    }
}

void ChatWindow::pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) const {
    QTest::keyClick(window(), key, modifiers);
}

void ChatWindow::focusComposer() const {
    QQuickItem* field = find(QStringLiteral("composerField"));
    click(field, QPointF(30, field->height() / 2));
}

void ChatWindow::dropFiles(const QList<QUrl>& files) const {
    QMimeData mime;
    mime.setUrls(files);
    const QPoint where(window()->width() / 2, window()->height() / 2);
    QDragEnterEvent enter(where, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window(), &enter);
    QDragMoveEvent move(where + QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window(), &move);
    // Same point as the move: in a 1280 × 800 window the drag enters at (640, 400) and drops at
    // (645, 405).
    QDropEvent drop(QPointF(where + QPoint(5, 5)), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window(), &drop);
}

void ChatWindow::openConversation(const QList<ChatMessage>& messages) {
    auto conversation = std::make_shared<Conversation>();
    // The count grows with each conversation added, so ids differ as long as none is removed.
    conversation->id = QString::number(1700000000000000 + m_state->conversations()->count());
    conversation->title = QStringLiteral("Conversación de prueba");
    conversation->createdAt = Timestamp::now();
    conversation->updatedAt = conversation->createdAt;
    conversation->messages = messages;
    m_state->conversations()->prepend(conversation);
    m_state->openConversation(conversation->id);
    QTest::qWaitFor([&] { return find(QStringLiteral("conversationView")) != nullptr; });
}

nlohmann::json ChatWindow::storedHistory() const {
    PreferenceStore store(QDir(m_folder.path()).filePath(QStringLiteral("preferences.sqlite3")));
    QCoro::waitFor(completes(store.ready()));
    const std::optional<QString> text = store.getString(NoraviHomePageState::historyKey);
    if (!text)
        return nullptr;
    // Malformed text gives a discarded value instead of an exception, which differs from the null
    // returned when nothing is stored.
    return nlohmann::json::parse(text->toStdString(), nullptr, false);
}

void writePicture(const QString& path, QSize size, const char* format) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0x2B, 0x7A, 0x6A));
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, size.width() / 2, size.height() / 2), QColor(0xF2, 0xC1, 0x4E));
    painter.end();
    // A failed check returns from this helper only; the calling test goes on, already marked as
    // failed.
    QVERIFY2(image.save(path, format), qPrintable(path));
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace noravi::testing
