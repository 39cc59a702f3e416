#include "exchange/BoundedReply.h"

#include <QCoroFuture>
#include <QCoroSignal>
#include <QNetworkReply>
#include <QPointer>
#include <QtConcurrent>

namespace noravi {

namespace {

// Errors that Qt raises for a status it received (4xx and 5xx): the response itself is still whole.
bool isStatusError(QNetworkReply::NetworkError error) {
    const int code = int(error);
    return (code >= 201 && code <= 299) || (code >= 401 && code <= 499);
}

// Bodies up to this size are joined where they are, larger ones on a worker thread.
constexpr qsizetype joinInPlaceBytes = 1024 * 1024;
// The most taken from the reply in one turn of the event loop: copying into fresh memory is paid in
// page faults, about a millisecond for this much on the development machine.
constexpr qint64 drainPieceBytes = 256 * 1024;

bool readFinished(QNetworkReply& reply, HttpOutcome& outcome) {
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply.error();
    if (status.isValid() && (error == QNetworkReply::NoError || isStatusError(error))) {
        outcome.kind = HttpOutcome::Kind::Response;
        outcome.status = status.toInt();
        return true;
    }
    outcome.kind = HttpOutcome::Kind::Failed;
    outcome.failure = reply.errorString();
    return false;
}

// Each piece is let go as soon as it is copied, so the body is never held twice over.
QByteArray joined(QByteArrayList pieces) {
    if (pieces.size() == 1)
        return pieces.takeFirst();
    qsizetype size = 0;
    for (const QByteArray& piece : pieces)
        size += piece.size();
    QByteArray body;
    body.reserve(size);
    while (!pieces.isEmpty())
        body.append(pieces.takeFirst());
    return body;
}

} // namespace

ReplyDeadline::ReplyDeadline(QNetworkReply* reply, std::chrono::milliseconds limit) : m_reply(reply) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { finish(End::TimedOut); });
    connect(reply, &QNetworkReply::readyRead, this, &ReplyDeadline::drain);
    connect(reply, &QNetworkReply::finished, this, [this] {
        // The whole body has arrived in time; what is left is only taking it.
        m_replyFinished = true;
        m_timer.stop();
        drain();
    });
    connect(reply, &QObject::destroyed, this, [this] { finish(End::Lost); });
    m_timer.start(limit);
}

void ReplyDeadline::drain() {
    if (m_end != End::Pending || !m_reply)
        return;
    if (m_reply->bytesAvailable() > 0) {
        m_pieces.append(m_reply->read(drainPieceBytes));
        m_bodyBytes += m_pieces.last().size();
        if (m_bodyBytes > maxResponseBytes) {
            m_pieces.clear();
            finish(End::TooLarge);
            return;
        }
    }
    if (m_reply->bytesAvailable() > 0) {
        if (!m_drainQueued) {
            m_drainQueued = true;
            QTimer::singleShot(0, this, [this] {
                m_drainQueued = false;
                drain();
            });
        }
        return;
    }
    if (m_replyFinished)
        finish(End::Finished);
}

void ReplyDeadline::finish(End how) {
    if (m_end != End::Pending)
        return;
    m_end = how;
    m_timer.stop();
    emit ended();
}

bool bodyCutShort(std::optional<qint64> declaredLength, bool compressed, qint64 received) {
    return declaredLength && !compressed && received < *declaredLength;
}

QCoro::Task<> awaitBoundedReply(QNetworkReply* reply, std::chrono::milliseconds limit,
                                std::shared_ptr<HttpOutcome> outcome) {
    QPointer<QNetworkReply> guard(reply);
    ReplyDeadline deadline(reply, limit);
    ReplyDeadline::End end = ReplyDeadline::End::Finished;
    if (!reply->isFinished()) {
        auto ended = qCoro(&deadline, &ReplyDeadline::ended);
        co_await std::move(ended);
        end = deadline.end();
    }
    if (!guard || end == ReplyDeadline::End::Lost) {
        outcome->kind = HttpOutcome::Kind::Failed;
        outcome->failure = QStringLiteral("Se abandonó la solicitud.");
        co_return;
    }
    if (end == ReplyDeadline::End::TooLarge) {
        outcome->kind = HttpOutcome::Kind::TooLarge;
        outcome->status = guard->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        outcome->failure = QStringLiteral("La respuesta supera los %1 MiB.").arg(maxResponseBytes >> 20);
        guard->abort();
        guard->deleteLater();
        co_return;
    }
    if (end == ReplyDeadline::End::TimedOut) {
        outcome->kind = HttpOutcome::Kind::TimedOut;
        // Left to run, but nothing of its late answer is kept: a server could go on sending for ever.
        QNetworkReply* late = guard.data();
        late->skip(late->bytesAvailable());
        QObject::connect(late, &QNetworkReply::readyRead, late,
                         [late] { late->skip(late->bytesAvailable()); });
        QObject::connect(late, &QNetworkReply::finished, late, &QObject::deleteLater);
        co_return;
    }
    const bool answered = readFinished(*guard, *outcome);
    QByteArrayList pieces = deadline.takePieces();
    if (answered) {
        const QByteArray rest = guard->readAll();
        if (!rest.isEmpty())
            pieces.append(rest);
    }
    qsizetype size = 0;
    for (const QByteArray& piece : pieces)
        size += piece.size();
    const QVariant declared = guard->header(QNetworkRequest::ContentLengthHeader);
    const bool cut =
        answered && bodyCutShort(declared.isValid() ? std::optional(declared.toLongLong()) : std::nullopt,
                                 guard->hasRawHeader("Content-Encoding"), size);
    guard->deleteLater();
    if (!answered)
        co_return;
    if (cut) {
        outcome->kind = HttpOutcome::Kind::Failed;
        outcome->status = 0;
        outcome->failure = QStringLiteral("La conexión se cerró antes de que llegara la respuesta completa.");
        co_return;
    }
    if (size <= joinInPlaceBytes) {
        outcome->body = joined(std::move(pieces));
        co_return;
    }
    QFuture<void> joining = QtConcurrent::run(
        [pieces = std::move(pieces), outcome]() mutable { outcome->body = joined(std::move(pieces)); });
    co_await joining;
}

} // namespace noravi
