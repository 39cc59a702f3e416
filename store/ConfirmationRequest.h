#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace noravi {

// A yes-or-no question the state holder asks through a modal dialog of the window. The state holder
// asks and waits; the dialog shows itself while the question is pending and answers it. No host, or a
// dialog closed without an answer, counts as no.
class ConfirmationRequest : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool pending READ isPending NOTIFY pendingChanged)
public:
    using QObject::QObject;

    bool isPending() const { return m_pending; }
    bool hasHost() const;
    // The answer to the last question asked.
    bool wasConfirmed() const { return m_confirmed; }

    void ask();
    Q_INVOKABLE void answer(bool confirmed);

signals:
    void pendingChanged();
    void answered();

private:
    bool m_pending = false;
    bool m_confirmed = false;
};

} // namespace noravi
