#pragma once

#include <QObject>
#include <QQueue>
#include <QString>
#include <QTimer>
#include <chrono>

namespace noravi {

// The transient notices at the bottom of the window: one shows at a time for a fixed duration, and a
// notice raised meanwhile waits for its turn.
class NoticeQueue : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultDuration{4000};

    explicit NoticeQueue(QObject* parent = nullptr);

    // The notice on screen, "" when none shows.
    QString current() const { return m_current; }
    qsizetype waiting() const { return m_waiting.size(); }

    void show(const QString& message);
    void setDuration(std::chrono::milliseconds duration) { m_duration = duration; }
    std::chrono::milliseconds duration() const { return m_duration; }

signals:
    void currentChanged();

private:
    void showNext();

    QString m_current;
    QQueue<QString> m_waiting;
    QTimer m_timer;
    std::chrono::milliseconds m_duration = defaultDuration;
};

} // namespace noravi
