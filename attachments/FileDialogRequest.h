#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <coroutine>
#include <optional>

namespace noravi {

// The state holder's side of the native file-open dialog. The state holder opens it and waits; the
// window's dialog shows itself while it is pending and answers with the chosen file or a cancel.
class FileDialogRequest : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool pending READ isPending NOTIFY pendingChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QStringList nameFilters READ nameFilters CONSTANT)
public:
    using QObject::QObject;

    bool isPending() const { return m_pending; }
    QString title() const { return QStringLiteral("Seleccionar archivo para Noravi IA"); }
    QStringList nameFilters() const { return {QStringLiteral("All Files (*.*)")}; }

    // Whether a dialog follows this request; without one an opened request would never be answered.
    bool hasHost() const;
    // The answer of the last opening: the chosen file, or none after a cancel.
    const std::optional<QUrl>& chosenFile() const { return m_chosen; }

    void open();
    Q_INVOKABLE void choose(const QUrl& file);
    Q_INVOKABLE void cancel();

    // What the opener awaits: the answer to the current opening. The waiting coroutine is resumed by the
    // answer itself, not through the event loop, so that a cancel given as the owner goes (from its
    // destructor) still ends the wait; a resumption queued to an object being destroyed is dropped with it.
    struct Answer {
        FileDialogRequest* request;
        bool await_ready() const noexcept { return !request->m_pending; }
        void await_suspend(std::coroutine_handle<> waiting) noexcept { request->m_waiting = waiting; }
        void await_resume() const noexcept {}
    };
    Answer answer() { return Answer{this}; }

signals:
    void pendingChanged();

private:
    void finish(std::optional<QUrl> chosen);

    bool m_pending = false;
    std::optional<QUrl> m_chosen;
    std::coroutine_handle<> m_waiting;
};

} // namespace noravi
