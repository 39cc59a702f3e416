#include "exchange/BoundedReply.h"

#include <QCoroSignal>
#include <QNetworkReply>
#include <QPointer>

namespace noravi {

namespace {

// Errors that Qt raises for a status it received (4xx and 5xx): the response itself is still whole.
bool isStatusError(QNetworkReply::NetworkError error) {
    const int code = int(error);
    return (code >= 201 && code <= 299) || (code >= 401 && code <= 499);
}

void readFinished(QNetworkReply& reply, HttpOutcome& outcome) {
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply.error();
    if (status.isValid() && (error == QNetworkReply::NoError || isStatusError(error))) {
        outcome.kind = HttpOutcome::Kind::Response;
        outcome.status = status.toInt();
        outcome.body = reply.readAll();
    } else {
        outcome.kind = HttpOutcome::Kind::Failed;
        outcome.failure = reply.errorString();
    }
}

} // namespace

ReplyDeadline::ReplyDeadline(QNetworkReply* reply, std::chrono::milliseconds limit) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { finish(End::TimedOut); });
    connect(reply, &QNetworkReply::finished, this, [this] { finish(End::Finished); });
    connect(reply, &QObject::destroyed, this, [this] { finish(End::Lost); });
    m_timer.start(limit);
}

void ReplyDeadline::finish(End how) {
    if (m_end != End::Pending)
        return;
    m_end = how;
    m_timer.stop();
    emit ended();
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
        outcome->failure = QStringLiteral("The request was abandoned");
        co_return;
    }
    if (end == ReplyDeadline::End::TimedOut) {
        outcome->kind = HttpOutcome::Kind::TimedOut;
        QObject::connect(guard.data(), &QNetworkReply::finished, guard.data(), &QObject::deleteLater);
        co_return;
    }
    readFinished(*guard, *outcome);
    guard->deleteLater();
}

} // namespace noravi
