#pragma once

#include <QList>
#include <QString>

namespace noravi {

// One run of a line of reply text, in reading order.
struct InlineRun {
    enum class Kind {
        Plain,
        Bold,    // between "**"
        Code,    // between "`"
        Formula, // between "$", as TeX source
        Italic,  // between single "*" or "_" that can open and close emphasis
        Link,    // "[text](https://…)" or a bare "https://…" address; the text is what is shown
    };

    Kind kind = Kind::Plain;
    // The run's text without its markers; may be empty for bold and code ("****", "``").
    QString text;
    // The address of a link; empty for every other run.
    QString url;

    bool operator==(const InlineRun&) const = default;
};

// The runs of one line (no line feeds). Markers without a partner stay in the plain text; markup inside a
// token is not interpreted and there is no escape character. Italics and links are read in the plain text
// between the bold, code and formula tokens: "*" and "_" by the flanking rules of GitHub's Markdown (so
// "2 * 3 * 4" and "snake_case" stay as typed), links only to http and https addresses.
QList<InlineRun> richText(QStringView line);

} // namespace noravi
