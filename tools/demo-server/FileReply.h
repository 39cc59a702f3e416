#pragma once

#include "tools/demo-server/ReplyChooser.h"

#include <QString>

namespace noravi::demo {

// The reply to a message with a file: names the file, its type and its size, then shows how an image
// or a document would be studied.
QString fileReply(const FileInfo& file);

// "0 bytes", "1 byte", "1,5 KB (1.536 bytes)", "18,0 MB (18.874.368 bytes)": Spanish separators, the
// same 1024-based units the client uses for its 18 MB limit.
QString formatFileSize(qint64 bytes);

// Text from the client made safe to put inside a code span of a reply: one line, no backtick, no
// display-formula delimiter, at most maxLength code units.
QString asCodeSpanText(const QString& text, qsizetype maxLength);

} // namespace noravi::demo
