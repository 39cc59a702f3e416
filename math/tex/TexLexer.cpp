/*
 * Cuts a formula into tokens, one per call of lex, which reads at m_pos and moves it past what it
 * took. Blanks are tried first, then whatever a backslash starts, then single characters with
 * their combining marks. Token texts are views into the input, apart from the fixed texts for the
 * end, for blanks and for a control space, so the input must outlive the tokens. The meaning of %
 * can change between calls and affects only text not yet read.
 */
#include "math/tex/TexLexer.h"

#include "math/tex/TexErrors.h"

namespace noravi::math::tex {
namespace {

bool isSpace(char16_t c) {
    return c == ' ' || c == '\r' || c == '\n' || c == '\t';
}

bool isCombining(char16_t c) {
    return c >= 0x0300 && c <= 0x036f;
}

bool isLetterOrAt(char16_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '@';
}

// The single code points KaTeX's token pattern takes.
bool isPlainUnit(char16_t c) {
    // The gaps are the control characters and the space, the backslash, the line separators 0x2028
    // and 0x2029, and 0xd800 to 0xf8ff, which holds the surrogates. lex pairs surrogates before it
    // asks here.
    return (c >= '!' && c <= '[') || (c >= ']' && c <= 0x2027) || (c >= 0x202a && c <= 0xd7ff) || c >= 0xf900;
}

bool isLineTerminator(char16_t c) {
    return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029;
}

} // namespace

qsizetype TexLexer::verbatimEnd(qsizetype pos) const {
    if (!m_input.mid(pos).startsWith(u"\\verb"))
        return 0;
    qsizetype at = pos + 5;
    if (at >= m_input.size())
        return 0;
    const char16_t first = m_input[at].unicode();
    // In \verb*|a b| the star is skipped and the bar after it becomes the delimiter.
    if (first == '*') {
        ++at;
        if (at >= m_input.size())
            return 0;
    } else if ((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z')) {
        // A letter here means a longer name such as \verbatim, which lex then reads as a control
        // word.
        return 0;
    }
    // The delimiter is any one code unit; the text runs to its next appearance on the same line.
    const char16_t delimiter = m_input[at].unicode();
    // With \verb|a| at position 0 the delimiter is at 5, its match at 7, and the result is 8.
    for (qsizetype p = at + 1; p < m_input.size(); ++p) {
        const char16_t c = m_input[p].unicode();
        if (c == delimiter)
            return p + 1;
        if (isLineTerminator(c))
            break;
    }
    return 0;
}

Token TexLexer::lex() {
    for (;;) {
        const qsizetype pos = m_pos;
        const qsizetype size = m_input.size();
        // m_pos stays put, so further calls keep returning the end token.
        if (pos == size)
            return {QStringView(u"EOF"), pos, pos};
        const char16_t c = m_input[pos].unicode();
        if (isSpace(c)) {
            while (m_pos < size && isSpace(m_input[m_pos].unicode()))
                ++m_pos;
            return {QStringView(u" "), pos, m_pos};
        }
        if (c == '\\') {
            if (pos + 1 < size) {
                const char16_t next = m_input[pos + 1].unicode();
                if (next == '\n' || next == ' ' || next == '\r' || next == '\t') {
                    // Control space: "\" then a newline or spaces (one newline at most), then blanks.
                    qsizetype p = pos + 1;
                    if (next == '\n') {
                        ++p;
                    } else {
                        while (p < size && (m_input[p] == u' ' || m_input[p] == u'\r' || m_input[p] == u'\t'))
                            ++p;
                        if (p < size && m_input[p] == u'\n')
                            ++p;
                    }
                    while (p < size && (m_input[p] == u' ' || m_input[p] == u'\r' || m_input[p] == u'\t'))
                        ++p;
                    m_pos = p;
                    return {QStringView(u"\\ "), pos, m_pos};
                }
                // Must come before the control word branch, which would take \verb alone and leave
                // its text to be read as math.
                if (const qsizetype verbEnd = verbatimEnd(pos); verbEnd > 0) {
                    m_pos = verbEnd;
                    return {m_input.mid(pos, verbEnd - pos), pos, verbEnd};
                }
                if (isLetterOrAt(next)) {
                    qsizetype p = pos + 1;
                    while (p < size && isLetterOrAt(m_input[p].unicode()))
                        ++p;
                    // The word is cut before the blanks are skipped, so the token's end can lie
                    // beyond its text: "\alpha  x" gives six units of text and an end of 8.
                    const QStringView word = m_input.mid(pos, p - pos);
                    while (p < size && isSpace(m_input[p].unicode()))
                        ++p;
                    m_pos = p;
                    return {word, pos, p};
                }
                if (!QChar::isSurrogate(next)) {
                    m_pos = pos + 2;
                    return {m_input.mid(pos, 2), pos, m_pos};
                }
            }
            throw parseError(QStringLiteral("Unexpected character: '\\'"), m_input, {{}, pos, pos + 1});
        }
        qsizetype p = pos;
        if (QChar::isHighSurrogate(c) && pos + 1 < size && QChar::isLowSurrogate(m_input[pos + 1].unicode()))
            p += 2;
        else if (isPlainUnit(c))
            p += 1;
        else
            throw parseError(QStringLiteral("Unexpected character: '%1'").arg(QChar(c)), m_input,
                             {{}, pos, pos + 1});
        while (p < size && isCombining(m_input[p].unicode()))
            ++p;
        m_pos = p;
        // A % carrying a combining mark has p at pos + 2 or more and stays an ordinary token.
        if (c == '%' && p == pos + 1 && m_percentIsComment) {
            // A comment runs to the end of the line.
            const qsizetype newline = m_input.indexOf(u'\n', m_pos);
            // The newline goes with the comment, so a comment leaves no space token of its own.
            m_pos = newline < 0 ? size : newline + 1;
            continue;
        }
        return {m_input.mid(pos, p - pos), pos, p};
    }
}

} // namespace noravi::math::tex
