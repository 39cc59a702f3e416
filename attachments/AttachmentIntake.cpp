/*
 * Obtains the single file of the next message, from the dialog or from a drop, and holds it as the
 * selection. Both routes reduce what they receive to an extension, a name and a local path and
 * pass these to accept(), which either replaces the selection or ends in showError(). Each route
 * first asks the owner's guard, so a detached window gets neither a selection nor a notice.
 */
#include "attachments/AttachmentIntake.h"

#include "attachments/AttachmentCopy.h"
#include "attachments/FileDialogRequest.h"
#include "attachments/FileExtensions.h"
#include "attachments/NoticeQueue.h"

#include <QDir>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace noravi {

AttachmentIntake::AttachmentIntake(const QString& dataFolder, NoticeQueue* notices, Lifetime::Guard owner,
                                   QObject* parent)
    : QObject(parent), m_attachmentsFolder(attachmentsFolderOf(dataFolder)), m_notices(notices),
      m_owner(std::move(owner)), m_fileRequest(new FileDialogRequest(this)) {
}

void AttachmentIntake::setDragging(bool dragging) {
    if (dragging == m_dragging)
        return;
    m_dragging = dragging;
    emit draggingChanged();
}

void AttachmentIntake::setSelected(std::optional<SelectedAttachment> attachment) {
    // Choosing the same file again emits no selectedChanged(), though accept() still emits
    // accepted().
    if (attachment == m_selected)
        return;
    m_selected = std::move(attachment);
    emit selectedChanged();
}

// A dialog still open when the window goes is answered as a cancel, so that the pick waiting for it ends
// instead of staying suspended for good.
AttachmentIntake::~AttachmentIntake() {
    m_fileRequest->cancel();
}

QCoro::Task<> AttachmentIntake::pick() {
    // A second pick must stop here: the request keeps one waiting coroutine, and another await
    // would overwrite its handle and leave the first suspended.
    if (!m_owner.attached() || m_fileRequest->isPending())
        co_return;
    const Lifetime::Guard owner = m_owner;
    if (!m_fileRequest->hasHost()) {
        showError(QStringLiteral("No se pudo seleccionar el archivo: no file dialog is available"));
        co_return;
    }
    // Opening comes before the await because answer() is ready at once while nothing is pending.
    m_fileRequest->open();
    co_await m_fileRequest->answer();
    if (!owner.attached())
        co_return;
    const std::optional<QUrl> chosen = m_fileRequest->chosenFile();
    if (!chosen || chosen->isEmpty())
        co_return;
    const QString path = chosen->isLocalFile() ? chosen->toLocalFile() : QString();
    if (path.isEmpty()) {
        showError(QStringLiteral("macOS no proporcionó acceso al archivo seleccionado."));
        co_return;
    }
    const QString name = QFileInfo(path).fileName();
    accept(extensionFromName(name), name, path);
}

void AttachmentIntake::handleDroppedFiles(const QVariantList& urls) {
    if (!m_owner.attached())
        return;
    setDragging(false);
    if (urls.isEmpty())
        return;
    if (urls.size() > 1) {
        showError(QStringLiteral("Por ahora Noravi IA admite un archivo por vez."));
        return;
    }
    const QUrl url = urls.constFirst().toUrl();
    // A folder may come with a trailing separator; its name is still its last component.
    const QString path = url.isLocalFile() ? QDir::cleanPath(url.toLocalFile()) : QString();
    // A URL that is not local, say one ending in foto.png, gives its own name here, passes the
    // format check and is refused by accept() for its empty path.
    const QString name = path.isEmpty() ? url.fileName() : QFileInfo(path).fileName();
    accept(extensionFromName(name), name, path);
}

void AttachmentIntake::accept(const QString& extension, const QString& name, const QString& path) {
    if (!isAllowedExtension(extension)) {
        showError(QStringLiteral("Formato no compatible. Usá PNG, JPG, JPEG, WEBP o PDF."));
        return;
    }
    const QFileInfo info(path);
    // A folder named like a file, such as tema.pdf, passes the extension check, so isDir() has to
    // refuse it.
    if (path.isEmpty() || !info.exists() || info.isDir()) {
        showError(QStringLiteral("No se pudo acceder al archivo."));
        return;
    }
    std::error_code error;
    // The error_code overload reports a file that vanished since the check above instead of
    // throwing.
    const auto length = std::filesystem::file_size(std::filesystem::path(path.toStdU16String()), error);
    if (error) {
        showError(QStringLiteral("No se pudo verificar el archivo."));
        return;
    }
    // The limit is 18 × 1024 × 1024 = 18,874,368 bytes; one byte more is refused.
    if (qint64(length) > maxAttachmentBytes) {
        showError(QStringLiteral("El archivo supera el límite de 18 MB."));
        return;
    }
    if (!m_owner.attached())
        return;
    setSelected(SelectedAttachment{name, path, extension});
    setDragging(false);
    emit accepted();
}

void AttachmentIntake::showError(const QString& message) {
    if (!m_owner.attached())
        return;
    setDragging(false);
    m_notices->show(message);
}

void AttachmentIntake::remove() {
    setSelected(std::nullopt);
}

} // namespace noravi
