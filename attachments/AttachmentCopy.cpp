/*
 * Copies a picked file into the attachments folder on a worker thread and hands the outcome back
 * to the awaiting coroutine. The worker writes a shared CopyResult; the coroutine reads it only
 * once the copy is over, logs a failure, and fills the caller's record on success.
 */
#include "attachments/AttachmentCopy.h"

#include "attachments/AttachmentsFolderPath.h"
#include "store/Timestamp.h"

#include <QCoroFuture>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent>

namespace noravi {

namespace {

struct CopyResult {
    bool made = false;
    QString path;
    QString failure; // set when the copy failed for another reason than a missing source
};

void copyIntoFolder(const QString& source, const QString& folder, const QString& extension,
                    CopyResult& result) {
    const QFileInfo info(source);
    // Leaves made false and failure empty, so a missing source gives false without a log line.
    if (!info.exists() || info.isDir())
        return;
    if (folder.isEmpty()) {
        result.failure = QStringLiteral("there is no application-support folder");
        return;
    }
    if (!QDir(folder).exists() && !QDir().mkpath(folder)) {
        result.failure = QStringLiteral("cannot create the folder %1").arg(folder);
        return;
    }
    // Joined with "/" on every system, as the stored paths are.
    const QString target = folder + QStringLiteral("/attachment_") +
                           QString::number(Timestamp::now().microsSinceEpoch()) + QLatin1Char('.') +
                           extension;
    // QFile::copy does not overwrite, so a file of the same name has to go first.
    if (QFileInfo::exists(target) && !QFile::remove(target)) {
        result.failure = QStringLiteral("cannot replace %1").arg(target);
        return;
    }
    QFile file(source);
    if (!file.copy(target)) {
        result.failure = file.errorString();
        return;
    }
    result.made = true;
    result.path = target;
}

} // namespace

QString attachmentsFolderOf(const QString& dataFolder) {
    return attachmentsFolderPath(dataFolder);
}

QCoro::Task<bool> persistAttachment(QString folder, SelectedAttachment selection,
                                    std::shared_ptr<SavedAttachment> copy) {
    auto result = std::make_shared<CopyResult>();
    // The lambda owns its strings and a share of result, so it does not depend on the coroutine's
    // frame. The copy's file name gets the lower-case extension ("PNG" gives ".png"), while the
    // saved record keeps the one in selection.
    QFuture<void> copying = QtConcurrent::run([source = selection.path, folder = std::move(folder),
                                               extension = selection.extension.toLower(), result] {
        // An exception becomes an ordinary failure, so the caller sees false.
        try {
            copyIntoFolder(source, folder, extension, *result);
        } catch (const std::exception& e) {
            result->made = false;
            result->failure = QString::fromLocal8Bit(e.what());
        }
    });
    co_await copying;
    if (!result->failure.isEmpty())
        qDebug().noquote() << QStringLiteral("No se pudo guardar adjunto: ") + result->failure;
    if (!result->made)
        co_return false;
    *copy = SavedAttachment{selection.name, result->path, selection.extension};
    co_return true;
}

} // namespace noravi
