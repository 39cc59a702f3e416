#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace noravi {

// Puts a reply's block on the clipboard as it is stored (a table as its Markdown, a code block as its
// code), for the blocks' copy buttons.
class ReplyClipboard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE void copy(const QString& text) const;
};

} // namespace noravi
