#pragma once

#include "async/Lifetime.h"
#include "store/ChatRecords.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <optional>

namespace noravi {

class FileDialogRequest;
class NoticeQueue;

// The one file of the next message: picked in the dialog or dropped on the window, validated, selected;
// a refusal is explained by a transient notice.
class AttachmentIntake : public QObject {
    Q_OBJECT
public:
    // `owner` says whether the window the intake serves is still there and attached.
    AttachmentIntake(const QString& dataFolder, NoticeQueue* notices, Lifetime::Guard owner,
                     QObject* parent = nullptr);
    ~AttachmentIntake() override;

    const std::optional<SelectedAttachment>& selected() const { return m_selected; }
    bool isDragging() const { return m_dragging; }
    FileDialogRequest* fileRequest() const { return m_fileRequest; }
    // Where the permanent copies of sent files go.
    QString attachmentsFolder() const { return m_attachmentsFolder; }

    void setDragging(bool dragging);
    QCoro::Task<> pick();
    // The files of a drop on the window, as file URLs.
    void handleDroppedFiles(const QVariantList& urls);
    void accept(const QString& extension, const QString& name, const QString& path);
    void showError(const QString& message);
    void remove();

signals:
    void selectedChanged();
    void draggingChanged();
    // A file was selected: the composer takes the focus.
    void accepted();

private:
    void setSelected(std::optional<SelectedAttachment> attachment);

    QString m_attachmentsFolder;
    NoticeQueue* m_notices;
    Lifetime::Guard m_owner;
    FileDialogRequest* m_fileRequest;
    std::optional<SelectedAttachment> m_selected;
    bool m_dragging = false;
};

} // namespace noravi
