// Any bytes as the stored history. Besides surviving every input, whatever decodes must survive the next
// save: encoded and decoded again it gives the same conversations in the same order, or a restart would
// lose or change what the student had. The two writers (the fast one and the JSON library's) must agree,
// and so must the two readers: whatever the direct one accepts, the tree one reads to the same records.

#include "store/ChatJsonWriter.h"
#include "store/HistoryCodec.h"
#include "store/HistoryDirectReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Dates are written in local time; one fixed zone keeps a finding reproducible on any machine.
    setenv("TZ", "UTC", 1);
    tzset();
    return 0;
}

namespace {

// Timestamps that both fell back to the clock (at or after `clockFrom`) count as equal.
bool sameRecords(const std::vector<noravi::Conversation>& a, const std::vector<noravi::Conversation>& b,
                 qint64 clockFrom) {
    const auto sameTime = [clockFrom](noravi::Timestamp x, noravi::Timestamp y) {
        return x == y || (x.microsSinceEpoch() >= clockFrom && y.microsSinceEpoch() >= clockFrom);
    };
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].id != b[i].id || a[i].title != b[i].title || a[i].messages != b[i].messages ||
            !sameTime(a[i].createdAt, b[i].createdAt) || !sameTime(a[i].updatedAt, b[i].updatedAt))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view stored(reinterpret_cast<const char*>(data), size);
    const qint64 clockFrom = noravi::Timestamp::now().microsSinceEpoch();
    if (const auto direct = noravi::readHistoryDirectly(stored)) {
        const noravi::DecodedHistory tree = noravi::readHistoryThroughTree(stored);
        if (tree.status != noravi::DecodedHistory::Status::Ok ||
            !sameRecords(*direct, tree.conversations, clockFrom))
            std::abort();
    }
    const noravi::DecodedHistory first = noravi::decodeHistory(stored);
    if (first.status != noravi::DecodedHistory::Status::Ok) {
        if (!first.conversations.empty())
            std::abort();
        return 0;
    }
    for (const noravi::Conversation& c : first.conversations) {
        if (c.id.isEmpty())
            std::abort();
    }

    const std::string saved = noravi::encodeHistory(first.conversations);
    nlohmann::ordered_json reference = nlohmann::ordered_json::array();
    for (const noravi::Conversation& c : first.conversations)
        reference.push_back(noravi::toJson(c));
    if (reference.dump() != saved)
        std::abort();

    const noravi::DecodedHistory again = noravi::decodeHistory(saved);
    if (again.status != noravi::DecodedHistory::Status::Ok || again.conversations != first.conversations)
        std::abort();
    return 0;
}
