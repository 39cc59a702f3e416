// The state holder's intake of the one file of the next message: picked in the dialog or dropped on the
// window, validated, selected; and the transient notices that explain a refusal.
#include "app/NoraviHomePageState.h"
#include "attachments/FileExtensions.h"
#include "attachments/NoticeQueue.h"

#include <QCoroSignal>
#include <QDir>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace noravi {

QCoro::Task<> NoraviHomePageState::pickAttachmentTask() {
    if (!m_attached || m_fileRequest->isPending())
        co_return;
    QPointer<NoraviHomePageState> self(this);
    if (!m_fileRequest->hasHost()) {
        showAttachmentError(QStringLiteral("No se pudo seleccionar el archivo: no file dialog is available"));
        co_return;
    }
    m_fileRequest->open();
    if (m_fileRequest->isPending()) {
        auto answered = qCoro(m_fileRequest, &FileDialogRequest::answered);
        co_await std::move(answered);
    }
    if (!self || !m_attached)
        co_return;
    const std::optional<QUrl> chosen = m_fileRequest->chosenFile();
    if (!chosen || chosen->isEmpty())
        co_return;
    const QString path = chosen->isLocalFile() ? chosen->toLocalFile() : QString();
    if (path.isEmpty()) {
        showAttachmentError(QStringLiteral("macOS no proporcionó acceso al archivo seleccionado."));
        co_return;
    }
    const QString name = QFileInfo(path).fileName();
    acceptAttachment(extensionFromName(name), name, path);
}

void NoraviHomePageState::handleDroppedFiles(const QVariantList& urls) {
    if (!m_attached)
        return;
    setDragging(false);
    if (urls.isEmpty())
        return;
    if (urls.size() > 1) {
        showAttachmentError(QStringLiteral("Por ahora Noravi IA admite un archivo por vez."));
        return;
    }
    const QUrl url = urls.constFirst().toUrl();
    // A folder may come with a trailing separator; its name is still its last component.
    const QString path = url.isLocalFile() ? QDir::cleanPath(url.toLocalFile()) : QString();
    const QString name = path.isEmpty() ? url.fileName() : QFileInfo(path).fileName();
    acceptAttachment(extensionFromName(name), name, path);
}

void NoraviHomePageState::acceptAttachment(const QString& extension, const QString& name,
                                           const QString& path) {
    if (!isAllowedExtension(extension)) {
        showAttachmentError(QStringLiteral("Formato no compatible. Usá PNG, JPG, JPEG, WEBP o PDF."));
        return;
    }
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || info.isDir()) {
        showAttachmentError(QStringLiteral("No se pudo acceder al archivo."));
        return;
    }
    std::error_code error;
    const auto length = std::filesystem::file_size(std::filesystem::path(path.toStdU16String()), error);
    if (error) {
        showAttachmentError(QStringLiteral("No se pudo verificar el archivo."));
        return;
    }
    if (qint64(length) > maxAttachmentBytes) {
        showAttachmentError(QStringLiteral("El archivo supera el límite de 18 MB."));
        return;
    }
    if (!m_attached)
        return;
    setSelectedAttachment(SelectedAttachment{name, path, extension});
    setDragging(false);
    if (m_composerFocus)
        m_composerFocus->requestFocus();
}

void NoraviHomePageState::showAttachmentError(const QString& message) {
    if (!m_attached)
        return;
    setDragging(false);
    m_notices->show(message);
}

void NoraviHomePageState::removeAttachment() {
    setSelectedAttachment(std::nullopt);
}

void NoraviHomePageState::setNoticeDuration(std::chrono::milliseconds duration) {
    m_notices->setDuration(duration);
}

} // namespace noravi
