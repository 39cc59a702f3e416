#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>

class QLocalServer;

namespace noravi {

// One running program per user folder: two copies would each save the history over the other's. The
// first start holds a lock file in the folder and listens on a local socket; a later start finds the
// lock taken, asks the running one to come to the front and ends. A lock left by a killed process is
// stale and taken over. Where no lock file can be made, the socket alone tells a running copy.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    explicit SingleInstance(const QString& dataFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the one running on the folder.
    bool acquire();
    // Asks the running process to come to the front; false when it could not be reached in `wait`.
    bool activateRunning(std::chrono::milliseconds wait = std::chrono::milliseconds(5000));

    static QString lockFileName() { return QStringLiteral("noravi-ia.lock"); }

signals:
    void activationRequested();

private:
    void listen();

    QString m_dataFolder;
    QString m_serverName;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};

} // namespace noravi
