// Cold start to the first frame: from the start of the process to the first frame of the window, on a
// fresh user folder. Prints one line per run; run it several times (see the README).
#include "app/NoraviIAApp.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

namespace {

// Milliseconds since the kernel started this process (field 22 of /proc/self/stat, in clock ticks).
double millisSinceProcessStart() {
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray s = stat.readAll();
    const QList<QByteArray> fields = s.mid(s.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble();
    const double up = uptime.readAll().split(' ').value(0).toDouble();
    return (up - startTicks / double(sysconf(_SC_CLK_TCK))) * 1000.0;
}

} // namespace

int main(int argc, char* argv[]) {
    QElapsedTimer sinceMain;
    sinceMain.start();
    QGuiApplication::setOrganizationName(QStringLiteral("Noravi"));
    QGuiApplication::setApplicationName(QStringLiteral("Noravi IA"));
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QTemporaryDir folder;
    noravi::NoraviIAApp noravi(QUrl(QStringLiteral("http://127.0.0.1:9")), folder.path());
    if (!noravi.show())
        return 1;
    auto* window = qobject_cast<QQuickWindow*>(noravi.engine()->rootObjects().first());
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &app,
        [&] {
            std::printf("first frame: %.1f ms since main, %.1f ms since process start\n",
                        double(sinceMain.nsecsElapsed()) / 1e6, millisSinceProcessStart());
            std::fflush(stdout);
            QTimer::singleShot(0, &app, &QCoreApplication::quit);
        },
        Qt::SingleShotConnection);
    return app.exec();
}
