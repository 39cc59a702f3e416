/*
 * Carries one opening of the file dialog from open() to its single answer, a file or a cancel,
 * both given through finish().
 */
#include "attachments/FileDialogRequest.h"

#include <QMetaMethod>
#include <utility>

namespace noravi {

bool FileDialogRequest::hasHost() const {
    return isSignalConnected(QMetaMethod::fromSignal(&FileDialogRequest::pendingChanged));
}

void FileDialogRequest::open() {
    if (m_pending)
        return;
    m_chosen.reset();
    m_pending = true;
    emit pendingChanged();
}

void FileDialogRequest::choose(const QUrl& file) {
    finish(file);
}

void FileDialogRequest::cancel() {
    finish(std::nullopt);
}

void FileDialogRequest::finish(std::optional<QUrl> chosen) {
    if (!m_pending)
        return;
    m_chosen = std::move(chosen);
    m_pending = false;
    emit pendingChanged();
    // The handle is cleared before resuming, so a coroutine that waits again can store a new one.
    if (const std::coroutine_handle<> waiting = std::exchange(m_waiting, {}))
        waiting.resume();
}

} // namespace noravi
