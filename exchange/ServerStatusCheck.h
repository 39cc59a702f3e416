#pragma once

#include "async/Lifetime.h"

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <chrono>

namespace noravi {

// The connection card of the settings dialog: asks the assistant server's root whether it answers and
// keeps the resulting status line. The dialog makes one for each opening, so nothing carries over.
class ServerStatusCheck : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The object that talks to the assistant server, as a ServerAccess: the state holder.
    Q_PROPERTY(QObject* homeState READ homeState WRITE setHomeState NOTIFY homeStateChanged)
    Q_PROPERTY(QString serverStatus READ serverStatus NOTIFY serverStatusChanged)
    Q_PROPERTY(bool checkingServer READ checkingServer NOTIFY checkingServerChanged)
public:
    static constexpr std::chrono::milliseconds defaultTimeLimit{4000};
    static constexpr int maxRedirects = 5;

    explicit ServerStatusCheck(QObject* parent = nullptr);

    QObject* homeState() const { return m_homeState; }
    void setHomeState(QObject* state);
    QString serverStatus() const { return m_serverStatus; }
    bool checkingServer() const { return m_checkingServer; }

    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }
    std::chrono::milliseconds timeLimit() const { return m_timeLimit; }

    Q_INVOKABLE QCoro::QmlTask checkServer() { return checkServerTask(); }
    QCoro::Task<> checkServerTask();

signals:
    void homeStateChanged();
    void serverStatusChanged();
    void checkingServerChanged();

private:
    void show(const QString& status, bool checking);

    QPointer<QObject> m_homeState;
    Lifetime m_lifetime;
    QString m_serverStatus;
    bool m_checkingServer = false;
    std::chrono::milliseconds m_timeLimit = defaultTimeLimit;
};

} // namespace noravi
