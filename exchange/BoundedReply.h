#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>

class QNetworkReply;

namespace noravi {

// How one HTTP exchange ended.
struct HttpOutcome {
    enum class Kind {
        Response, // a status and a whole body arrived
        TimedOut, // the time limit passed first
        Failed,   // no usable response: refused, reset, closed early, malformed
        TooLarge, // a status arrived, then more than maxResponseBytes of body: reading stopped there
    };
    Kind kind = Kind::Failed;
    int status = 0;
    QByteArray body;
    QString failure; // the HTTP client's description, for Failed and TooLarge
};

// The most body an exchange takes. Every response the protocol expects is far below it; past it a
// server could fill the memory within the time limit, so reading stops there.
constexpr qint64 maxResponseBytes = 64 * 1024 * 1024;

// Whether a body that arrived whole by the HTTP client's account is shorter than the length its headers
// declared: a reset or a close in the middle of the body is then and again reported as a finished reply.
// A compressed body is compared with nothing, since the client hands it over decompressed.
bool bodyCutShort(std::optional<qint64> declaredLength, bool compressed, qint64 received);

// Waits for a reply for at most `limit` and fills `outcome`. The reply is deleted once it has
// finished; after a time-out it is left to run, and its late answer is dropped.
QCoro::Task<> awaitBoundedReply(QNetworkReply* reply, std::chrono::milliseconds limit,
                                std::shared_ptr<HttpOutcome> outcome);

// Whichever comes first of the reply's end and the time limit. Lives in the waiting coroutine, so the
// object awaited always outlives the wait. It takes the body's bytes as they arrive, a bounded piece
// per turn of the event loop: read at the end in one go, a body of tens of megabytes is one copy long
// enough to freeze the window, and the HTTP client may hand over megabytes at once.
class ReplyDeadline : public QObject {
    Q_OBJECT
public:
    enum class End { Pending, Finished, TimedOut, Lost, TooLarge };

    ReplyDeadline(QNetworkReply* reply, std::chrono::milliseconds limit);

    End end() const { return m_end; }
    // The body so far, in the pieces it came in.
    QByteArrayList takePieces() { return std::exchange(m_pieces, {}); }

signals:
    void ended();

private:
    void finish(End how);
    void drain();

    QPointer<QNetworkReply> m_reply;
    QTimer m_timer;
    End m_end = End::Pending;
    bool m_replyFinished = false;
    bool m_drainQueued = false;
    qint64 m_bodyBytes = 0;
    QByteArrayList m_pieces;
};

} // namespace noravi
