#pragma once

#include "store/Timestamp.h"

#include <QList>
#include <QString>
#include <optional>

namespace noravi {

struct ChatMessage {
    QString text;
    bool isUser = false;
    std::optional<QString> attachmentName;
    std::optional<QString> attachmentPath;
    std::optional<QString> attachmentExtension;

    bool hasAttachment() const;
    bool attachmentIsPdf() const;
    bool attachmentIsImage() const;

    friend bool operator==(const ChatMessage&, const ChatMessage&) = default;
};

struct Conversation {
    QString id;
    QString title;
    Timestamp createdAt;
    Timestamp updatedAt;
    QList<ChatMessage> messages;

    friend bool operator==(const Conversation&, const Conversation&) = default;
};

// The file chosen for the next message; `extension` is lower case by construction.
struct SelectedAttachment {
    QString name;
    QString path;
    QString extension;

    bool isPdf() const;
    bool isImage() const;

    friend bool operator==(const SelectedAttachment&, const SelectedAttachment&) = default;
};

// The permanent copy made when a message with a file is sent.
struct SavedAttachment {
    QString name;
    QString path;
    QString extension;
};

bool isImageExtension(const QString& lowerCaseExtension);

} // namespace noravi
