/*
 * Checks how a reply is shown piece by piece and then added to its conversation, and how the chat
 * view is scrolled along. Most reveal tests build a Reveal, start typeAssistantResponse() and
 * watch typingTextChanged, which records the growing text. Tests that step in halfway change the
 * speed, delete the conversation or close the holder from there, then look at the shared end flag,
 * the messages in memory and the history on disk. The step size is also tested by itself through
 * stepUnitsFor(), and the scroll tests count the signals of the scroll position.
 */
#include "exchange/TypedReveal.h"

#include "exchange/StateFixture.h"

#include <QQuickWindow>
#include <QSignalSpy>

using namespace noravi;
using namespace noravi::testing;
using namespace std::chrono_literals;

namespace {

// A state holder with one open conversation holding the student's question, stored, and a window whose
// frames pace the scrolls, with the conversation view attached.
struct Reveal {
    StartedState s;
    QQuickWindow window;
    // The id must be a number, as conversationWith() also turns it into the timestamps.
    ConversationPtr c = conversationWith(QStringLiteral("1741944413589793"), {QStringLiteral("¿Pregunta?")});
    QStringList steps;
    // Turned off for very long replies, where a copy of the growing text at each step would take a
    // lot of memory. The counters go on either way.
    bool keepSteps = true;
    qsizetype stepCount = 0;
    // Counts shown texts that end in a high surrogate, the first half of a character that takes
    // two UTF-16 units.
    qsizetype stepsCutInACharacter = 0;

    explicit Reveal(qint64 speed = 0) {
        // The open conversation starts in second place, so a test that finds it first afterwards
        // knows that the commit moved it.
        s->conversations()->replaceAll({conversationWith(QStringLiteral("100")), c});
        s->openConversation(c->id);
        finish(s->saveHistory());
        finish(s->setTypingSpeedTask(speed));
        window.resize(100, 100);
        window.show();
        s->setWindow(&window);
        s->chatScroll()->setHasView(true);
        QObject::connect(s.state.get(), &NoraviHomePageState::typingTextChanged, s.state.get(), [this] {
            const QString shown = s->typingText();
            // The signal also fires when the text is cleared, which is not a step.
            if (!s->isTyping() || shown.isEmpty())
                return;
            ++stepCount;
            stepsCutInACharacter += shown.back().isHighSurrogate() ? 1 : 0;
            if (keepSteps)
                steps.append(shown);
        });
    }
};

// Repeats a to z, one UTF-16 unit per letter, so that count is also the size of the string:
// units(28) ends in "ab".
QString units(int count) {
    QString text;
    for (int i = 0; i < count; ++i)
        text.append(QChar(u'a' + i % 26));
    return text;
}

} // namespace

class TypedRevealTest : public QObject {
    Q_OBJECT

private slots:
    // A scroll goes with each step that starts at a multiple of 24 units. 24 units have their last
    // step at 20 and scroll once, 25 units have a step at 24 and scroll twice, and 49 units have
    // steps at 0, 24 and 48.
    void revealsFourUnitsAStepThenCommits_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("scrollsWhileRevealing");
        QTest::newRow("one unit") << "x" << QStringList{"x"} << 1;
        QTest::newRow("four units") << "abcd" << QStringList{"abcd"} << 1;
        QTest::newRow("five units") << "abcde" << QStringList{"abcd", "abcde"} << 1;
        QStringList six;
        for (int e = 4; e <= 24; e += 4)
            six.append(units(e));
        QTest::newRow("24 units") << units(24) << six << 1;
        QTest::newRow("25 units") << units(25) << (QStringList(six) << units(25)) << 2;
        QTest::newRow("49 units: scrolls at 0, 24, 48") << units(49) << [] {
            QStringList all;
            for (int e = 4; e <= 48; e += 4)
                all.append(units(e));
            return all << units(49);
        }() << 3;
        // The emoji takes two units, so a step of four shows "abc" and its first half. At this
        // pace the cut is expected, unlike in the test of the long reply below.
        QTest::newRow("a step ends inside an emoji")
            << QStringLiteral("abc\U0001F9E0d")
            << QStringList{QStringLiteral("abc") + QChar(0xD83E), QStringLiteral("abc\U0001F9E0d")} << 1;
        QTest::newRow("white space kept") << " \n x \n" << QStringList{" \n x", " \n x \n"} << 1;
    }
    void revealsFourUnitsAStepThenCommits() {
        QFETCH(QString, reply);
        QFETCH(QStringList, steps);
        QFETCH(int, scrollsWhileRevealing);
        Reveal r;
        // The reveal's moves follow the end only while the view does: a student reading above stays there.
        QSignalSpy scrolls(r.s->chatScroll(), &ScrollPosition::followToEndRequested);
        QVERIFY(finish(r.s->typeAssistantResponse(r.c, reply)));
        QCOMPARE(r.steps, steps);
        QVERIFY(!r.s->isTyping());
        QCOMPARE(r.s->typingText(), QString());
        QCOMPARE(r.c->messages.size(), 2);
        QCOMPARE(r.c->messages.last(), (ChatMessage{reply, false, {}, {}, {}}));
        // The conversation began second in the list, so the commit has moved it to the front.
        QCOMPARE(r.s.ids().first(), r.c->id);
        QCOMPARE(r.s->messages().size(), 2);
        QCOMPARE(r.s.storedTexts(r.c->id), (QStringList{QStringLiteral("¿Pregunta?"), reply}));
        // One more scroll after the commit; each is 250 milliseconds long.
        QTRY_COMPARE(scrolls.size(), scrollsWhileRevealing + 1);
        for (const QList<QVariant>& scroll : scrolls)
            QCOMPARE(scroll.first().toInt(), 250);
    }

    // Four units a step until that pacing would pass what is left of the minute; past it the steps grow
    // so that it does not, and once the minute is spent the rest shows at once.
    void stepsGrowOnlyPastAMinute_data() {
        QTest::addColumn<qint64>("remaining");
        QTest::addColumn<qint64>("budgetLeftMs");
        QTest::addColumn<qint64>("stepCostMs");
        QTest::addColumn<qint64>("step");
        QTest::newRow("a study answer") << qint64(3'000) << qint64(60'000) << qint64(12) << qint64(4);
        // A step costs at least a frame, pause or not.
        QTest::newRow("a minute of frames") << qint64(15'000) << qint64(60'000) << qint64(12) << qint64(4);
        QTest::newRow("one unit more") << qint64(15'001) << qint64(60'000) << qint64(12) << qint64(5);
        QTest::newRow("no pause") << qint64(15'001) << qint64(60'000) << qint64(0) << qint64(5);
        QTest::newRow("a minute at a pause past a frame")
            << qint64(12'000) << qint64(60'000) << qint64(20) << qint64(4);
        QTest::newRow("one unit more at it") << qint64(12'001) << qint64(60'000) << qint64(20) << qint64(5);
        QTest::newRow("50 MB") << qint64(50'000'000) << qint64(60'000) << qint64(12) << qint64(13'334);
        QTest::newRow("steps that take long")
            << qint64(50'000) << qint64(60'000) << qint64(200) << qint64(167);
        QTest::newRow("half the minute left") << qint64(8'000) << qint64(30'000) << qint64(12) << qint64(5);
        QTest::newRow("the minute spent") << qint64(5'000) << qint64(0) << qint64(12) << qint64(5'000);
        QTest::newRow("past it") << qint64(5'000) << qint64(-40) << qint64(12) << qint64(5'000);
        QTest::newRow("a pause past the minute: one step")
            << qint64(5'000) << qint64(60'000) << qint64(90'000) << qint64(5'000);
    }
    void stepsGrowOnlyPastAMinute() {
        QFETCH(qint64, remaining);
        QFETCH(qint64, budgetLeftMs);
        QFETCH(qint64, stepCostMs);
        QFETCH(qint64, step);
        QCOMPARE(qint64(TypedReveal::stepUnitsFor(remaining, budgetLeftMs, stepCostMs)), step);
    }

    // A reply far past the old bound is revealed in at most a minute's worth of frames, never cut inside
    // a character, then stored whole.
    void aLongReplyIsRevealedWholeInBoundedSteps() {
        Reveal r;
        r.keepSteps = false;
        QString reply;
        // Each round adds 47 units, so the reply ends at 400,017. Four units a step would take
        // 100,005 steps; fitting 3,750 steps into the minute takes about 107 units each.
        while (reply.size() < 400'000)
            reply += QStringLiteral("Célula \U0001F9E0 ") + units(37);
        QString last;
        QObject::connect(r.s.state.get(), &NoraviHomePageState::typingTextChanged, r.s.state.get(), [&] {
            if (r.s->isTyping() && !r.s->typingText().isEmpty())
                last = r.s->typingText();
        });
        QVERIFY(finish(r.s->typeAssistantResponse(r.c, reply)));
        // More than one step shows that the reply was not simply put up whole. The upper bound
        // allows one step beyond the budget, and a slow machine may take fewer.
        QVERIFY(r.stepCount > 1);
        QVERIFY(r.stepCount <= TypedReveal::revealBudgetMs / TypedReveal::minStepCostMs + 1);
        QCOMPARE(r.stepsCutInACharacter, 0);
        QCOMPARE(last, reply);
        QVERIFY(!r.s->isTyping());
        QCOMPARE(r.c->messages.last().text, reply);
        QCOMPARE(r.s.storedTexts(r.c->id), (QStringList{QStringLiteral("¿Pregunta?"), reply}));
    }

    void theSpeedIsReadAtEveryPause() {
        Reveal r;
        bool slowed = false;
        QObject::connect(r.s.state.get(), &NoraviHomePageState::typingTextChanged, r.s.state.get(), [&] {
            if (!slowed && r.s->typingText().size() == 8) {
                slowed = true;
                // Called from inside the second step's signal, so the new speed is in place before
                // the pause that follows that step. The flag is set first, so this happens once.
                r.s->setTypingSpeedTask(600'000);
            }
        });
        const auto ended = startTask(r.s->typeAssistantResponse(r.c, units(40)));
        QTRY_VERIFY(slowed);
        // The pause after the second step is ten minutes long: the reveal rests there.
        QTest::qWait(300);
        QCOMPARE(r.s->typingText(), units(8));
        QVERIFY(r.s->isTyping());
        QVERIFY(!*ended);
        // Letting go of the state holder ends the reveal there and then, not ten minutes later.
        r.s.state.reset();
        // True right after the reset, with no turn of the event loop in between. The flag is
        // shared, so it can still be read although the holder is gone.
        QVERIFY(*ended);
    }

    void closingTheWindowMidRevealKeepsTheReply() {
        // Held by pointer so that the first holder can be destroyed before a second one opens the
        // same folder.
        auto r = std::make_unique<Reveal>(50);
        const QString folder = r->s.dir.path();
        // The folder has to outlive this Reveal for the second holder to read it; the test removes
        // it itself at the end.
        r->s.dir.setAutoRemove(false);
        // The reveal rests after its second step, however slowly this machine polls.
        bool held = false;
        // Slots run in the order they were connected, so the one in Reveal has already added the
        // current step when this one counts them.
        QObject::connect(r->s.state.get(), &NoraviHomePageState::typingTextChanged, r->s.state.get(), [&] {
            if (!held && r->steps.size() == 2) {
                held = true;
                r->s->setTypingSpeedTask(600'000);
            }
        });
        const auto ended = startTask(r->s->typeAssistantResponse(r->c, units(40)));
        QTRY_VERIFY(held);
        QCOMPARE(r->steps.size(), 2);
        // Eight of the 40 units are on screen, yet dispose() must add the whole reply, and do so
        // before it returns.
        r->s->dispose();
        QCOMPARE(r->c->messages.size(), 2);
        QCOMPARE(r->c->messages.last().text, units(40));
        // The reveal wakes from its pause at once and ends without appending again.
        QVERIFY(*ended);
        QCOMPARE(r->c->messages.size(), 2);
        r.reset();

        NoraviHomePageState again(QUrl(QStringLiteral("http://127.0.0.1:9")), folder);
        again.start();
        QTRY_VERIFY(again.historyLoaded());
        const ConversationPtr stored = again.conversations()->findById(QStringLiteral("1741944413589793"));
        QVERIFY(stored);
        QCOMPARE(stored->messages.size(), 2);
        QCOMPARE(stored->messages.last(), (ChatMessage{units(40), false, {}, {}, {}}));
        // The saved order counts too: the conversation that got the reply comes back in first
        // place.
        QCOMPARE(again.conversations()->at(0), stored);
        QDir(folder).removeRecursively();
    }

    void aReplyForADeletedConversationIsNotSaved() {
        Reveal r(5);
        const auto ended = startTask(r.s->typeAssistantResponse(r.c, units(40)));
        QTRY_COMPARE(r.steps.size(), 1);
        QVERIFY(finish(r.s->deleteConversationTask(r.c->id)));
        QTRY_VERIFY(*ended);
        // The reply is still added to the object the test holds, but that object is no longer in
        // the list, so neither the list nor the disk may bring the conversation back.
        QCOMPARE(r.c->messages.size(), 2);
        QCOMPARE(r.s.ids(), QStringList{QStringLiteral("100")});
        QCOMPARE(r.s->currentConversationIdText(), r.c->id);
        QVERIFY(!r.s->hasCurrentConversation());
        QCOMPARE(r.s.storedTexts(r.c->id), QStringList());
        QCOMPARE(r.s.storedHistory().size(), std::size_t(1));
    }

    // Without a view a scroll is dropped. Without a window there is no frame to wait for, yet the
    // scroll still has to happen, only later than the call.
    void scrollsWaitForTheNextFrame_data() {
        QTest::addColumn<bool>("window");
        QTest::addColumn<bool>("view");
        QTest::addColumn<int>("moves");
        QTest::newRow("window and view") << true << true << 1;
        QTest::newRow("no view attached") << true << false << 0;
        QTest::newRow("no window known") << false << true << 1;
    }
    void scrollsWaitForTheNextFrame() {
        QFETCH(bool, window);
        QFETCH(bool, view);
        QFETCH(int, moves);
        StartedState s;
        QQuickWindow frames;
        frames.resize(100, 100);
        frames.show();
        // A window that is not exposed may draw no frames, and the wait for one below would then
        // fail.
        QVERIFY(QTest::qWaitForWindowExposed(&frames));
        if (window)
            s->setWindow(&frames);
        s->chatScroll()->setHasView(view);
        QSignalSpy animated(s->chatScroll(), &ScrollPosition::animateToEndRequested);
        QSignalSpy jumped(s->chatScroll(), &ScrollPosition::jumpToEndRequested);
        QSignalSpy drawn(&frames, &QQuickWindow::frameSwapped);
        s->scrollChatToBottom();
        s->jumpChatToBottom();
        // Nothing moves before a frame has been drawn.
        QCOMPARE(animated.size(), 0);
        QCOMPARE(jumped.size(), 0);
        if (window)
            QTRY_VERIFY(drawn.size() > 0);
        // Gives an unwanted move time to appear: in the row that expects 0, the next check would
        // otherwise pass at once.
        QTest::qWait(50);
        QTRY_COMPARE(animated.size(), moves);
        QCOMPARE(jumped.size(), moves);
    }

    void openingAConversationJumpsWithoutAnimation() {
        Reveal r;
        QSignalSpy animated(r.s->chatScroll(), &ScrollPosition::animateToEndRequested);
        QSignalSpy jumped(r.s->chatScroll(), &ScrollPosition::jumpToEndRequested);
        r.s->openConversation(QStringLiteral("100"));
        QTRY_COMPARE(jumped.size(), 1);
        // Checked after the jump has arrived, so an animated scroll asked for alongside it has had
        // its chance to show.
        QCOMPARE(animated.size(), 0);
    }

    void scrollsAfterTheWindowIsGoneDoNothing() {
        auto r = std::make_unique<Reveal>();
        r->s->scrollChatToBottom();
        // The scroll asked for just before is still waiting for its frame. The wait below lets it
        // come due after dispose(), when chatScroll() is already null, and it must end without
        // touching it.
        r->s->dispose();
        QTest::qWait(100);
        QVERIFY(!r->s->chatScroll());
    }
};

QTEST_MAIN(TypedRevealTest)
#include "TypedRevealTest.moc"
