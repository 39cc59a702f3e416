/*
 * Runs a loopback HTTP server whose answer to each request is chosen by path from a table of
 * scripts. The static functions of LoopbackScript only fill in a value; nothing touches the
 * network until a request arrives. handle() then copies the matching script, waits out its delay
 * if it has one, and perform() picks the way to answer by kind. Partial, trickled and huge answers
 * go on after perform() has returned, driven by the connection's bytesWritten signal or by a
 * timer, so what they still need is captured by value or held through shared pointers.
 */
#include "support/LoopbackHttpServer.h"

#include <QTimer>
#include <memory>

namespace noravi {

using http::HttpConnection;
using http::HttpRequest;
using http::HttpResponse;

namespace {

constexpr qint64 hugeChunkBytes = 64 * 1024;
// Another piece is made only when the queue holds less than this, which bounds what waits in memory.
constexpr qint64 hugeLowWaterBytes = 256 * 1024;

// Names are compared without regard to case, so a script that gives "content-length" also keeps
// streamedHead() from adding its own.
bool hasHeader(const http::HeaderList& headers, QByteArrayView name) {
    for (const auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The head of a response whose body follows in pieces; the declared length is the whole body's.
QByteArray streamedHead(int status, http::HeaderList headers, qint64 declaredLength) {
    // A length given by the script wins over declaredLength, so a script can declare a length that
    // differs from the body it sends.
    if (!hasHeader(headers, "Content-Length"))
        headers.append(qMakePair(QByteArray("Content-Length"), QByteArray::number(declaredLength)));
    if (!hasHeader(headers, "Connection"))
        headers.append(qMakePair(QByteArray("Connection"), QByteArray("close")));
    return http::serializeHead(status, headers);
}

// Runs action once everything queued on the connection has been handed to the system.
void whenFlushed(HttpConnection& connection, std::function<void()> action) {
    // With an empty queue no bytesWritten would come to trigger the action, so it runs at once,
    // before this function returns.
    if (connection.bytesToWrite() == 0) {
        action();
        return;
    }
    auto pending = std::make_shared<std::function<void()>>(std::move(action));
    // The lambda must know its own connection to undo it, but connect() returns that handle only
    // after the lambda has been made. The shared holder lets it be filled in afterwards.
    auto link = std::make_shared<QMetaObject::Connection>();
    *link = QObject::connect(&connection, &HttpConnection::bytesWritten, &connection,
                             [&connection, pending, link] {
                                 // bytesWritten can come several times while the queue drains;
                                 // only the one that leaves it empty goes on.
                                 if (connection.bytesToWrite() > 0 || !*pending)
                                     return;
                                 // The action is disconnected, moved out and cleared before it
                                 // runs. It may close or reset the connection, and a signal raised
                                 // meanwhile must not run it a second time.
                                 QObject::disconnect(*link);
                                 const auto run = std::move(*pending);
                                 *pending = nullptr;
                                 run();
                             });
}

} // namespace

LoopbackScript LoopbackScript::reply(int status, QByteArray body, http::HeaderList headers) {
    LoopbackScript script;
    script.m_kind = Kind::Reply;
    script.m_status = status;
    script.m_body = std::move(body);
    script.m_headers = std::move(headers);
    return script;
}

LoopbackScript LoopbackScript::json(int status, QByteArray body) {
    return reply(status, std::move(body),
                 {qMakePair(QByteArray("Content-Type"), QByteArray("application/json"))});
}

LoopbackScript LoopbackScript::redirect(QByteArray location, int status) {
    return reply(status, {}, {qMakePair(QByteArray("Location"), std::move(location))});
}

LoopbackScript LoopbackScript::neverAnswer() {
    LoopbackScript script;
    script.m_kind = Kind::NeverAnswer;
    return script;
}

LoopbackScript LoopbackScript::closeWithoutAnswer() {
    LoopbackScript script;
    script.m_kind = Kind::CloseWithoutAnswer;
    return script;
}

LoopbackScript LoopbackScript::rawThenClose(QByteArray bytes) {
    LoopbackScript script;
    script.m_kind = Kind::Raw;
    script.m_body = std::move(bytes);
    return script;
}

LoopbackScript LoopbackScript::partialThenReset(int status, QByteArray fullBody, qsizetype sentBytes,
                                                http::HeaderList headers) {
    // The body is moved into the script first, so the limit is taken from script.m_body and not
    // from fullBody. For a 48-byte body, 12 stays 12, -1 becomes 0 and 100 becomes 48.
    LoopbackScript script = reply(status, std::move(fullBody), std::move(headers));
    script.m_kind = Kind::PartialThenReset;
    script.m_count = qBound<qsizetype>(0, sentBytes, script.m_body.size());
    return script;
}

LoopbackScript LoopbackScript::partialThenClose(int status, QByteArray fullBody, qsizetype sentBytes,
                                                http::HeaderList headers) {
    LoopbackScript script = partialThenReset(status, std::move(fullBody), sentBytes, std::move(headers));
    script.m_kind = Kind::PartialThenClose;
    return script;
}

LoopbackScript LoopbackScript::trickle(int status, QByteArray body, std::chrono::milliseconds interval,
                                       http::HeaderList headers) {
    LoopbackScript script = reply(status, std::move(body), std::move(headers));
    script.m_kind = Kind::Trickle;
    script.m_interval = interval;
    return script;
}

LoopbackScript LoopbackScript::huge(int status, QByteArray prefix, char fill, qint64 fillCount,
                                    QByteArray suffix, http::HeaderList headers) {
    LoopbackScript script = reply(status, std::move(prefix), std::move(headers));
    script.m_kind = Kind::Huge;
    script.m_fill = fill;
    // A negative count becomes 0, which leaves a body of only prefix and suffix and keeps the
    // declared length in sendHuge() correct.
    script.m_count = qMax<qint64>(0, fillCount);
    script.m_suffix = std::move(suffix);
    return script;
}

// Works on a copy, so the script it is called on keeps its own delay. A second call replaces the
// delay and does not add to it.
LoopbackScript LoopbackScript::delayedBy(std::chrono::milliseconds delay) const {
    LoopbackScript script = *this;
    script.m_delay = delay;
    return script;
}

LoopbackHttpServer::LoopbackHttpServer(QObject* parent) : QObject(parent) {
    m_server.setConnectionHandler(
        [this](const HttpRequest& request, HttpConnection& connection) { handle(request, connection); });
    // The request is stored before the signal is passed on, so a slot connected to requestReceived
    // already finds it in requests().
    connect(&m_server, &http::HttpServer::requestReceived, this, [this](const HttpRequest& request) {
        m_requests.append(request);
        emit requestReceived(request);
    });
    // Port 0 lets the system pick a free one. The number is kept in m_port so that baseUrl() still
    // gives it after stopListening(); it stays 0 if listening fails.
    if (m_server.listen(QHostAddress::LocalHost, 0))
        m_port = m_server.port();
}

LoopbackHttpServer::~LoopbackHttpServer() = default;

QUrl LoopbackHttpServer::baseUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

QUrl LoopbackHttpServer::url(const QString& path) const {
    // Joining the text before parsing lets path carry a query: "/chat?intento=2" gives the path
    // "/chat" and the query "intento=2".
    return QUrl(baseUrl().toString() + path);
}

void LoopbackHttpServer::stopListening() {
    m_server.close();
}

void LoopbackHttpServer::on(const QByteArray& path, LoopbackScript script) {
    m_scripts.insert(path, std::move(script));
}

HttpRequest LoopbackHttpServer::lastRequest() const {
    // QList::last() must not be called on an empty list, hence the check.
    return m_requests.isEmpty() ? HttpRequest{} : m_requests.last();
}

void LoopbackHttpServer::handle(const HttpRequest& request, HttpConnection& connection) {
    const auto found = m_scripts.constFind(request.path());
    // This is a copy, so replacing the script with on() during the delay does not change an answer
    // already under way.
    const LoopbackScript script = found != m_scripts.cend() ? *found : LoopbackScript::reply(404, {});
    if (script.m_delay.count() <= 0) {
        perform(script, connection);
        return;
    }
    // The connection is the timer's context: a client that leaves meanwhile cancels the answer.
    QTimer::singleShot(script.m_delay, &connection,
                       [this, script, &connection] { perform(script, connection); });
}

void LoopbackHttpServer::perform(const LoopbackScript& script, HttpConnection& connection) {
    using Kind = LoopbackScript::Kind;
    switch (script.m_kind) {
    case Kind::Reply:
        connection.respond(HttpResponse{script.m_status, script.m_headers, script.m_body});
        return;
    case Kind::NeverAnswer:
        return;
    case Kind::CloseWithoutAnswer:
        connection.finish();
        return;
    case Kind::Raw:
        connection.write(script.m_body);
        connection.finish();
        return;
    case Kind::PartialThenReset:
    case Kind::PartialThenClose:
        sendPartial(script, connection);
        return;
    case Kind::Trickle:
        sendTrickle(script, connection);
        return;
    case Kind::Huge:
        sendHuge(script, connection);
        return;
    }
}

void LoopbackHttpServer::sendPartial(const LoopbackScript& script, HttpConnection& connection) {
    // The head declares the whole body while only m_count bytes follow: with 48 bytes and a count
    // of 12, the client reads "Content-Length: 48" and then gets 12 bytes.
    connection.write(streamedHead(script.m_status, script.m_headers, script.m_body.size()) +
                     script.m_body.left(script.m_count));
    // The reset waits until the partial bytes have left, so the client receives them before it.
    const bool reset = script.m_kind == LoopbackScript::Kind::PartialThenReset;
    whenFlushed(connection, [&connection, reset] { reset ? connection.reset() : connection.finish(); });
}

void LoopbackHttpServer::sendTrickle(const LoopbackScript& script, HttpConnection& connection) {
    connection.write(streamedHead(script.m_status, script.m_headers, script.m_body.size()));
    // The timer's end test compares the count after adding one, so for an empty body it would see
    // 1 against 0 and never finish.
    if (script.m_body.isEmpty()) {
        connection.finish();
        return;
    }
    // As a child of the connection the timer is deleted with it, so no tick can reach a connection
    // that is gone.
    auto* timer = new QTimer(&connection);
    timer->setInterval(script.m_interval);
    auto sent = std::make_shared<qsizetype>(0);
    const QByteArray body = script.m_body;
    connect(timer, &QTimer::timeout, &connection, [timer, sent, body, &connection] {
        connection.write(body.mid(*sent, 1));
        // The first byte goes out after one full interval, so 16 bytes at 2 ms take at least about
        // 32 ms. The timer stops before finish() so that no later tick writes past the end.
        if (++*sent == body.size()) {
            timer->stop();
            connection.finish();
        }
    });
    timer->start();
}

void LoopbackHttpServer::sendHuge(const LoopbackScript& script, HttpConnection& connection) {
    // The length must be known before any filling is made, because the head goes out first. A
    // 10-byte prefix, 52428800 fill bytes and a 2-byte suffix give 52428812.
    const qint64 length = script.m_body.size() + script.m_count + script.m_suffix.size();
    connection.write(streamedHead(script.m_status, script.m_headers, length) + script.m_body);

    struct Progress {
        qint64 fillLeft;
        bool done = false;
    };
    // connect() keeps its own copy of pump, so the progress is shared by pointer; otherwise the
    // direct call and the signal would each count down separately.
    auto progress = std::make_shared<Progress>(Progress{script.m_count});
    // Short fills get a chunk of just their size. The minimum of 1 applies when there is no
    // filling, and that chunk is then never written.
    const QByteArray chunk(static_cast<qsizetype>(qMin(hugeChunkBytes, qMax<qint64>(1, script.m_count))),
                           script.m_fill);
    const QByteArray suffix = script.m_suffix;
    auto pump = [this, progress, chunk, suffix, &connection] {
        // The loop stops once 256 KiB wait and resumes on a later bytesWritten. A fill piece is at
        // most 64 KiB, so filling alone keeps the queue below 320 KiB; prefix and suffix are
        // written whole.
        while (!progress->done && connection.bytesToWrite() < hugeLowWaterBytes) {
            if (progress->fillLeft > 0) {
                const qint64 piece = qMin<qint64>(progress->fillLeft, chunk.size());
                // Only the last piece can be shorter: 100000 fill bytes go out as 65536 and then
                // 34464.
                connection.write(piece == chunk.size() ? chunk : chunk.left(piece));
                progress->fillLeft -= piece;
            } else {
                connection.write(suffix);
                // Set before finish(), so that a bytesWritten raised from there finds nothing left
                // to do.
                progress->done = true;
                connection.finish();
            }
            m_peakQueuedBytes = qMax(m_peakQueuedBytes, connection.bytesToWrite());
        }
    };
    connect(&connection, &HttpConnection::bytesWritten, &connection, pump);
    // The first call starts the filling. If a long prefix has already filled the queue it writes
    // nothing, and the signal carries on from there.
    pump();
}

} // namespace noravi
