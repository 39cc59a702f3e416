/*
 * Makes the reply's row model, line filler and font conversions available to QML; the singleton's
 * lambda runs when an engine first needs the object, which that engine then owns.
 */
#include "render/view/RenderViewTypes.h"

#include "render/view/FontPixels.h"
#include "render/view/ReplyBlockModel.h"
#include "render/view/RichTextLineDocument.h"

#include <QQmlEngine>

namespace noravi {

void registerRenderViewTypes(QQmlEngine*) {
    qmlRegisterType<ReplyBlockModel>("Noravi", 1, 0, "ReplyBlockModel");
    qmlRegisterType<RichTextLineDocument>("Noravi", 1, 0, "RichTextLineDocument");
    qmlRegisterSingletonType<FontPixels>("Noravi", 1, 0, "FontPixels",
                                         [](QQmlEngine*, QJSEngine*) -> QObject* { return new FontPixels; });
}

} // namespace noravi
