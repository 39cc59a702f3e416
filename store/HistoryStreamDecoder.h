#pragma once

#include "store/ChatRecords.h"
#include "store/TextReceiver.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace noravi {

// Decodes the stored history while it is being read, so that the text never stands whole beside the
// records. The text is cut into runs where the writer separates two conversations, and each run is read
// on one of two threads as soon as it is there, then dropped. A cut that falls elsewhere (an object with
// an "id" field inside a conversation) or anything the direct reader leaves to the tree reader makes the
// whole decoding decline; the caller then reads the text whole.
class HistoryStreamDecoder final : public TextReceiver {
public:
    HistoryStreamDecoder();
    ~HistoryStreamDecoder() override;

    char* room(std::size_t size) override;
    bool filled(std::size_t size) override;

    // After the last piece, once: the conversations with a non-empty id in document order, or none when
    // the decoding declined.
    std::optional<std::vector<Conversation>> finish();

private:
    struct Run {
        std::unique_ptr<char[]> bytes;
        std::size_t capacity = 0;
        std::size_t size = 0;
        std::size_t index = 0;
    };

    void push(std::unique_ptr<char[]> bytes, std::size_t capacity, std::size_t size);
    void decodeRuns();
    // A buffer of at least `capacity` bytes, one a decoded run gave back when it is large enough: its
    // pages are already the process's, and faulting in fresh ones costs as much as reading them.
    std::unique_ptr<char[]> buffer(std::size_t capacity, std::size_t& allocated);

    // The bytes after the last cut, with room for the piece being read.
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Run> m_queue;
    std::size_t m_unread = 0; // bytes of runs not yet decoded
    std::vector<std::pair<std::unique_ptr<char[]>, std::size_t>> m_spare;
    std::vector<std::optional<std::vector<Conversation>>> m_records;
    bool m_declined = false;
    bool m_closing = false;
    std::exception_ptr m_error;
    std::vector<std::jthread> m_threads;
};

} // namespace noravi
