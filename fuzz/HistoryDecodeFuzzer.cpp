// Any bytes as the stored history. Besides surviving every input, whatever decodes must survive the next
// save: encoded and decoded again it gives the same conversations in the same order, or a restart would
// lose or change what the student had. The two writers (the fast one and the JSON library's) must agree,
// and so must the two readers: whatever the direct one accepts, the tree one reads to the same records.
// Read in pieces as the store hands it over (of a size the last byte picks), the text gives the direct
// reader's records or is declined.

#include "store/ChatJsonWriter.h"
#include "store/HistoryCodec.h"
#include "store/HistoryDirectReader.h"
#include "tests/store/RecordComparison.h"
#include "tests/store/StreamedHistory.h"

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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view stored(reinterpret_cast<const char*>(data), size);
    const qint64 clockFrom = noravi::Timestamp::now().microsSinceEpoch();
    if (const auto direct = noravi::readHistoryDirectly(stored)) {
        const noravi::DecodedHistory tree = noravi::readHistoryThroughTree(stored);
        if (tree.status != noravi::DecodedHistory::Status::Ok ||
            !noravi::testing::sameRecords(*direct, tree.conversations, clockFrom))
            std::abort();
    }
    const std::size_t piece = size > 0 ? 1 + data[size - 1] % 64 : 1;
    if (const auto streamed = noravi::testing::decodeInPieces(stored, piece)) {
        const auto direct = noravi::readHistoryDirectly(stored);
        if (!direct || !noravi::testing::sameRecords(*streamed, *direct, clockFrom))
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
