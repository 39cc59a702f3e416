#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

namespace noravi::testing {

// A picture of that size in that format ("PNG", "JPG", "WEBP"), two colours so that it is not blank.
void writePicture(const QString& path, QSize size, const char* format);
void writeBytes(const QString& path, const QByteArray& bytes);

} // namespace noravi::testing
