#pragma once

#include "store/ChatRecords.h"

#include <QCoroTask>
#include <QString>
#include <memory>

namespace noravi {

// The attachments folder of a per-user data folder, "" when there is none.
QString attachmentsFolderOf(const QString& dataFolder);

// Copies a sent file into `folder`, so the message keeps showing it after the picked file is moved or
// deleted. Fills `copy` and gives true when the copy was made; never fails towards the caller.
QCoro::Task<bool> persistAttachment(QString folder, SelectedAttachment selection,
                                    std::shared_ptr<SavedAttachment> copy);

} // namespace noravi
