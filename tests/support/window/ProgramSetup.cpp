#include "support/window/ProgramSetup.h"

#include "app/QmlTypes.h"

namespace noravi::testing {

void prepareEngine(QQmlEngine* engine) {
    static const bool fonts = [] {
        loadBundledFonts();
        return true;
    }();
    Q_UNUSED(fonts);
    registerNoraviQmlTypes(engine);
}

QUrl screenUrl(const QString& name) {
    return QUrl(QStringLiteral("qrc:/screens/%1.qml").arg(name));
}

} // namespace noravi::testing
