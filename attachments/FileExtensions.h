#pragma once

#include <QString>
#include <QtGlobal>

namespace noravi {

// The largest file a message may carry: 18 MiB. A file of exactly this size is accepted.
inline constexpr qint64 maxAttachmentBytes = 18LL * 1024 * 1024;

// The lower-case text after the last "." of a file name; "" when there is no dot or it ends the name.
QString extensionFromName(const QString& name);

// Whether a lower-case extension is one of the accepted image and PDF types.
bool isAllowedExtension(const QString& extension);

} // namespace noravi
