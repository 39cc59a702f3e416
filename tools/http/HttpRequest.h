#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <optional>

namespace noravi::http {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// One complete request as it arrived. Header names keep the client's spelling and order, so tests can
// check exactly what was sent; lookups ignore case as HTTP requires.
struct HttpRequest {
    QByteArray method;
    QByteArray target; // as sent: path plus any query
    QByteArray version;
    HeaderList headers;
    QByteArray body;
    QByteArray rawHead; // request line and headers up to the empty line, byte for byte

    // The whole request as received: head and body.
    QByteArray raw() const { return rawHead + body; }

    // The target without its query; for an absolute target ("http://host/x"), only its path.
    QByteArray path() const {
        QByteArrayView rest = target;
        if (const qsizetype scheme = rest.indexOf("://"); scheme >= 0 && !rest.startsWith('/')) {
            const qsizetype slash = rest.indexOf('/', scheme + 3);
            rest = slash < 0 ? QByteArrayView("/") : rest.sliced(slash);
        }
        const qsizetype query = rest.indexOf('?');
        return (query < 0 ? rest : rest.first(query)).toByteArray();
    }

    std::optional<QByteArray> header(QByteArrayView name) const {
        for (const auto& [key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return std::nullopt;
    }
};

} // namespace noravi::http
