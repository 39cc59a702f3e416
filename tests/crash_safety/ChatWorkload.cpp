/*
 * Drives the state holder through a series of sends and writes a report line around each change
 * that has to reach the disk, so that the output of a killed process tells what was complete and
 * what was under way. run() is the single loop; the line for the user's message comes from the
 * server's signal in the middle of a send. Choices and sizes are drawn from one generator, so
 * adding or reordering a draw changes what a given seed produces.
 */
#include "crash_safety/ChatWorkload.h"

#include "crash_safety/DurabilityReport.h"
#include "support/LoopbackHttpServer.h"

#include <QCoroSignal>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace noravi::crash {

namespace {

// Text that exercises the JSON writer: accents, a character outside the Basic Multilingual Plane,
// quotes, backslashes, control characters and line breaks.
const QStringList phrases = {
    QStringLiteral("¿Cuál es el mecanismo de la apoptosis mediada por caspasas? "),
    QStringLiteral("La fórmula $\\frac{k_{cat}}{K_m}$ mide la eficiencia catalítica. "),
    QStringLiteral("Citá \"Guyton\" y el capítulo de fisiología renal.\n"),
    QStringLiteral("Síntomas: disnea, ortopnea y edema — ñandú 🫀 al final.\t"),
    QStringLiteral("Ruta C:\\pacientes\\notas y un carácter de control \x01 aislado. "),
};

} // namespace

ChatWorkload::ChatWorkload(NoraviHomePageState& state, LoopbackHttpServer& server, Options options)
    : m_state(state), m_server(server), m_options(options), m_random(options.seed) {
    // The request leaves only after the save of the student's message has completed.
    connect(&m_server, &LoopbackHttpServer::requestReceived, this, &ChatWorkload::reportUserMessageSaved);
    // The end of the reveal is reported as a pending reply; the matching saved line follows in
    // run(), once the send task has ended.
    connect(&m_state, &NoraviHomePageState::isTypingChanged, this, [this] {
        if (!m_state.isTyping())
            emitReportLine(pendingLine(QStringLiteral("reply")));
    });
}

QString ChatWorkload::nextMessage() {
    // Mostly short questions; one in five is a pasted text of 100 thousand to 2 million units, spread
    // evenly on a logarithmic scale.
    const int pick = m_random.bounded(100);
    // A pick below 65 gives 20 to 1,999 units and one below 80 gives 2,000 to 99,999. Above that,
    // a draw of 0.5 gives 100,000 × √20, about 447,000.
    qsizetype units = 0;
    if (pick < 65)
        units = m_random.bounded(20, 2'000);
    else if (pick < 80)
        units = m_random.bounded(2'000, 100'000);
    else
        units = qsizetype(100'000 * std::pow(20.0, m_random.generateDouble()));
    units = std::max(units, m_options.minimumMessageUnits);
    QString text = QStringLiteral("Mensaje %1-%2: ").arg(m_options.seed).arg(m_sent);
    text.reserve(units + 100);
    // Whole phrases are added, so the text can pass the wanted length by up to one phrase and its
    // number; the extra 100 units reserved cover that.
    while (text.size() < units) {
        text += phrases[m_random.bounded(int(phrases.size()))];
        text += QString::number(m_random.generate());
    }
    return text;
}

QString ChatWorkload::nextReply() {
    return QStringLiteral("Respuesta %1: las **caspasas** ejecutan la $\\beta$-oxidación… no, la apoptosis.")
        .arg(m_sent);
}

qint64 ChatWorkload::historyUnits() const {
    qint64 units = 0;
    for (const ConversationPtr& c : m_state.conversations()->items())
        for (const ChatMessage& m : c->messages)
            units += m.text.size();
    return units;
}

void ChatWorkload::reportUserMessageSaved() {
    const ConversationPtr c = m_state.currentConversation();
    if (!c || c->messages.isEmpty())
        return;
    // Remembered because a send may go to a new conversation, whose id run() cannot know
    // beforehand. The last message is still the user's at this point, as the reply has not been
    // sent yet.
    m_sendingId = c->id;
    emitReportLine(savedLine(c->id, c->messages.size() - 1, c->messages.last()));
}

QCoro::Task<> ChatWorkload::run() {
    emitReportLine(loadedLine(m_state.conversations()->count()));
    // Written before the call, because a QCoro task starts running as soon as it is created and
    // the save could already be under way. The pending and deleting lines below keep the same
    // order.
    emitReportLine(pendingLine(QStringLiteral("speed")));
    auto speed = m_state.setTypingSpeedTask(1);
    co_await std::move(speed);
    emitReportLine(speedLine(1));

    for (; m_options.messages < 0 || m_sent < m_options.messages; ++m_sent) {
        if (m_options.beforeMessage)
            m_options.beforeMessage(m_sent);
        // A copy, so the choice of target and victim does not shift when the state holder changes
        // its list.
        const QList<ConversationPtr> items = m_state.conversations()->items();
        ConversationPtr target;
        if (!items.isEmpty() && m_random.bounded(100) < 70)
            target = items[m_random.bounded(int(items.size()))];
        if (target)
            m_state.openConversation(target->id);
        else
            m_state.newConversation();
        ConversationPtr victim;
        // Searches from the back of the list and skips the target, which is about to receive a
        // message. If the target is the only conversation, nothing is deleted.
        if (historyUnits() > m_options.historyBound) {
            for (auto it = items.crbegin(); it != items.crend() && !victim; ++it)
                if (*it != target)
                    victim = *it;
        }

        QJsonObject reply{{QStringLiteral("reply"), nextReply()}};
        m_server.on("/chat", LoopbackScript::json(200, QJsonDocument(reply).toJson(QJsonDocument::Compact)));
        m_state.composerController()->setTextWithCaretAtEnd(nextMessage());
        // Forgets the previous send; otherwise a send that never reached the server would report
        // the earlier conversation as saved again.
        m_sendingId.clear();
        emitReportLine(pendingLine(QStringLiteral("message")));
        auto sending = m_state.sendMessageTask();
        std::optional<QCoro::Task<>> deleting;
        const QString victimId = victim ? victim->id : QString();
        if (victim) {
            emitReportLine(deletingLine(victimId));
            // Started before the send is awaited, which is what makes the two overlap.
            deleting.emplace(m_state.deleteConversationTask(victimId));
        }
        co_await std::move(sending);
        // Looked up again by id, since the conversation may no longer be in the list. In a new
        // conversation the question had index 0 and the reply now has index 1.
        if (const ConversationPtr c = m_state.conversations()->findById(m_sendingId);
            c && !c->messages.isEmpty())
            emitReportLine(savedLine(c->id, c->messages.size() - 1, c->messages.last()));
        if (deleting) {
            // The deletion may have ended before the send, so its line can come late but not
            // early.
            co_await std::move(*deleting);
            emitReportLine(deletedLine(victimId));
        }
        m_server.clearRequests();
    }
    // Reached only in a bounded run; a negative message count keeps the loop going until the
    // process is killed.
    for (const ConversationPtr& c : m_state.conversations()->items())
        emitReportLine(memoryLine(c->id, c->messages.size()));
}

} // namespace noravi::crash
