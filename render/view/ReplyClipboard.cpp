/*
 * Copies text to the system clipboard, leaving its present contents alone when the text is empty.
 */
#include "render/view/ReplyClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace noravi {

void ReplyClipboard::copy(const QString& text) const {
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

} // namespace noravi
