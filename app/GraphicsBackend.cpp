/*
 * Looks for the option after the first argument, the program's own name, and otherwise leaves Qt's
 * choice.
 */
#include "app/GraphicsBackend.h"

#include <QQuickWindow>
#include <QSGRendererInterface>

namespace noravi {

void chooseGraphicsBackend(const QStringList& arguments) {
    if (arguments.mid(1).contains(QStringLiteral("--software-rendering")))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

} // namespace noravi
