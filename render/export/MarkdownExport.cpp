/*
 * Renders a conversation as one Markdown text: title and date, then a section per message, in
 * order, with its author, text and attachment name.
 */
#include "render/export/MarkdownExport.h"

#include <QDateTime>
#include <QLocale>

namespace noravi {

QString exportAuthor(const ChatMessage& message) {
    return message.isUser ? QStringLiteral("Estudiante") : QStringLiteral("Noravi IA");
}

QString exportDate(const Conversation& conversation, const QTimeZone& zone) {
    // The timestamp is in microseconds and Qt takes milliseconds, hence the division.
    const QDateTime when =
        QDateTime::fromMSecsSinceEpoch(conversation.createdAt.microsSinceEpoch() / 1000, zone);
    return QLocale(QLocale::Spanish, QLocale::Argentina)
        .toString(when, QStringLiteral("d 'de' MMMM 'de' yyyy, HH:mm"));
}

QString conversationMarkdown(const Conversation& conversation, const QTimeZone& zone) {
    // A title that starts with a Markdown marker would still read as the heading's text.
    QString out =
        QStringLiteral("# ") + QString(conversation.title).replace(u'\n', u' ') + QStringLiteral("\n\n");
    out += QStringLiteral("_") + exportDate(conversation, zone) + QStringLiteral("_\n");
    for (const ChatMessage& m : conversation.messages) {
        // The blank line before the rule matters: `---` directly under text would make that text a
        // heading.
        out += QStringLiteral("\n---\n\n**") + exportAuthor(m) + QStringLiteral("**\n\n");
        if (!m.text.isEmpty()) {
            out += m.text;
            // Ends the text with a newline so that the separators after it start on their own
            // line.
            if (!m.text.endsWith(u'\n'))
                out += u'\n';
        }
        if (m.attachmentName && !m.attachmentName->isEmpty()) {
            // Leaves a blank line, making the attachment a paragraph of its own.
            if (!m.text.isEmpty())
                out += u'\n';
            out += QStringLiteral("_Adjunto:_ ") + *m.attachmentName + u'\n';
        }
    }
    return out;
}

} // namespace noravi
