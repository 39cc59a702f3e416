#include "render/view/CardRequests.h"

namespace noravi {

int CardRequests::messageIndexOf(QQuickItem* item) {
    // The conversation's rows of stored replies carry this name and their index in the list; the row of a
    // reply being revealed has no index, and once adopted by a stored row it gives up the name.
    for (QQuickItem* at = item; at; at = at->parentItem()) {
        if (at->objectName() != QLatin1String("assistantMessageRow"))
            continue;
        bool ok = false;
        const int index = at->property("index").toInt(&ok);
        return ok ? index : -1;
    }
    return -1;
}

void CardRequests::request(QQuickItem* source, const QString& selection) {
    const int index = messageIndexOf(source);
    if (index >= 0)
        emit cardRequested(index, selection);
}

} // namespace noravi
