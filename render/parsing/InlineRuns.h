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
    };

    Kind kind = Kind::Plain;
    // The run's text without its markers; may be empty for bold and code ("****", "``").
    QString text;

    bool operator==(const InlineRun&) const = default;
};

// The runs of one line (no line feeds). Markers without a partner stay in the plain text; markup inside a
// token is not interpreted and there is no escape character.
QList<InlineRun> richText(QStringView line);

} // namespace noravi
