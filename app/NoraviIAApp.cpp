#include "app/NoraviIAApp.h"

#include "app/NoraviHomePageState.h"
#include "app/QmlTypes.h"

#include <QDebug>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

namespace noravi {

NoraviIAApp::NoraviIAApp(QUrl serverBaseUrl, QString dataFolder, QObject* parent)
    : QObject(parent),
      m_state(new NoraviHomePageState(std::move(serverBaseUrl), std::move(dataFolder), this)),
      m_engine(std::make_unique<QQmlApplicationEngine>()) {
    for (const QString& failed : loadBundledFonts())
        qWarning().noquote() << "Noravi IA: could not load the bundled font" << failed;
    registerNoraviQmlTypes(m_engine.get());
}

NoraviIAApp::~NoraviIAApp() {
    // The screens go first, then the state holder lets go of what it lent them.
    m_engine.reset();
    m_state->dispose();
}

bool NoraviIAApp::show() {
    m_engine->setInitialProperties({{QStringLiteral("homeState"), QVariant::fromValue(m_state)}});
    m_engine->load(QUrl(QStringLiteral("qrc:/screens/Main.qml")));
    return !m_engine->rootObjects().isEmpty();
}

} // namespace noravi
