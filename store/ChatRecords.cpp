/*
 * Tells whether a record carries a file and of which kind, from the stored name, path and
 * extension alone.
 */
#include "store/ChatRecords.h"

namespace noravi {

// Compares exactly, so "PNG" gives false; callers lower the case first or hold it lowered already.
bool isImageExtension(const QString& e) {
    return e == u"png" || e == u"jpg" || e == u"jpeg" || e == u"webp";
}

bool ChatMessage::hasAttachment() const {
    return attachmentPath && !attachmentPath->isEmpty() && attachmentName && !attachmentName->isEmpty();
}

bool ChatMessage::attachmentIsPdf() const {
    return attachmentExtension && attachmentExtension->toLower() == u"pdf";
}

bool ChatMessage::attachmentIsImage() const {
    return attachmentExtension && isImageExtension(attachmentExtension->toLower());
}

bool SelectedAttachment::isPdf() const {
    return extension == u"pdf";
}

bool SelectedAttachment::isImage() const {
    return isImageExtension(extension);
}

} // namespace noravi
