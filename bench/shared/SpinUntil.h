#pragma once

#include <QEventLoop>
#include <QTimer>
#include <functional>

namespace noravi::bench {

// Runs the event loop until `done` holds, asking every millisecond. The question must be cheap: read
// flags, never walk the items.
inline void spinUntil(const std::function<bool()>& done) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(1);
    loop.exec();
}

} // namespace noravi::bench
