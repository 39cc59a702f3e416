/*
 * Checks a link's address and hands it to the desktop's handler only if the check passes.
 */
#include "render/view/WebLink.h"

#include <QDesktopServices>
#include <QUrl>

namespace noravi {

bool isWebAddress(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https";
}

bool WebLink::open(const QString& address) const {
    if (!isWebAddress(address))
        return false;
    // Strict as in the check, so both parse the address alike.
    return QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
}

} // namespace noravi
