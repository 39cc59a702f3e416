#include "exchange/ServerStatusCheck.h"

#include "exchange/BoundedReply.h"
#include "exchange/ServerAccess.h"
#include "exchange/ServerStatusText.h"

#include <QCoroFuture>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlEngine>
#include <QtConcurrent>

namespace noravi {

ServerStatusCheck::ServerStatusCheck(QObject* parent)
    : QObject(parent), m_serverStatus(serverStatus::unchecked()) {
}

void ServerStatusCheck::setHomeState(QObject* state) {
    if (state == m_homeState)
        return;
    m_homeState = state;
    emit homeStateChanged();
}

void ServerStatusCheck::show(const QString& status, bool checking) {
    if (status != m_serverStatus) {
        m_serverStatus = status;
        emit serverStatusChanged();
    }
    if (checking != m_checkingServer) {
        m_checkingServer = checking;
        emit checkingServerChanged();
    }
}

QCoro::Task<> ServerStatusCheck::checkServerTask() {
    if (m_checkingServer)
        co_return;
    const Lifetime::Guard self = m_lifetime.guard();
    show(serverStatus::checking(), true);
    const ServerAccess* server = qobject_cast<ServerAccess*>(m_homeState.data());
    if (!server) {
        show(serverStatus::unreachable(), false);
        co_return;
    }
    QNetworkRequest request(server->serverBaseUrl().resolved(QUrl(QStringLiteral("/"))));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(maxRedirects);
    QNetworkReply* reply = server->networkAccessManager()->get(request);

    auto outcome = std::make_shared<HttpOutcome>();
    auto waiting = awaitBoundedReply(reply, m_timeLimit, outcome);
    co_await std::move(waiting);
    // A dialog closed meanwhile took this check with it: there is nothing left to show the result on.
    if (!self.alive())
        co_return;
    // A status followed by an endless body still answers the question: the status alone decides.
    if (outcome->kind == HttpOutcome::Kind::TooLarge) {
        show(serverStatusForResponse(outcome->status, {}), false);
        co_return;
    }
    if (outcome->kind != HttpOutcome::Kind::Response) {
        show(serverStatus::unreachable(), false);
        co_return;
    }
    // The root may answer with a body of any size: it is decoded and parsed off the user-interface thread.
    auto line = std::make_shared<QString>();
    QFuture<void> reading = QtConcurrent::run([outcome, line] {
        try {
            *line = serverStatusForResponse(outcome->status, outcome->body);
        } catch (const std::exception&) {
            // A body that could not be read names no version; the status alone decides.
            *line = serverStatusForResponse(outcome->status, {});
        }
        outcome->body.clear();
    });
    co_await reading;
    if (!self.alive())
        co_return;
    show(*line, false);
}

} // namespace noravi
