#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace noravi {

// What the chat screens need to know about a file on disk: whether it is still there, and a URL an Image
// can load it from. Both are cheap, synchronous and safe to call from a binding.
class LocalFiles : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // True when a regular file (not a folder) is at `path` now.
    Q_INVOKABLE static bool exists(const QString& path);
    // The file URL of `path`, with every character that would mean something in a URL ("#", "?", "%")
    // escaped; an empty URL for an empty path.
    Q_INVOKABLE static QUrl urlOf(const QString& path);
};

} // namespace noravi
