#pragma once

#include <QObject>
#include <QUrl>

class QNetworkAccessManager;

namespace noravi {

// What a check of the assistant server needs from the object that talks to it: where it is, and the
// network access manager that outlives every reply it makes.
class ServerAccess {
public:
    virtual ~ServerAccess() = default;
    virtual QUrl serverBaseUrl() const = 0;
    virtual QNetworkAccessManager* networkAccessManager() const = 0;
};

} // namespace noravi

Q_DECLARE_INTERFACE(noravi::ServerAccess, "noravi.ServerAccess")
