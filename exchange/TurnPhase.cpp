/*
 * Works out the next phase of an answer from a phase and an event alone; no state is kept here, so
 * storing the result is up to the caller.
 */
#include "exchange/TurnPhase.h"

namespace noravi {

std::optional<TurnPhase> nextTurnPhase(TurnPhase phase, TurnEvent event) {
    switch (phase) {
    case TurnPhase::Preparing:
        switch (event) {
        case TurnEvent::Sent:
            return TurnPhase::Waiting;
        case TurnEvent::Refused:
        case TurnEvent::Abandoned:
            return TurnPhase::Stopped;
        default:
            // Stop lands here too: before the request is sent, only Refused or Abandoned ends the
            // answer.
            return std::nullopt;
        }
    case TurnPhase::Waiting:
        switch (event) {
        case TurnEvent::Replied:
            return TurnPhase::Revealing;
        case TurnEvent::Failed:
            return TurnPhase::Failed;
        case TurnEvent::Stop:
        case TurnEvent::Abandoned:
            return TurnPhase::Stopped;
        default:
            return std::nullopt;
        }
    case TurnPhase::Revealing:
        switch (event) {
        case TurnEvent::Revealed:
            return TurnPhase::Answered;
        case TurnEvent::Stop:
            // The same phase, not none, tells the caller that the stop counted.
            return TurnPhase::Revealing;
        // A reply received in full is committed as the window closes.
        case TurnEvent::Abandoned:
            return TurnPhase::Answered;
        default:
            return std::nullopt;
        }
    case TurnPhase::Answered:
    case TurnPhase::Failed:
    case TurnPhase::Stopped:
        // A Replied that comes after Stopped gets none and cannot reopen the answer.
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace noravi
