#pragma once

#include <QString>

namespace noravi {

// The fixed texts the assistant's side of a conversation shows when an exchange gives no usable reply.

// The reply to reveal: the reply itself when it holds anything but white space, else the fallback text.
QString replyOrFallback(const QString& reply);

QString serverErrorNotice(const QString& detail);
QString timeLimitNotice();
QString connectionFailureNotice(const QString& failure);
// The server answered, but with a body past what the program reads: the server was reached, so the
// connection notice would send the student after the wrong fault.
QString oversizedResponseNotice(qint64 maxBytes);

// Whether an assistant message is one of the texts above rather than a reply: what a retry replaces.
bool isFailureNotice(const QString& text);

} // namespace noravi
