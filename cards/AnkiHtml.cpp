/*
 * Turns a card's reply markup into HTML for an Anki field. ankiFieldHtml walks the text line by
 * line: ordinary lines go through lineHtml, which wraps the runs that richText finds in their
 * tags, while lines between $$ marks are gathered and handed to displayHtml. Both pass card text
 * through escapeAnkiHtml before adding their own tags, so markup characters typed in a card show
 * as text. The only state carried between lines is the list of lines of an open display.
 */
#include "cards/AnkiHtml.h"

#include "render/parsing/InlineRuns.h"

#include <QStringList>
#include <optional>

namespace noravi {

QString escapeAnkiHtml(QStringView text) {
    QString out;
    // The extra eighth leaves room for some escapes: 80 characters reserve 90, and longer output
    // still grows.
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        case '"':
            out += QStringLiteral("&quot;");
            break;
        case '\t':
            out += QStringLiteral("&#9;");
            break;
        case '\r':
            break;
        default:
            out += c;
        }
    }
    return out;
}

namespace {

QString lineHtml(QStringView line) {
    QString out;
    for (const InlineRun& run : richText(line)) {
        switch (run.kind) {
        case InlineRun::Kind::Plain:
            out += escapeAnkiHtml(run.text);
            break;
        case InlineRun::Kind::Bold:
            out += QStringLiteral("<b>") + escapeAnkiHtml(run.text) + QStringLiteral("</b>");
            break;
        case InlineRun::Kind::Code:
            out += QStringLiteral("<code>") + escapeAnkiHtml(run.text) + QStringLiteral("</code>");
            break;
        case InlineRun::Kind::Formula:
            out += QStringLiteral("\\(") + escapeAnkiHtml(run.text) + QStringLiteral("\\)");
            break;
        case InlineRun::Kind::Italic:
            out += QStringLiteral("<i>") + escapeAnkiHtml(run.text) + QStringLiteral("</i>");
            break;
        case InlineRun::Kind::Link:
            // Only http and https addresses become links (the reader's rule); the text stays as shown.
            out += QStringLiteral("<a href=\"") + escapeAnkiHtml(run.url) + QStringLiteral("\">") +
                   escapeAnkiHtml(run.text) + QStringLiteral("</a>");
            break;
        }
    }
    return out;
}

QString displayHtml(const QString& tex) {
    return QStringLiteral("\\[") + escapeAnkiHtml(tex.trimmed()) + QStringLiteral("\\]");
}

} // namespace

QString ankiFieldHtml(const QString& markup) {
    const QStringList lines = markup.split(QLatin1Char('\n'));
    QStringList out;
    std::optional<QStringList> display; // the lines of a display still open
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (display) {
            if (trimmed.endsWith(QStringLiteral("$$"))) {
                display->append(trimmed.chopped(2));
                // The lines are joined with spaces because a raw line break would stay inside the
                // field and split the card's row in the text export.
                out.append(displayHtml(display->join(QLatin1Char(' '))));
                display.reset();
            } else {
                display->append(trimmed);
            }
            continue;
        }
        if (trimmed.startsWith(QStringLiteral("$$"))) {
            // Two separate marks need at least four characters: "$$x$$" opens and closes here and
            // gives "x", while "$$" or "$$$" only opens a display that later lines continue.
            if (trimmed.size() >= 4 && trimmed.endsWith(QStringLiteral("$$"))) {
                out.append(displayHtml(trimmed.mid(2, trimmed.size() - 4)));
            } else {
                display = QStringList{trimmed.mid(2)};
            }
            continue;
        }
        out.append(lineHtml(line));
    }
    if (display)
        out.append(displayHtml(display->join(QLatin1Char(' '))));
    return out.join(QStringLiteral("<br>"));
}

} // namespace noravi
