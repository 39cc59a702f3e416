/*
 * Checks how the state holder creates, reorders, opens, deletes and clears conversations. Each
 * test builds its own StartedState, seeds the conversation list in memory with fill, performs one
 * operation, and compares the list order, the open conversation, the composer and the history on
 * disk. Seeding does not write to disk, so a null stored history means that nothing has been saved
 * yet. Operations that return tasks are driven to their end with finish, except where a test must
 * act while the task is still waiting.
 */
#include "exchange/StateFixture.h"

#include <QFile>
#include <QSignalSpy>

using namespace noravi;
using namespace noravi::testing;

namespace {

// A real file the state holder can select.
QString writeFile(const QTemporaryDir& dir, const QString& name, qint64 size = 16) {
    const QString path = QDir(dir.path()).filePath(name);
    QFile file(path);
    // The file is closed, and so flushed, when it goes out of scope on return; the caller gets a
    // path whose content is already on disk.
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray(size, 'x'));
    return path;
}

// Gives each id two messages, a question and an answer, in the order listed. The list is replaced
// directly, so no conversation is open afterwards unless a test opens one.
void fill(StartedState& s, const QStringList& ids) {
    QList<ConversationPtr> list;
    for (const QString& id : ids)
        list.append(conversationWith(id, {QStringLiteral("pregunta ") + id, QStringLiteral("respuesta")}));
    s->conversations()->replaceAll(list);
}

// Composer text, a selected file: what opening and starting afresh throw away.
void dirtyComposer(StartedState& s, const QTemporaryDir& files) {
    s->composerController()->setText(QStringLiteral("borrador"));
    s->acceptAttachment(QStringLiteral("png"), QStringLiteral("corte.png"), writeFile(files, "corte.png"));
    // A failing QVERIFY returns from this helper only; the calling test runs on, though it is
    // already marked as failed.
    QVERIFY(s->hasSelectedAttachment());
}

// Keeps a reveal running (a pause of minutes) so that the state holder is busy.
void makeBusy(StartedState& s) {
    // The speed has to be in force before the reveal starts. The list must hold at least one
    // conversation, since the reveal writes into the first.
    finish(s->setTypingSpeedTask(600'000));
    s->typeAssistantResponse(s->conversations()->at(0), QStringLiteral("una respuesta larga"));
    QVERIFY(s->isTyping());
}

} // namespace

class ConversationOperationsTest : public QObject {
    Q_OBJECT

private slots:
    void createConversationPutsItFirstAndOpensIt() {
        StartedState s;
        fill(s, {"100", "200"});
        // Taken before the call to give a lower bound for the id, which is the creation time in
        // microseconds.
        const qint64 before = Timestamp::now().microsSinceEpoch();
        const ConversationPtr c = s->createConversation(QStringLiteral("  ¿Qué es la  meiosis?\n"));
        // Outer whitespace is trimmed and inner runs shrink to one space: two leading spaces and
        // the newline go, and the double space before "meiosis" becomes single.
        QCOMPARE(c->title, QStringLiteral("¿Qué es la meiosis?"));
        // Microseconds since the epoch have 16 decimal digits from 2001 until 2286.
        QCOMPARE(c->id.size(), 16);
        QVERIFY(c->id.toLongLong() >= before);
        QCOMPARE(c->createdAt, c->updatedAt);
        QCOMPARE(c->createdAt.microsSinceEpoch(), c->id.toLongLong());
        QVERIFY(c->messages.isEmpty());
        QCOMPARE(s.ids(), (QStringList{c->id, "100", "200"}));
        QCOMPARE(s->currentConversation(), c);
        // Creating alone does not save: the first message's save follows it.
        QVERIFY(s.storedHistory().is_null());
    }

    void moveConversationToTop_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("last") << "300" << QStringList{"300", "100", "200"};
        QTest::newRow("middle") << "200" << QStringList{"200", "100", "300"};
        QTest::newRow("already first") << "100" << QStringList{"100", "200", "300"};
        // An id that is not in the list leaves the order as it was.
        QTest::newRow("unknown") << "999" << QStringList{"100", "200", "300"};
    }
    void moveConversationToTop() {
        QFETCH(QString, id);
        QFETCH(QStringList, order);
        StartedState s;
        fill(s, {"100", "200", "300"});
        s->moveConversationToTop(id);
        QCOMPARE(s.ids(), order);
    }

    void openConversationClearsTheComposerEvenWhenAlreadyOpen() {
        StartedState s;
        QTemporaryDir files;
        fill(s, {"100", "200"});
        // The second pass opens the conversation that is already current, so returning early for
        // an unchanged id would fail here. The composer is filled again each time because the
        // first pass emptied it.
        for (const QString id : {"200", "200"}) {
            dirtyComposer(s, files);
            s->openConversation(id);
            QCOMPARE(s->currentConversationIdText(), id);
            QCOMPARE(s->composerController()->text(), QString());
            QVERIFY(!s->hasSelectedAttachment());
            QCOMPARE(s->messages().size(), 2);
        }
        // Opening neither reorders nor saves.
        QCOMPARE(s.ids(), (QStringList{"100", "200"}));
        QVERIFY(s.storedHistory().is_null());
    }

    void openConversationOfAnUnknownIdChangesNothing() {
        StartedState s;
        QTemporaryDir files;
        fill(s, {"100"});
        s->openConversation(QStringLiteral("100"));
        dirtyComposer(s, files);
        s->openConversation(QStringLiteral("999"));
        QCOMPARE(s->currentConversationIdText(), QStringLiteral("100"));
        QCOMPARE(s->composerController()->text(), QStringLiteral("borrador"));
        QVERIFY(s->hasSelectedAttachment());
    }

    void busyRefusesOpeningAndStartingAfreshButNotDeleting() {
        StartedState s;
        QTemporaryDir files;
        fill(s, {"100", "200", "300"});
        s->openConversation(QStringLiteral("100"));
        // Opening must come before this, as it is refused while busy, and filling the composer
        // must come after the opening, which would clear it.
        makeBusy(s);
        dirtyComposer(s, files);
        s->openConversation(QStringLiteral("200"));
        s->newConversation();
        QCOMPARE(s->currentConversationIdText(), QStringLiteral("100"));
        QCOMPARE(s->composerController()->text(), QStringLiteral("borrador"));
        QVERIFY(s->hasSelectedAttachment());
        // The deleted conversation is neither the open one nor the one being typed into.
        QVERIFY(finish(s->deleteConversationTask(QStringLiteral("300"))));
        QCOMPARE(s.ids(), (QStringList{"100", "200"}));
    }

    void deleteConversation_data() {
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<QStringList>("remaining");
        QTest::addColumn<QString>("current");
        // An empty last column means no conversation is open afterwards: deleting the open one
        // does not select a neighbour.
        QTest::newRow("the open one") << "200" << QStringList{"100", "300"} << QString();
        QTest::newRow("another one") << "300" << QStringList{"100", "200"} << "200";
        QTest::newRow("unknown id") << "999" << QStringList{"100", "200", "300"} << "200";
    }
    void deleteConversation() {
        QFETCH(QString, deleted);
        QFETCH(QStringList, remaining);
        QFETCH(QString, current);
        StartedState s;
        QTemporaryDir files;
        fill(s, {"100", "200", "300"});
        s->openConversation(QStringLiteral("200"));
        dirtyComposer(s, files);
        QVERIFY(finish(s->deleteConversationTask(deleted)));
        QCOMPARE(s.ids(), remaining);
        QCOMPARE(s->currentConversationIdText(), current);
        QCOMPARE(s->hasCurrentConversation(), !current.isEmpty());
        // The composer and the selection stay; the history on disk follows, even for an unknown id.
        QCOMPARE(s->composerController()->text(), QStringLiteral("borrador"));
        QVERIFY(s->hasSelectedAttachment());
        // Ids are collected in file order, so the comparison covers the saved order as well as the
        // saved set.
        QStringList stored;
        for (const auto& c : s.storedHistory())
            stored.append(QString::fromStdString(c["id"].get<std::string>()));
        QCOMPARE(stored, remaining);
    }

    void newConversationShowsTheDashboardAndFocusesTheComposerAfterTheNextFrame() {
        StartedState s;
        QTemporaryDir files;
        fill(s, {"100"});
        s->openConversation(QStringLiteral("100"));
        dirtyComposer(s, files);
        QQuickWindow window;
        window.resize(200, 200);
        window.show();
        s->setWindow(&window);
        // Both spies are attached before the call so that no emission is missed.
        QSignalSpy focus(s->composerFocus(), &FocusHandle::focusRequested);
        QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
        s->newConversation();
        QVERIFY(!s->hasCurrentConversation());
        QCOMPARE(s->composerController()->text(), QString());
        QVERIFY(!s->hasSelectedAttachment());
        QCOMPARE(s.ids(), QStringList{"100"});
        QTRY_COMPARE(focus.size(), 1);
        // Read only once the focus request has arrived; zero here would mean it went out without
        // waiting for a frame.
        QVERIFY(swapped.size() >= 1);
    }

    void clearHistory_data() {
        QTest::addColumn<bool>("host");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("yes") << true << true << true;
        QTest::newRow("no") << true << false << false;
        // With nothing connected to the request, the task must end by itself and count as a
        // refusal.
        QTest::newRow("no dialog to ask") << false << false << false;
    }
    void clearHistory() {
        QFETCH(bool, host);
        QFETCH(bool, answer);
        QFETCH(bool, cleared);
        StartedState s;
        QTemporaryDir files;
        fill(s, {"100", "200"});
        s->openConversation(QStringLiteral("200"));
        // Puts two conversations on disk first, so that a refusal can be told from a history that
        // was never written.
        QVERIFY(finish(s->saveHistory()));
        dirtyComposer(s, files);
        ConfirmationRequest* request = s->clearHistoryConfirmation();
        int asked = 0;
        if (host)
            connect(request, &ConfirmationRequest::pendingChanged, this, [&] {
                // The signal also fires when the question closes; only its opening is counted and
                // answered.
                if (!request->isPending())
                    return;
                ++asked;
                // Nothing changes while the question is open.
                QCOMPARE(s.ids().size(), 2);
                // Queued, so the answer arrives from the event loop after the signal that
                // announced the question has returned. The values are captured by copy because the
                // handler has ended by then.
                QMetaObject::invokeMethod(
                    request, [request, answer] { request->answer(answer); }, Qt::QueuedConnection);
            });
        QVERIFY(finish(s->clearHistoryTask()));
        QCOMPARE(asked, host ? 1 : 0);
        QCOMPARE(s.ids().isEmpty(), cleared);
        QCOMPARE(s->hasCurrentConversation(), !cleared);
        QCOMPARE(s->composerController()->text().isEmpty(), cleared);
        QCOMPARE(s->hasSelectedAttachment(), !cleared);
        QCOMPARE(int(s.storedHistory().size()), cleared ? 0 : 2);
        // A null JSON value also has size 0; this tells a saved empty list from a missing one.
        QVERIFY(s.storedHistory().is_array());
    }

    void clearingAnEmptyHistoryAsksNothing() {
        StartedState s;
        QSignalSpy asked(s->clearHistoryConfirmation(), &ConfirmationRequest::pendingChanged);
        QVERIFY(finish(s->clearHistoryTask()));
        QCOMPARE(asked.size(), 0);
        // With nothing to clear, the task does not write an empty history either.
        QVERIFY(s.storedHistory().is_null());
    }

    void closingTheWindowAnswersAPendingQuestionWithNo() {
        StartedState s;
        fill(s, {"100"});
        ConfirmationRequest* request = s->clearHistoryConfirmation();
        // An empty handler stands in for a dialog that is shown but never answered, which keeps
        // the question pending.
        connect(request, &ConfirmationRequest::pendingChanged, this, [] {});
        // Started without waiting: finish would wait for an answer that nobody gives.
        const auto ended = startTask(s->clearHistoryTask());
        QVERIFY(request->isPending());
        s->dispose();
        // The task may resume through the event loop, so its end is polled for.
        QTRY_VERIFY(*ended);
        QCOMPARE(s.ids(), QStringList{"100"});
    }
};

QTEST_MAIN(ConversationOperationsTest)
#include "ConversationOperationsTest.moc"
