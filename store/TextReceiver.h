#pragma once

#include <cstddef>
#include <string>

namespace noravi {

// Takes a stored text in pieces as it is read, so that it need not stand whole in memory. Called on the
// reading thread, one piece at a time.
class TextReceiver {
public:
    virtual ~TextReceiver() = default;
    // The size of the whole text, before the first piece.
    virtual void begin(std::size_t) {}
    // Where the next `size` bytes go.
    virtual char* room(std::size_t size) = 0;
    // The bytes asked for last are there. False ends the reading: nothing more is wanted.
    virtual bool filled(std::size_t size) = 0;
};

// The whole text, with `padding` bytes of room allocated past its end.
class WholeText final : public TextReceiver {
public:
    explicit WholeText(std::size_t padding) : m_padding(padding) {}

    void begin(std::size_t total) override { m_text.reserve(total + m_padding); }
    char* room(std::size_t size) override;
    bool filled(std::size_t size) override;

    const std::string& text() const { return m_text; }
    std::string take() { return std::move(m_text); }

private:
    std::size_t m_padding;
    std::string m_text;
};

} // namespace noravi
