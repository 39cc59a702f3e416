// The time bounds of the program as it runs, read from a real window before any test shortens them: the
// other tests make them short so as not to wait, and only this one sees what a student gets.

#include "exchange/ServerStatusCheck.h"
#include "support/window/ProgramWindow.h"

#include <QtTest>
#include <functional>

using namespace noravi;
using noravi::testing::ProgramWindow;

// Every row shares the one window that initTestCase builds. Each row looks up a function by key in
// m_bounds, calls it and compares the result in milliseconds, so no row may change a bound.
class TimeBoundsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramWindow> m_window;
    // Each function captures a reference or raw pointer into the window, so none may be called
    // once m_window is gone.
    QHash<QString, std::function<qint64()>> m_bounds;

private slots:
    void initTestCase() {
        m_window = std::make_unique<ProgramWindow>();
        ProgramWindow& w = *m_window;
        // The panel is looked up only after the settings are opened, and the lookup polls because
        // it may not exist straight away.
        QMetaObject::invokeMethod(w.find(QStringLiteral("homePage")), "openSettings");
        QQuickItem* panel = nullptr;
        QTRY_VERIFY((panel = w.find(QStringLiteral("settingsPanel"))));
        QObject* dialog =
            w.find(QStringLiteral("homePage"))->findChild<QObject*>(QStringLiteral("settingsDialog"));
        QVERIFY(dialog);
        auto* check = panel->findChild<ServerStatusCheck*>();
        QVERIFY(check);
        // The argument of exchangeTimeLimit picks the bound: false is expected to give 90 000 ms
        // and true, with a file, 180 000 ms.
        m_bounds = {
            {QStringLiteral("exchange"), [&w] { return qint64(w.state().exchangeTimeLimit(false).count()); }},
            {QStringLiteral("exchange with a file"),
             [&w] { return qint64(w.state().exchangeTimeLimit(true).count()); }},
            {QStringLiteral("server check"), [check] { return qint64(check->timeLimit().count()); }},
            {QStringLiteral("clearing after the dialog closes"),
             [dialog] { return qint64(dialog->property("clearDelayMs").toInt()); }},
            {QStringLiteral("notice"), [&w] { return qint64(w.state().noticeDuration().count()); }},
        };
    }

    void boundsAreTheProgramsOwn_data() {
        QTest::addColumn<QString>("bound");
        QTest::addColumn<qint64>("ms");
        QTest::newRow("a question") << QStringLiteral("exchange") << qint64(90'000);
        QTest::newRow("a question with a file") << QStringLiteral("exchange with a file") << qint64(180'000);
        QTest::newRow("the server check") << QStringLiteral("server check") << qint64(4'000);
        QTest::newRow("clearing the history")
            << QStringLiteral("clearing after the dialog closes") << qint64(150);
        QTest::newRow("a notice") << QStringLiteral("notice") << qint64(4'000);
    }
    void boundsAreTheProgramsOwn() {
        QFETCH(QString, bound);
        QFETCH(qint64, ms);
        // operator[] would insert an empty function for an unknown key, and calling that throws,
        // so a misspelt key has to fail here first.
        QVERIFY(m_bounds.contains(bound));
        QCOMPARE(m_bounds[bound](), ms);
    }

    void cleanupTestCase() {
        // The functions go before the window they point into.
        m_bounds.clear();
        m_window.reset();
    }
};

QTEST_MAIN(TimeBoundsTest)
#include "TimeBoundsTest.moc"
