#pragma once

#include "store/ChatRecords.h"

#include <QObject>
#include <QString>
#include <optional>

namespace noravi {

// The question a send replaces, with its answer: where it stands in which conversation.
struct EditedQuestion {
    QString conversationId;
    qsizetype index = -1;
};

// The newest question taken back into the composer to be asked anew: which one it is, and the composer
// as it was before, for a cancel to put back.
class QuestionEdit : public QObject {
    Q_OBJECT
public:
    struct Composer {
        QString text;
        std::optional<SelectedAttachment> selection;
    };

    using QObject::QObject;

    bool active() const { return m_question.has_value(); }
    const std::optional<EditedQuestion>& question() const { return m_question; }
    // Edits `question` from now on. The composer kept is the one before the first edit: taking the same
    // question back twice does not lose what the student had written.
    void begin(EditedQuestion question, Composer before);
    // Ends the edit and hands back the composer as it was before it.
    Composer end();

signals:
    void activeChanged();

private:
    std::optional<EditedQuestion> m_question;
    Composer m_before;
};

} // namespace noravi
