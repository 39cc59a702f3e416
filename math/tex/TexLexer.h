#pragma once

#include <QString>
#include <QStringView>

namespace noravi::math::tex {

// One token with its place in the source (UTF-16 offsets, as KaTeX counts them for its messages).
// An end-of-input token has the text "EOF".
struct Token {
    QStringView text;
    qsizetype start = 0;
    qsizetype end = 0;
    // From \let and \noexpand: not expanded again (and, for \noexpand, read as \relax).
    bool noexpand = false;
    bool treatAsRelax = false;
};

// KaTeX's lexer: whitespace runs, control words (eating the spaces after them), control symbols, and
// single code points with their combining marks. Comments are skipped.
class TexLexer {
public:
    explicit TexLexer(QStringView input) : m_input(input) {}
    // Throws ParseError on a character KaTeX's lexer refuses. \verb with its delimited text is one token.
    Token lex();
    QStringView input() const { return m_input; }
    // KaTeX's catcode of %: a comment, or (in a URL) a character.
    void setPercentIsComment(bool comment) { m_percentIsComment = comment; }

private:
    // Where a \verb token starting at `pos` ends (after its closing delimiter), or 0 if none starts there.
    qsizetype verbatimEnd(qsizetype pos) const;
    QStringView m_input;
    qsizetype m_pos = 0;
    bool m_percentIsComment = true;
};

} // namespace noravi::math::tex
