/*
 * Holds one edit between begin and end, signalling only when it starts or stops.
 */
#include "exchange/QuestionEdit.h"

namespace noravi {

void QuestionEdit::begin(EditedQuestion question, Composer before) {
    const bool wasActive = active();
    if (!wasActive)
        m_before = std::move(before);
    m_question = std::move(question);
    if (!wasActive)
        emit activeChanged();
}

QuestionEdit::Composer QuestionEdit::end() {
    // Taken before the signal, so a slot that begins another edit keeps its own composer.
    Composer before = std::exchange(m_before, Composer{});
    if (active()) {
        m_question.reset();
        emit activeChanged();
    }
    return before;
}

} // namespace noravi
