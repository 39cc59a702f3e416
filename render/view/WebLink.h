#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace noravi {

// Whether a reply's link may be handed to the browser: an http or https address with a host. Anything
// else (file:, javascript:, a custom scheme that would start another program) is refused.
bool isWebAddress(const QString& address);

// Opens a reply's link in the desktop's browser once the student has confirmed it.
class WebLink : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // False, and nothing opened, for an address isWebAddress refuses or when the desktop cannot open it.
    Q_INVOKABLE bool open(const QString& address) const;
};

} // namespace noravi
