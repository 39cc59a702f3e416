#pragma once

#include "render/export/ExportFile.h"
#include "store/ChatRecords.h"

#include <QByteArray>
#include <QTimeZone>
#include <stop_token>

namespace noravi {

namespace math {
class FormulaRenderer;
}

struct PdfDocument {
    QByteArray bytes;
    int pageCount = 0;
    // The drawing was stopped before its end: the bytes are no document.
    bool stopped = false;
};

// The conversation as a printed study sheet: A4 pages with margins, its title and date in every page's
// header and the page number at the foot; replies drawn as on screen (headings, lists, bold, code spans)
// and every formula drawn by the formula engine as vector outlines. Lines and formulas are never split
// across pages. Uses `renderer` (a QJSEngine inside), so it runs on the renderer's thread: a long
// conversation takes seconds, so the program draws it on a worker with a renderer of its own. Once `stop`
// is requested it ends early, stopped.
PdfDocument conversationPdf(const Conversation& conversation, math::FormulaRenderer& renderer,
                            const QTimeZone& zone = QTimeZone::systemTimeZone(), std::stop_token stop = {});

// conversationPdf saved at `path`, whole or not at all.
ExportResult exportConversationPdf(const Conversation& conversation, const QString& path,
                                   math::FormulaRenderer& renderer);

// conversationMarkdown saved at `path` as UTF-8, whole or not at all.
ExportResult exportConversationMarkdown(const Conversation& conversation, const QString& path);

// The file name a save dialog proposes: the whole title, made safe for Windows and Linux (refused
// characters become spaces, a cut title's trailing ellipsis and dots go, device names are never used).
QString exportFileName(const Conversation& conversation, const QString& extension);

} // namespace noravi
