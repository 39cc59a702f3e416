/*
 * Checks where the main window opens, first by calling initialWindowGeometry for a table of screen
 * areas and then by running the built program on a virtual X server. The table expects a window of
 * at most 1280 × 800, centred in the available area. The second part starts Xvfb, then the
 * program, then xdotool to read the real geometry; the order matters because the last two need the
 * display number the server prints.
 */
#include "app/WindowPlacement.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace noravi;

namespace {

// One line of `xdotool getwindowgeometry --shell`, such as "WIDTH=1280".
int shellValue(const QString& output, const QString& name) {
    // The multiline option lets ^ and $ match at every line, so "X" cannot match inside another
    // name. A missing value gives -1, and empty output therefore makes a rectangle that starts
    // outside the screen and fails the check.
    const QRegularExpression line(QStringLiteral("^%1=(-?\\d+)$").arg(name),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(output);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QString run(const QString& program, const QStringList& arguments, const QString& display) {
    QProcess process;
    // The environment is copied and only DISPLAY replaced, so the tool keeps its PATH and the
    // rest.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // A tool that did not start or hangs gives empty text, the same as one that found nothing, so
    // a polling caller simply tries again.
    if (!process.waitForFinished(10000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class WindowPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void geometryForEachScreen_data() {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("expected");
        // Both margins are halved: (1920 - 1280) / 2 = 320 and (1040 - 800) / 2 = 120.
        QTest::newRow("1920 × 1080 with a bottom bar: full size, centred")
            << QRect(0, 0, 1920, 1040) << QRect(320, 120, 1280, 800);
        QTest::newRow("exactly 1280 × 800") << QRect(0, 0, 1280, 800) << QRect(0, 0, 1280, 800);
        // Width and height are limited separately: the width fits and is centred at (1366 - 1280)
        // / 2 = 43, while the height shrinks to 728 and starts at the top.
        QTest::newRow("1366 × 768 laptop with a 40 high task bar")
            << QRect(0, 0, 1366, 728) << QRect(43, 0, 1280, 728);
        QTest::newRow("1366 × 768 with a top panel") << QRect(0, 27, 1366, 741) << QRect(43, 27, 1280, 741);
        QTest::newRow("1280 × 720 with a side dock") << QRect(64, 0, 1216, 720) << QRect(64, 0, 1216, 720);
        QTest::newRow("1024 × 600 netbook") << QRect(0, 0, 1024, 576) << QRect(0, 0, 1024, 576);
        // The margins count from the area's own corner: 1920 + 320 / 2 = 2080. The odd 861 - 800 =
        // 61 is halved to 30, rounding down.
        QTest::newRow("second screen to the right, odd margins")
            << QRect(1920, 0, 1600, 861) << QRect(2080, 30, 1280, 800);
        QTest::newRow("tall and narrow") << QRect(0, 0, 1080, 1880) << QRect(0, 540, 1080, 800);
        // An empty area gives the full size at the origin. It can contain no window, so the
        // containment check is left out for this row.
        QTest::newRow("no screen known") << QRect() << QRect(0, 0, 1280, 800);
    }

    void geometryForEachScreen() {
        QFETCH(QRect, available);
        QFETCH(QRect, expected);
        const QRect geometry = initialWindowGeometry(available);
        QCOMPARE(geometry, expected);
        if (!available.isEmpty())
            QVERIFY(available.contains(geometry));
    }

    // The real program on an X server whose screen is lower than the window's preferred height.
    void theProgramFitsAScreenSmallerThanItsSize() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        // Without Xvfb the test is skipped, but once Xvfb is there a missing xdotool counts as a
        // failure.
        if (xvfb.isEmpty())
            QSKIP("Xvfb is not installed (scripts/install-deps installs it)");
        const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        QVERIFY2(!xdotool.isEmpty(), "xdotool is missing (scripts/install-deps installs it)");

        // The server picks a free display itself and writes its number on standard output.
        QProcess server;
        // -displayfd 1 makes the server write its display number to descriptor 1, which QProcess
        // hands over as standard output.
        server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                            QStringLiteral("0"), QStringLiteral("1366x700x24"), QStringLiteral("-nolisten"),
                            QStringLiteral("tcp")});
        QVERIFY(server.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(server.canReadLine(), 20000);
        const QString display = QLatin1Char(':') + QString::fromLatin1(server.readLine()).trimmed();

        QTemporaryDir home;
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        // The test's own environment may name another platform plugin, and xdotool can only see an
        // X11 window. The data folder is moved too, so the run does not touch the user's own.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(NORAVI_PROGRAM_PATH), {});
        QVERIFY(program.waitForStarted());

        // Generous: under the sanitizers on a loaded machine the first frame can take tens of seconds.
        QString windowId;
        // Each poll runs xdotool again. It prints one window id per line and the first is taken;
        // value(0) gives an empty string while there is none.
        QTRY_VERIFY_WITH_TIMEOUT(!(windowId = run(xdotool,
                                                  {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                   QStringLiteral("--name"), QStringLiteral("^Noravi IA$")},
                                                  display)
                                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                                  .value(0))
                                      .isEmpty(),
                                 90000);
        const QString geometry =
            run(xdotool, {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), windowId}, display);

        // Both processes are stopped before the result is checked, because a failing check returns
        // from the test at once.
        program.terminate();
        if (!program.waitForFinished(10000))
            program.kill();
        server.terminate();
        server.waitForFinished(10000);

        const QRect window(
            shellValue(geometry, QStringLiteral("X")), shellValue(geometry, QStringLiteral("Y")),
            shellValue(geometry, QStringLiteral("WIDTH")), shellValue(geometry, QStringLiteral("HEIGHT")));
        QVERIFY2(QRect(0, 0, 1366, 700).contains(window), qPrintable(geometry));
        // As wide as it would be on a large screen, as high as this one allows.
        QCOMPARE(window.size(), QSize(1280, 700));
    }
};

QTEST_GUILESS_MAIN(WindowPlacementTest)
#include "WindowPlacementTest.moc"
