#pragma once

#include <QString>

namespace noravi {

// The media type sent with a file, by its extension in any case; "application/octet-stream" for
// anything that is not one of the accepted image and PDF types.
QString mimeTypeForExtension(const QString& extension);

} // namespace noravi
