#pragma once

#include <optional>

namespace noravi {

// Where one answer is in its life. Preparing: the question's file is read and copied (a retry's stored
// copy is only read). Waiting: the request is with the server. Revealing: the reply appears a few
// characters at a time. Then done in one of three ways.
enum class TurnPhase { Preparing, Waiting, Revealing, Answered, Failed, Stopped };

// What can happen to an answer.
enum class TurnEvent {
    Sent,      // the question is recorded and the request posted
    Refused,   // the file could not go: nothing was recorded
    Replied,   // the server's reply is in hand
    Failed,    // no usable reply: a server error, the time limit, no connection
    Stop,      // the student stopped it, or asked for the whole reply at once
    Revealed,  // the whole reply is shown and committed
    Abandoned, // the window let go of it
};

// The phase after `event`, or none when the event means nothing in that phase (a late answer after a
// stop, a second stop). A stop while revealing does not end the answer: the rest shows at once, and the
// reply is then committed as usual; so is a reply being revealed when the window closes.
std::optional<TurnPhase> nextTurnPhase(TurnPhase phase, TurnEvent event);

constexpr bool isDone(TurnPhase phase) {
    return phase == TurnPhase::Answered || phase == TurnPhase::Failed || phase == TurnPhase::Stopped;
}

} // namespace noravi
