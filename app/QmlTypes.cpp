/*
 * Makes C++ types known to QML and the bundled fonts known to the application. Registration has
 * two parts: process-wide types go in once, however many engines are prepared, while the view
 * registrations at the end run for each engine passed in. Font loading is independent of it and
 * hands back the resource paths that failed.
 */
#include "app/QmlTypes.h"

#include "app/NoraviHomePageState.h"
#include "app/theme/Theme.h"
#include "exchange/ServerStatusCheck.h"
#include "render/view/ChatViewTypes.h"

#include <QCoroQml>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlEngine>

#ifdef NORAVI_HAVE_FORMULA_ITEM
#include "render/formula/FormulaItem.h"
#endif
#ifdef NORAVI_HAVE_RENDER_VIEW
#include "render/view/RenderViewTypes.h"
#endif

namespace noravi {

void registerNoraviQmlTypes(QQmlEngine* engine) {
    // A function-local static is initialised on the first call only, and concurrent first callers
    // wait for it. Later calls go straight to the per-engine part.
    static const bool once = [] {
        QCoro::Qml::registerTypes();
        // QML reports this text when a screen tries to create one of these types; instances have
        // to come from C++.
        const char* reason = "owned by the state holder";
        qmlRegisterUncreatableType<NoraviHomePageState>("Noravi", 1, 0, "NoraviHomePageState", reason);
        qmlRegisterUncreatableType<TextController>("Noravi", 1, 0, "TextController", reason);
        qmlRegisterUncreatableType<FocusHandle>("Noravi", 1, 0, "FocusHandle", reason);
        qmlRegisterUncreatableType<ScrollPosition>("Noravi", 1, 0, "ScrollPosition", reason);
        qmlRegisterUncreatableType<ConversationListModel>("Noravi", 1, 0, "ConversationListModel", reason);
        qmlRegisterUncreatableType<MessageListModel>("Noravi", 1, 0, "MessageListModel", reason);
        registerThemeSingleton();
        registerExchangeQmlTypes();
#ifdef NORAVI_HAVE_FORMULA_ITEM
        registerFormulaItem();
#endif
        return true;
    }();
    Q_UNUSED(once);
    // Kept out of the static block because it takes the engine: a second engine needs its own
    // call.
    registerChatViewTypes(engine);
#ifdef NORAVI_HAVE_RENDER_VIEW
    registerRenderViewTypes(engine);
#else
    Q_UNUSED(engine);
#endif
}

QStringList loadBundledFonts() {
    QStringList failed;
    const QStringList files{
        QStringLiteral(":/fonts/Roboto-Regular.ttf"),
        QStringLiteral(":/fonts/Roboto-Medium.ttf"),
        QStringLiteral(":/fonts/Roboto-Bold.ttf"),
        QStringLiteral(":/fonts/Roboto-Black.ttf"),
        QStringLiteral(":/fonts/Roboto-Italic.ttf"),
        QStringLiteral(":/fonts/DejaVuSansMono.ttf"),
        QStringLiteral(":/fonts/DejaVuSansMono-Bold.ttf"),
        QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"),
    };
    // A failed file gives -1 and the loop goes on, so the other faces still load.
    for (const QString& file : files)
        if (QFontDatabase::addApplicationFont(file) < 0)
            failed.append(file);
    // Set even if the Roboto files failed; Qt then substitutes another family at the same 14
    // pixels.
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(14);
    QGuiApplication::setFont(font);
    return failed;
}

} // namespace noravi
