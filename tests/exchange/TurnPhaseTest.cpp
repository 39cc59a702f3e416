// The phases of one answer: every event in every phase, and what it leads to.

#include "exchange/TurnPhase.h"

#include <QtTest>

using namespace noravi;

// Lets the two enums be used as columns of a test table and be fetched back by QFETCH.
Q_DECLARE_METATYPE(noravi::TurnPhase)
Q_DECLARE_METATYPE(noravi::TurnEvent)

namespace {
// -1: the event means nothing in that phase.
constexpr int none = -1;
} // namespace

// Feeds single pairs of phase and event to nextTurnPhase(). The function gets all it needs as
// arguments, so the rows are independent of each other and can stand in any order.
class TurnPhaseTest : public QObject {
    Q_OBJECT

private slots:
    // The expected phase is kept as an int so that one column can hold either a phase or none,
    // which stands for an empty result.
    void eventsLeadTo_data() {
        QTest::addColumn<TurnPhase>("phase");
        QTest::addColumn<TurnEvent>("event");
        QTest::addColumn<int>("next");
        using P = TurnPhase;
        using E = TurnEvent;
        // Abandoned gives Stopped before a reply has come, but Answered during the reveal, because
        // the reply is then kept. Stop during the reveal leads back to Revealing: the event is
        // accepted and the phase stays, which differs from none. In the final phases, late replies
        // and repeated stops must give none.
        const struct {
            const char* name;
            P phase;
            E event;
            int next;
        } rows[] = {
            {"preparing, sent: waits", P::Preparing, E::Sent, int(P::Waiting)},
            {"preparing, file refused: stopped, nothing recorded", P::Preparing, E::Refused, int(P::Stopped)},
            {"preparing, window closed", P::Preparing, E::Abandoned, int(P::Stopped)},
            {"preparing, a reply cannot come yet", P::Preparing, E::Replied, none},
            {"preparing, stop is the file's business", P::Preparing, E::Stop, none},
            {"waiting, reply: reveals", P::Waiting, E::Replied, int(P::Revealing)},
            {"waiting, failure: failed", P::Waiting, E::Failed, int(P::Failed)},
            {"waiting, stop: stopped", P::Waiting, E::Stop, int(P::Stopped)},
            {"waiting, window closed: unanswered", P::Waiting, E::Abandoned, int(P::Stopped)},
            {"waiting, not sent twice", P::Waiting, E::Sent, none},
            {"waiting, nothing revealed yet", P::Waiting, E::Revealed, none},
            {"revealing, whole: answered", P::Revealing, E::Revealed, int(P::Answered)},
            {"revealing, stop shows the rest and goes on", P::Revealing, E::Stop, int(P::Revealing)},
            {"revealing, window closed: committed", P::Revealing, E::Abandoned, int(P::Answered)},
            {"revealing, a late failure is ignored", P::Revealing, E::Failed, none},
            {"answered, a second stop does nothing", P::Answered, E::Stop, none},
            {"answered, a late reply does nothing", P::Answered, E::Replied, none},
            {"failed, a late reply does nothing", P::Failed, E::Replied, none},
            {"stopped, the late answer does nothing", P::Stopped, E::Replied, none},
            {"stopped, a late failure does nothing", P::Stopped, E::Failed, none},
            {"stopped, a second stop does nothing", P::Stopped, E::Stop, none},
        };
        // The name becomes the row's tag in the test output, so each one should stay unique.
        for (const auto& row : rows)
            QTest::newRow(row.name) << row.phase << row.event << row.next;
    }
    void eventsLeadTo() {
        QFETCH(TurnPhase, phase);
        QFETCH(TurnEvent, event);
        QFETCH(int, next);
        const std::optional<TurnPhase> got = nextTurnPhase(phase, event);
        // An empty result becomes -1 before the comparison, which works as long as no phase has
        // that value.
        QCOMPARE(got ? int(*got) : none, next);
    }
};

// No window is needed here, so a plain core application is enough.
QTEST_GUILESS_MAIN(TurnPhaseTest)
#include "TurnPhaseTest.moc"
