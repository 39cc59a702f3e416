#pragma once

#include "app/NoraviHomePageState.h"

#include <QObject>
#include <QRandomGenerator>
#include <functional>

namespace noravi {
class LoopbackHttpServer;
}

namespace noravi::crash {

// Sends messages through the state holder's own send pipeline against a loopback assistant, one after
// the other, and reports each save once it has completed. New conversations and existing ones are
// mixed; message sizes range from a line to two megabytes, so a save of the history takes long enough
// to be interrupted. Past a size bound the oldest conversation is deleted while a message is being
// sent, so two saves are in flight at once.
class ChatWorkload : public QObject {
    Q_OBJECT
public:
    struct Options {
        quint32 seed = 1;
        // Messages to send before returning; negative: until the process is killed.
        int messages = -1;
        // UTF-16 units of message text kept in the history before the oldest conversation goes.
        qint64 historyBound = 6'000'000;
        // Every message at least this long, for runs that must make each history save large.
        qsizetype minimumMessageUnits = 0;
        // Called before each message with the number sent so far.
        std::function<void(int)> beforeMessage;
    };

    ChatWorkload(NoraviHomePageState& state, LoopbackHttpServer& server, Options options);

    // Expects a started state holder; returns after `messages` sends, having reported what memory holds.
    QCoro::Task<> run();

private:
    QString nextMessage();
    QString nextReply();
    qint64 historyUnits() const;
    void reportUserMessageSaved();

    NoraviHomePageState& m_state;
    LoopbackHttpServer& m_server;
    Options m_options;
    QRandomGenerator m_random;
    QString m_sendingId;
    int m_sent = 0;
};

} // namespace noravi::crash
