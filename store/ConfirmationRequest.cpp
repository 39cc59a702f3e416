/*
 * Holds one question at a time: ask opens it, and answer settles it or is ignored when none is
 * open.
 */
#include "store/ConfirmationRequest.h"

#include <QMetaMethod>

namespace noravi {

bool ConfirmationRequest::hasHost() const {
    return isSignalConnected(QMetaMethod::fromSignal(&ConfirmationRequest::pendingChanged));
}

void ConfirmationRequest::ask() {
    if (m_pending)
        return;
    // Forgets the last answer, so that an earlier yes cannot count for this question.
    m_confirmed = false;
    m_pending = true;
    emit pendingChanged();
}

void ConfirmationRequest::answer(bool confirmed) {
    if (!m_pending)
        return;
    // Set before the signals, so that their slots already read the new answer.
    m_confirmed = confirmed;
    m_pending = false;
    emit pendingChanged();
    emit answered();
}

} // namespace noravi
