/*
 * Checks where the program's first window lands and how large it is. A table calls
 * initialWindowGeometry directly with made-up screens and frames; the other tests start the real
 * program on a virtual X server and measure its window from outside with command-line X tools.
 * XSession must have its server running first, because the display it reports goes into the
 * environment of the processes started afterwards. Small helpers turn the tools' text into numbers
 * and give -1 or an empty list for a missing value, which then fails the checks.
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
    // The multiline option lets ^ and $ match at each line, so "X" finds the line "X=43" and not
    // the tail of a longer name.
    const QRegularExpression line(QStringLiteral("^%1=(-?\\d+)$").arg(name),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(output);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Blocks until the program ends. One that cannot start or takes over ten seconds gives an empty
// string, the same as one that printed nothing; the exit code is not looked at, so callers judge
// by the text alone.
QString run(const QString& program, const QStringList& arguments, const QString& display) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(10000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The integers in `output` after the first `label`, on that line: "_NET_FRAME_EXTENTS(CARDINAL) = 1, 1,
// 22, 5" after "=", "Width: 1280" after "Width:".
QList<int> numbersAfter(const QString& output, const QString& label) {
    const qsizetype at = output.indexOf(label);
    if (at < 0)
        return {};
    const qsizetype from = at + label.size();
    // On a last line without a newline indexOf gives -1 and the length turns negative, which mid()
    // takes as everything up to the end.
    const QString line = output.mid(from, output.indexOf(u'\n', from) - from);
    QList<int> numbers;
    static const QRegularExpression number(QStringLiteral("-?\\d+"));
    for (const QRegularExpressionMatch& m : number.globalMatch(line))
        numbers.append(m.captured().toInt());
    return numbers;
}

// An X server of a given size on a display it picks itself, and the program started on it.
struct XSession {
    QProcess server;
    QProcess program;
    QString display;

    bool start(QSize size) {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return false;
        // The server writes the number of the display it took on standard output.
        server.start(xvfb,
                     {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                      QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()),
                      QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        // Waits for a whole line, since a partial read could cut "102" to "10" and send the later
        // processes to another display.
        if (!server.waitForStarted() || !QTest::qWaitFor([&] { return server.canReadLine(); }, 20000))
            return false;
        display = QLatin1Char(':') + QString::fromLatin1(server.readLine()).trimmed();
        return true;
    }

    // The id of the program's window once it shows, empty when it never does.
    QString startProgram(const QString& dataHome) {
        const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (xdotool.isEmpty())
            return {};
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        // Forces Qt's X11 plugin, so the window opens on this server even when the tests run in a
        // Wayland session.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(NORAVI_PROGRAM_PATH), {});
        if (!program.waitForStarted())
            return {};
        // Generous: under the sanitizers on a loaded machine the first frame can take tens of seconds.
        QString windowId;
        const bool shown = QTest::qWaitFor(
            [&] {
                // While no window matches, xdotool prints nothing, value(0) of the empty list is
                // an empty string and the wait goes on. Of several ids the first counts. The
                // anchors allow only the exact title.
                windowId = run(xdotool,
                               {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                QStringLiteral("--name"), QStringLiteral("^Noravi IA$")},
                               display)
                               .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                               .value(0);
                return !windowId.isEmpty();
            },
            90000);
        return shown ? windowId : QString();
    }

    ~XSession() {
        // The program goes first, as it would lose its display if the server ended before it. Each
        // is asked to end and killed if it has not done so after ten seconds.
        for (QProcess* p : {&program, &server}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(10000))
                p->kill();
            p->waitForFinished(10000);
        }
    }
};

} // namespace

class WindowPlacementTest : public QObject {
    Q_OBJECT

private slots:
    // The framed window (contents and the frame the window manager draws) fits the free area, centred.
    void geometryForEachScreen_data() {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QRect>("expected");
        const QMargins none;
        // QMargins takes left, top, right, bottom, so 31 and 20 are the heights above the
        // contents.
        const QMargins windows(8, 31, 8, 8);
        const QMargins openbox(1, 20, 1, 5);
        // The framed width is 1280 + 8 + 8 = 1296, which leaves (1920 - 1296) / 2 = 312 on the
        // left; the contents start 8 further in, at 320. Downwards, (1040 - 848) / 2 = 96 plus the
        // top margin of 40 gives 136.
        QTest::newRow("1920 × 1080 with a bottom bar: full size, centred")
            << QRect(0, 0, 1920, 1040) << expectedWindowFrame << QRect(320, 136, 1280, 800);
        QTest::newRow("exactly 1280 × 800: room for the title bar and borders")
            << QRect(0, 0, 1280, 800) << expectedWindowFrame << QRect(8, 40, 1264, 752);
        QTest::newRow("exactly 1280 × 800, no frame")
            << QRect(0, 0, 1280, 800) << none << QRect(0, 0, 1280, 800);
        // Each direction is settled on its own: the width stays 1280 and is centred, while the
        // height shrinks to 728 - 48 = 680.
        QTest::newRow("1366 × 768 laptop with a 40 high task bar")
            << QRect(0, 0, 1366, 728) << expectedWindowFrame << QRect(43, 40, 1280, 680);
        QTest::newRow("1366 × 768 with a top panel, Windows' frame")
            << QRect(0, 27, 1366, 741) << windows << QRect(43, 58, 1280, 702);
        QTest::newRow("1280 × 720 with a side dock, no frame")
            << QRect(64, 0, 1216, 720) << none << QRect(64, 0, 1216, 720);
        QTest::newRow("1024 × 600 netbook, Openbox's frame")
            << QRect(0, 0, 1024, 576) << openbox << QRect(1, 20, 1022, 551);
        // 861 - 848 leaves an odd 13, whose half is rounded down to 6, so y is 6 + 40 = 46. The x
        // position counts from this screen's own left edge: 1920 + 152 + 8 = 2080.
        QTest::newRow("second screen to the right, odd margins")
            << QRect(1920, 0, 1600, 861) << expectedWindowFrame << QRect(2080, 46, 1280, 800);
        QTest::newRow("tall and narrow") << QRect(0, 0, 1080, 1880) << none << QRect(0, 540, 1080, 800);
        // With an empty area there is nothing to centre in or shrink to: the size stays and the
        // position is the left and top margins.
        QTest::newRow("no screen known: just inside the corner")
            << QRect() << expectedWindowFrame << QRect(8, 40, 1280, 800);
    }

    void geometryForEachScreen() {
        QFETCH(QRect, available);
        QFETCH(QMargins, frame);
        QFETCH(QRect, expected);
        const QRect geometry = initialWindowGeometry(available, frame);
        QCOMPARE(geometry, expected);
        // The empty area is left out because an empty rectangle contains nothing.
        if (!available.isEmpty())
            QVERIFY(available.contains(geometry.marginsAdded(frame)));
    }

    // The real program under a window manager: the whole frame, title bar included, is on the screen.
    void theTitleBarIsOnTheScreen_data() {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("1280 × 800") << QSize(1280, 800);
        QTest::newRow("1366 × 768") << QSize(1366, 768);
    }
    void theTitleBarIsOnTheScreen() {
        QFETCH(QSize, screen);
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        const QString xprop = QStandardPaths::findExecutable(QStringLiteral("xprop"));
        const QString xwininfo = QStandardPaths::findExecutable(QStringLiteral("xwininfo"));
        if (openbox.isEmpty() || xprop.isEmpty() || xwininfo.isEmpty())
            QSKIP("openbox or the X utilities are missing (scripts/install-deps installs them)");
        XSession session;
        QVERIFY(session.start(screen));
        QTemporaryDir home;
        QProcess manager;
        QProcessEnvironment managerEnvironment = QProcessEnvironment::systemEnvironment();
        managerEnvironment.insert(QStringLiteral("DISPLAY"), session.display);
        managerEnvironment.insert(QStringLiteral("HOME"), home.path());
        manager.setProcessEnvironment(managerEnvironment);
        manager.start(openbox, {QStringLiteral("--sm-disable")});
        QVERIFY(manager.waitForStarted());
        // A window manager that follows the EWMH standard sets this property on the root window
        // once it is in charge. Starting the program earlier could show its window before anything
        // is there to frame it.
        QTRY_VERIFY_WITH_TIMEOUT(
            run(xprop, {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")}, session.display)
                .contains(QStringLiteral("window id")),
            60000);

        const QString windowId = session.startProgram(home.path());
        QVERIFY(!windowId.isEmpty());
        // Left, right, top, bottom, as the window manager announces them once it has framed the window.
        QList<int> extents;
        // The macro evaluates the whole expression again on each try, so `extents` keeps the last
        // reading. The size is tested first and guards extents[2], as the list is empty while the
        // output has no "=".
        QTRY_VERIFY_WITH_TIMEOUT(
            (extents = numbersAfter(
                 run(xprop, {QStringLiteral("-id"), windowId, QStringLiteral("_NET_FRAME_EXTENTS")},
                     session.display),
                 QStringLiteral("=")))
                        .size() == 4 &&
                extents[2] > 0,
            60000);
        const QString info = run(xwininfo, {QStringLiteral("-id"), windowId}, session.display);
        const QRect contents(numbersAfter(info, QStringLiteral("Absolute upper-left X:")).value(0, -1),
                             numbersAfter(info, QStringLiteral("Absolute upper-left Y:")).value(0, -1),
                             numbersAfter(info, QStringLiteral("Width:")).value(0, -1),
                             numbersAfter(info, QStringLiteral("Height:")).value(0, -1));
        // xwininfo measures the contents without the manager's frame, so it is added here. The
        // middle two values change places for QMargins: "1, 1, 22, 5" becomes QMargins(1, 22, 1,
        // 5).
        const QRect framed = contents.marginsAdded(QMargins(extents[0], extents[2], extents[1], extents[3]));
        manager.terminate();
        manager.waitForFinished(10000);
        QVERIFY2(QRect(QPoint(0, 0), screen).contains(framed),
                 qPrintable(QStringLiteral("contents %1,%2 %3×%4, frame %5 %6 %7 %8")
                                .arg(contents.x())
                                .arg(contents.y())
                                .arg(contents.width())
                                .arg(contents.height())
                                .arg(extents[0])
                                .arg(extents[1])
                                .arg(extents[2])
                                .arg(extents[3])));
        // Fitting the screen alone would also pass for a tiny window. The table's 1264 × 752 for a
        // 1280 × 800 screen clears both floors.
        QVERIFY(contents.width() >= 1000 && contents.height() >= 700);
    }

    // The real program on an X server whose screen is lower than the window's preferred height, with no
    // window manager: the window keeps to the screen, as wide as on a large one, as high as the room
    // left for the frame it expected allows.
    void theProgramFitsAScreenSmallerThanItsSize() {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            QSKIP("Xvfb is not installed (scripts/install-deps installs it)");
        const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        QVERIFY2(!xdotool.isEmpty(), "xdotool is missing (scripts/install-deps installs it)");
        XSession session;
        QVERIFY(session.start(QSize(1366, 700)));
        QTemporaryDir home;
        const QString windowId = session.startProgram(home.path());
        QVERIFY(!windowId.isEmpty());
        const QString geometry =
            run(xdotool, {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), windowId},
                session.display);
        const QRect window(
            shellValue(geometry, QStringLiteral("X")), shellValue(geometry, QStringLiteral("Y")),
            shellValue(geometry, QStringLiteral("WIDTH")), shellValue(geometry, QStringLiteral("HEIGHT")));
        QVERIFY2(QRect(0, 0, 1366, 700).contains(window), qPrintable(geometry));
        // No frame is drawn here, yet its room stays free: with margins of 40 above and 8 below,
        // the height is 700 - 48 = 652.
        QCOMPARE(window.size(), QSize(1280, 700 - expectedWindowFrame.top() - expectedWindowFrame.bottom()));
    }
};

// A QCoreApplication is enough, as the test opens no window itself and so needs no display of its
// own.
QTEST_GUILESS_MAIN(WindowPlacementTest)
#include "WindowPlacementTest.moc"
