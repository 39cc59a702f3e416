#pragma once

#include <QObject>
#include <QRect>
#include <QUrl>
#include <memory>

class QQmlApplicationEngine;
class QQuickWindow;

namespace noravi {

class NoraviHomePageState;

// The root application object: fonts, theme and the window with its one home screen.
class NoraviIAApp : public QObject {
    Q_OBJECT
public:
    NoraviIAApp(QUrl serverBaseUrl, QString dataFolder, QObject* parent = nullptr);
    ~NoraviIAApp() override;

    // Creates the window; false when the QML could not be loaded.
    bool show();
    NoraviHomePageState* state() const { return m_state; }
    QQmlApplicationEngine* engine() const { return m_engine.get(); }

private:
    void warmUpFormulasAfterFirstFrame(QQuickWindow* window);
    void keepFrameOnScreenAfterFirstFrame(QQuickWindow* window, QRect available);

    NoraviHomePageState* m_state;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
};

} // namespace noravi
