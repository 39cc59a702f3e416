#pragma once

#include <QObject>
#include <QQueue>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>

namespace noravi {

// The transient notices at the bottom of the window: one shows at a time for a fixed duration, and a
// notice raised meanwhile waits for its turn. A notice may offer one action ("Deshacer"), which can be
// taken only while the notice shows.
class NoticeQueue : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultDuration{4000};

    explicit NoticeQueue(QObject* parent = nullptr);

    // The notice on screen, "" when none shows.
    QString current() const { return m_current.text; }
    // The label of the action the notice on screen offers, "" when it offers none.
    QString currentAction() const { return m_current.actionLabel; }
    qsizetype waiting() const { return m_waiting.size(); }

    void show(const QString& message);
    void show(const QString& message, const QString& actionLabel, std::function<void()> action);
    // Takes the action of the notice on screen, which goes away with it; nothing when it offers none.
    void triggerAction();
    void setDuration(std::chrono::milliseconds duration) { m_duration = duration; }
    std::chrono::milliseconds duration() const { return m_duration; }

signals:
    void currentChanged();

private:
    struct Notice {
        QString text;
        QString actionLabel;
        std::function<void()> action;
    };

    void showNext();

    Notice m_current;
    QQueue<Notice> m_waiting;
    QTimer m_timer;
    std::chrono::milliseconds m_duration = defaultDuration;
};

} // namespace noravi
