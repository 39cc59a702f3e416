// The student at the real window while another program holds the preference file: what was answered on
// screen is stored once the file is free again, and is there after a restart.

#include "app/NoraviHomePageState.h"
#include "store/PreferenceStore.h"
#include "store/StoreFailure.h"
#include "support/window/ProgramWindow.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

using namespace noravi;
using noravi::testing::ProgramWindow;
using noravi::testing::WindowOptions;

namespace {

// Has to name the file the window opens in its home folder, or the lock would be held on one the
// program never touches.
QString storeFile(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("preferences.sqlite3"));
}

// Built as a JSON object so that quotes and line breaks in a reply are escaped.
QByteArray replyJson(const QString& reply) {
    return QJsonDocument(QJsonObject{{QStringLiteral("reply"), reply}}).toJson(QJsonDocument::Compact);
}

// Every message stored, as (text, isUser), conversation after conversation.
QList<std::pair<QString, bool>> storedMessages(const ProgramWindow& w) {
    QList<std::pair<QString, bool>> messages;
    const nlohmann::json history = w.storedHistory();
    // Anything but an array counts as no messages, so a polling comparison can try again instead
    // of ending in a JSON exception.
    if (!history.is_array())
        return messages;
    for (const auto& c : history)
        for (const auto& m : c["messages"])
            messages.append({QString::fromStdString(m["text"].get<std::string>()), m["isUser"].get<bool>()});
    return messages;
}

// The notice on screen, as the student sees it and as it is announced.
QString noticeShown(const ProgramWindow& w) {
    QQuickItem* notice = w.find(QStringLiteral("notice"));
    // Missing and hidden both give an empty string, which is what the last check compares with.
    if (!notice || !notice->isVisible())
        return {};
    return w.find(QStringLiteral("noticeText"))->property("text").toString();
}

qsizetype sidebarRows(const ProgramWindow& w) {
    qsizetype shown = 0;
    // Only visible rows count, since an item can exist without being shown.
    for (QQuickItem* row : w.findAll(QStringLiteral("historyRow")))
        if (row->isVisible())
            ++shown;
    return shown;
}

void ask(ProgramWindow& w, const QString& question) {
    // Focus first, because typed keys go to whichever item has it.
    w.focusComposer();
    w.typeText(question);
    w.pressKey(Qt::Key_Return);
}

} // namespace

class StoreRecoveryWindowTest : public QObject {
    Q_OBJECT

private slots:
    void answeredWhileTheFileWasLockedIsThereAfterARestart() {
        // Declared before the lock holder and the windows, so the folder is removed only after
        // they are gone.
        QTemporaryDir home;
        const QString earlier = QStringLiteral("Respuesta de ayer");
        {
            // Yesterday's conversation is saved in a block of its own, so this store is closed
            // before the other program takes its lock.
            PreferenceStore store(storeFile(home.path()));
            QCoro::waitFor(store.ready());
            QVERIFY(QCoro::waitFor(store.setString(
                NoraviHomePageState::historyKey,
                QStringLiteral(
                    R"([{"id":"1","title":"Ayer","createdAt":"2025-01-01T10:00:00.000",)"
                    R"("updatedAt":"2025-01-01T10:00:00.000","messages":[)"
                    R"({"text":"¿Pregunta de ayer?","isUser":true},{"text":"%1","isUser":false}]}])")
                    .arg(earlier))));
        }
        QProcess holder;
        holder.start(QStringLiteral(STORE_LOCK_HOLDER), {storeFile(home.path())});
        // A started process need not hold the lock yet; only its word "held" makes sure the window
        // meets a locked file.
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));

        const QString first = QStringLiteral("¿Qué es la mitosis?");
        const QString firstReply = QStringLiteral("La división de una célula en dos.");
        const QString second = QStringLiteral("¿Y la meiosis?");
        const QString secondReply = QStringLiteral("La que da cuatro células haploides.");
        {
            ProgramWindow w(WindowOptions{.size = {1280, 800}, .server = {}, .waitUntilReady = false},
                            home.path());
            QVERIFY(QTest::qWaitForWindowExposed(w.window()));
            QCoro::waitFor(w.state().setTypingSpeedTask(6));
            // The lock is waited for a few seconds before the store counts as unopenable.
            QTRY_VERIFY_WITH_TIMEOUT(w.state().historyLoaded(), 20000);
            // The flag tells the two notices apart: true for the trouble at start, false for the
            // save that fails further down.
            QTRY_COMPARE(noticeShown(w), storeFailureNotice(StoreFailure::Locked, true));
            // Looked up by the text on screen, which must also be the name given to assistive
            // tools.
            QCOMPARE(w.findByAccessibleName(noticeShown(w)), w.find(QStringLiteral("notice")));
            QCOMPARE(sidebarRows(w), 0);

            // Set before asking, since the request may go out as soon as Return is pressed.
            w.server().on("/chat", LoopbackScript::json(200, replyJson(firstReply)));
            ask(w, first);
            QTRY_COMPARE_WITH_TIMEOUT(noticeShown(w), storeFailureNotice(StoreFailure::Locked, false), 20000);
            // Question and reply make two messages; isTyping() is checked as well, because the
            // reply may be listed before it is typed out.
            QTRY_VERIFY_WITH_TIMEOUT(w.state().messages().size() == 2 && !w.state().isTyping(), 20000);

            // The other program lets go; the next question is saved with everything before it.
            holder.closeWriteChannel();
            // The holder must be gone before the next question, or that save could still meet the
            // lock.
            QVERIFY(holder.waitForFinished(10000));
            w.server().on("/chat", LoopbackScript::json(200, replyJson(secondReply)));
            ask(w, second);
            QTRY_VERIFY_WITH_TIMEOUT(w.state().messages().size() == 4 && !w.state().isTyping(), 20000);
            // The stored history, read only now, is listed beside the new conversation.
            QTRY_COMPARE(sidebarRows(w), 2);
            // Four messages from the new conversation and two from yesterday's; polled, because
            // the screen may be ready before the file is.
            QTRY_COMPARE(storedMessages(w).size(), 6);
        }
        // The first window ended with its block, so this one can only show what was stored.
        ProgramWindow again(WindowOptions{}, home.path());
        QTRY_COMPARE(sidebarRows(again), 2);
        // The new conversation comes first and yesterday's after it, each with its messages in the
        // order they were said.
        QCOMPARE(storedMessages(again),
                 (QList<std::pair<QString, bool>>{{first, true},
                                                  {firstReply, false},
                                                  {second, true},
                                                  {secondReply, false},
                                                  {QStringLiteral("¿Pregunta de ayer?"), true},
                                                  {earlier, false}}));
        QCOMPARE(noticeShown(again), QString());
    }
};

// Unlike the store tests without a window, this one needs a full GUI application.
QTEST_MAIN(StoreRecoveryWindowTest)
#include "StoreRecoveryWindowTest.moc"
