#pragma once

class QQmlEngine;

namespace noravi {

// Registers the types of the formatted reply in module "Noravi" 1.0: ReplyBlockModel,
// RichTextLineDocument and the FontPixels singleton.
void registerRenderViewTypes(QQmlEngine* engine);

} // namespace noravi
