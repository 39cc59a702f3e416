#include "store/HistoryStreamDecoder.h"

#include "store/HistoryDirectReader.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

namespace noravi {

namespace {

// How the writer separates two conversations; a run ends after its "},".
constexpr std::string_view boundary = R"(},{"id":)";
// Runs read but not yet decoded stop the reading past this, so that they never add up to much.
constexpr std::size_t unreadLimit = 3 << 20;

} // namespace

HistoryStreamDecoder::HistoryStreamDecoder() = default;

HistoryStreamDecoder::~HistoryStreamDecoder() {
    {
        const std::lock_guard lock(m_mutex);
        m_closing = true;
        m_declined = true;
    }
    m_changed.notify_all();
}

std::unique_ptr<char[]> HistoryStreamDecoder::buffer(std::size_t capacity, std::size_t& allocated) {
    {
        const std::lock_guard lock(m_mutex);
        for (auto it = m_spare.begin(); it != m_spare.end(); ++it) {
            if (it->second >= capacity) {
                allocated = it->second;
                std::unique_ptr<char[]> spare = std::move(it->first);
                m_spare.erase(it);
                return spare;
            }
        }
    }
    allocated = capacity;
    return std::make_unique_for_overwrite<char[]>(capacity);
}

char* HistoryStreamDecoder::room(std::size_t size) {
    if (m_capacity - m_size < size) {
        std::size_t capacity = 0;
        auto bigger = buffer(std::max(m_size + size, 2 * m_size), capacity);
        if (m_size > 0)
            std::memcpy(bigger.get(), m_buffer.get(), m_size);
        m_buffer = std::move(bigger);
        m_capacity = capacity;
    }
    return m_buffer.get() + m_size;
}

bool HistoryStreamDecoder::filled(std::size_t size) {
    // A boundary may straddle two pieces; none lies wholly before this point (the last one was cut).
    const std::size_t from = m_size >= boundary.size() ? m_size - boundary.size() + 1 : 0;
    m_size += size;
    const std::size_t found = std::string_view(m_buffer.get() + from, m_size - from).rfind(boundary);
    if (found != std::string_view::npos) {
        const std::size_t cut = from + found + 2;
        const std::size_t rest = m_size - cut;
        // Room for another piece of the same size and a rest somewhat longer, so that the next piece
        // needs no copy of its own and buffers can be used again.
        std::size_t capacity = 0;
        auto next = buffer(size + std::max(rest, std::min<std::size_t>(size, 64 << 10)), capacity);
        std::memcpy(next.get(), m_buffer.get() + cut, rest);
        push(std::exchange(m_buffer, std::move(next)), m_capacity, cut);
        m_size = rest;
        m_capacity = capacity;
    }
    const std::lock_guard lock(m_mutex);
    return !m_declined;
}

void HistoryStreamDecoder::push(std::unique_ptr<char[]> bytes, std::size_t capacity, std::size_t size) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_unread < unreadLimit || m_declined; });
    if (m_declined)
        return;
    m_queue.push_back({std::move(bytes), capacity, size, m_records.size()});
    m_records.emplace_back();
    m_unread += size;
    if (m_threads.empty()) {
        const int threads = std::thread::hardware_concurrency() > 1 ? 2 : 1;
        for (int i = 0; i < threads; ++i)
            m_threads.emplace_back([this] { decodeRuns(); });
    }
    lock.unlock();
    m_changed.notify_all();
}

void HistoryStreamDecoder::decodeRuns() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return !m_queue.empty() || m_closing; });
        if (m_queue.empty())
            return;
        Run run = std::move(m_queue.front());
        m_queue.pop_front();
        const bool skip = m_declined;
        lock.unlock();
        std::optional<std::vector<Conversation>> records;
        std::exception_ptr error;
        if (!skip) {
            try {
                records = readHistoryRun(std::string_view(run.bytes.get(), run.size), run.index == 0, false);
            } catch (...) {
                error = std::current_exception();
            }
        }
        lock.lock();
        m_spare.emplace_back(std::move(run.bytes), run.capacity);
        m_unread -= run.size;
        if (records)
            m_records[run.index] = std::move(records);
        else
            m_declined = true;
        if (error && !m_error)
            m_error = error;
        m_changed.notify_all();
    }
}

std::optional<std::vector<Conversation>> HistoryStreamDecoder::finish() {
    bool first, declined;
    {
        const std::lock_guard lock(m_mutex);
        first = m_records.empty();
        declined = m_declined;
    }
    // The rest after the last cut holds the end of the text; it is read here while the threads finish.
    std::optional<std::vector<Conversation>> last;
    if (!declined)
        last = readHistoryRun(std::string_view(m_buffer.get(), m_size), first, true);
    m_buffer.reset();
    m_size = m_capacity = 0;
    {
        const std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_changed.notify_all();
    m_threads.clear();
    m_spare.clear();
    if (m_error)
        std::rethrow_exception(m_error);
    if (m_declined || !last)
        return std::nullopt;
    std::size_t count = last->size();
    for (const auto& records : m_records)
        count += records->size();
    std::vector<Conversation> all;
    all.reserve(count);
    for (auto& records : m_records)
        std::move(records->begin(), records->end(), std::back_inserter(all));
    std::move(last->begin(), last->end(), std::back_inserter(all));
    m_records.clear();
    return all;
}

} // namespace noravi
