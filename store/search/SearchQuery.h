#pragma once

#include "store/search/SearchIndex.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>

namespace noravi {

// A stretch of text in UTF-16 units.
struct TextRange {
    int start = 0;
    int length = 0;

    bool operator==(const TextRange&) const = default;
};

// A short excerpt around the first hit of a text, with the ranges to emphasise inside it.
struct SearchSnippet {
    QString text;
    QList<TextRange> hits;
};

struct SearchHit {
    QString conversationId;
    QString title;
    // The first message that holds every word, or -1 when the title does.
    int messageIndex = -1;
    SearchSnippet snippet;
};

// The words typed in the search field, folded, without repeats; empty when nothing was typed.
QStringList searchWords(QStringView typed);

// The conversations whose title or one of whose messages holds every word, most recently updated first.
// Returns early with what it has when `cancelled` turns true (a newer keystroke).
QList<SearchHit> runSearch(const SearchSnapshot& snapshot, const QStringList& words,
                           const std::atomic<bool>* cancelled = nullptr);

// Where the words occur in a text, in source units, ordered and merged: what the conversation view
// emphasises.
QList<TextRange> highlightRanges(QStringView text, const QStringList& words);

// An excerpt of about `width` units of `text` around the first occurrence of a word, cut between words,
// with "…" where it was cut, its whitespace runs shown as single spaces.
SearchSnippet makeSnippet(const IndexedText& text, const QStringList& words, int width = 100);

} // namespace noravi
