/*
 * Appends each piece to one string, growing it geometrically beyond the announced size, and never
 * asks to stop early.
 */
#include "store/TextReceiver.h"

#include <algorithm>

namespace noravi {

char* WholeText::room(std::size_t size) {
    const std::size_t at = m_text.size();
    if (m_text.capacity() < at + size + m_padding)
        m_text.reserve(std::max(at + size, 2 * at) + m_padding);
    m_text.resize(at + size);
    return m_text.data() + at;
}

bool WholeText::filled(std::size_t) {
    return true;
}

} // namespace noravi
