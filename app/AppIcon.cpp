/*
 * Builds one icon from five square pictures in the resources, 16 to 256 pixels.
 */
#include "app/AppIcon.h"

namespace noravi {

QIcon applicationIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1x%1/noravi-ia.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace noravi
