/*
 * Writes pictures and raw bytes to disk for tests; a failed check is recorded here and leaves only
 * the helper, so the calling test runs on.
 */
#include "support/window/TestFiles.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTest>

namespace noravi::testing {

void writePicture(const QString& path, QSize size, const char* format) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0x2B, 0x7A, 0x6A));
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, size.width() / 2, size.height() / 2), QColor(0xF2, 0xC1, 0x4E));
    // Painting has to end before the image is saved.
    painter.end();
    QVERIFY2(image.save(path, format), qPrintable(path));
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace noravi::testing
