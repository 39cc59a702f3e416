/*
 * Makes two C++ helpers available to QML by name; a static initialiser runs the registrations on
 * the first call and skips them on later ones.
 */
#include "render/view/ChatViewTypes.h"

#include "render/view/LocalFiles.h"
#include "render/view/TextLineHeight.h"

#include <QQmlEngine>

namespace noravi {

void registerChatViewTypes(QQmlEngine*) {
    static const bool once = [] {
        qmlRegisterSingletonType<LocalFiles>(
            "Noravi", 1, 0, "LocalFiles", [](QQmlEngine*, QJSEngine*) -> QObject* { return new LocalFiles; });
        qmlRegisterType<TextLineHeight>("Noravi", 1, 0, "TextLineHeight");
        return true;
    }();
    Q_UNUSED(once);
}

} // namespace noravi
