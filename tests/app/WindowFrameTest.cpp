/*
 * Opens the program's window and checks the frame around its content: the title and bars in the
 * first state, the sidebar at several widths, the drop overlay and the dashboard. Each test builds
 * its own window, so no size or state carries over to the next. Items are found by objectName, and
 * changes that need the event loop are awaited with the QTRY macros.
 */
#include "support/window/ProgramWindow.h"

#include <QQmlComponent>

using namespace noravi;
using noravi::testing::ProgramWindow;

class WindowFrameTest : public QObject {
    Q_OBJECT

private slots:
    void opensTitledOnTheBackgroundWithTheLoadingIndicatorFirst() {
        // The window has to be caught before the history is in, so the harness must not wait for
        // it; the default would go past the state checked first.
        ProgramWindow harness({.waitUntilReady = false});
        QQuickWindow* window = harness.window();
        QVERIFY(window);
        QCOMPARE(window->title(), QStringLiteral("Noravi IA"));
        // The history is read asynchronously: the first state shows the indicator, with the top bar,
        // composer and bottom bar already in place.
        QVERIFY(!harness.state().historyLoaded());
        QVERIFY(harness.isShown(QStringLiteral("historyLoadingIndicator")));
        QVERIFY(harness.find(QStringLiteral("topBar")));
        QVERIFY(harness.find(QStringLiteral("composer")));
        QVERIFY(harness.find(QStringLiteral("bottomBar")));
        QTRY_VERIFY(harness.state().historyLoaded());
        QTRY_VERIFY(!harness.isShown(QStringLiteral("historyLoadingIndicator")));
        QTRY_VERIFY(harness.find(QStringLiteral("studyDashboard")));
        // With no conversation open the conversation view cannot be found at all, which is
        // stricter than being hidden.
        QVERIFY(!harness.find(QStringLiteral("conversationView")));
        QCOMPARE(harness.find(QStringLiteral("topBarTitle"))->property("text").toString(),
                 QStringLiteral("Noravi IA"));
    }

    void sidebarFollowsTheWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sidebar");
        // 879 and 880 lie on either side of the switch: the sidebar is already there at 880
        // itself.
        QTest::newRow("879") << 879 << false;
        QTest::newRow("880") << 880 << true;
        QTest::newRow("1920") << 1920 << true;
        QTest::newRow("420") << 420 << false;
    }
    void sidebarFollowsTheWidth() {
        QFETCH(int, width);
        QFETCH(bool, sidebar);
        ProgramWindow harness;
        harness.resize(width, 700);
        QTRY_COMPARE(harness.isShown(QStringLiteral("sidebar")), sidebar);
        // The sidebar takes 255 from the main pane: at 880 the pane is 625 wide, at 879 it keeps
        // all 879. The bottom bar spans the full width in both cases.
        QTRY_COMPARE(harness.find(QStringLiteral("mainPane"))->width(), qreal(width - (sidebar ? 255 : 0)));
        QVERIFY(harness.isShown(QStringLiteral("topBar")));
        QCOMPARE(harness.find(QStringLiteral("bottomBar"))->width(), qreal(width));
    }

    void dropOverlayShowsWhileDragging() {
        // Before the history is read nothing of the page takes a click in the middle of the window.
        ProgramWindow harness({.waitUntilReady = false});
        // The numbers below rest on this size: the overlay covers 1000 by 700 and the click at
        // (500, 350) is its middle.
        harness.resize(1000, 700);
        QVERIFY(!harness.isShown(QStringLiteral("dropOverlay")));
        harness.state().setDragging(true);
        QTRY_VERIFY(harness.isShown(QStringLiteral("dropOverlay")));
        QCOMPARE(harness.find(QStringLiteral("dropOverlayTitle"))->property("text").toString(),
                 QStringLiteral("Soltá el archivo aquí"));
        QCOMPARE(harness.find(QStringLiteral("dropOverlayTypes"))->property("text").toString(),
                 QStringLiteral("PNG · JPG · WEBP · PDF"));
        QQuickItem* overlay = harness.find(QStringLiteral("dropOverlay"));
        QCOMPARE(overlay->width(), qreal(1000));
        QCOMPARE(overlay->height(), qreal(700));
        // Pointer input passes through: a click in the middle of the overlay reaches an item under the page.
        QQmlComponent component(&harness.engine());
        component.setData("import QtQuick\nMouseArea { property int clicks: 0; onClicked: clicks++ }",
                          QUrl());
        std::unique_ptr<QQuickItem> under(qobject_cast<QQuickItem*>(component.create()));
        QVERIFY(under);
        // This puts the item in the scene without giving up ownership: the unique_ptr still
        // deletes it, and does so before the window because it is declared after the harness.
        under->setParentItem(harness.window()->contentItem());
        // A negative z stacks the item beneath its siblings, so it counts a click only if nothing
        // above takes it.
        under->setZ(-1);
        under->setSize(QSizeF(1000, 700));
        QTest::mouseClick(harness.window(), Qt::LeftButton, {}, QPoint(500, 350));
        QTRY_COMPARE(under->property("clicks").toInt(), 1);
        harness.state().setDragging(false);
        QTRY_VERIFY(!harness.isShown(QStringLiteral("dropOverlay")));
    }

    void anOpenIdThatIsNotListedShowsTheDashboard() {
        ProgramWindow harness;
        QTRY_VERIFY(harness.state().historyLoaded());
        auto c = std::make_shared<Conversation>();
        c->id = QStringLiteral("42");
        c->title = QStringLiteral("Ciclo de Krebs");
        // Adding to the list does not open anything: the list holds "42" while no conversation is
        // current, so the dashboard has to stay.
        harness.state().conversations()->prepend(c);
        QVERIFY(!harness.state().hasCurrentConversation());
        QTRY_VERIFY(harness.find(QStringLiteral("studyDashboard")));
    }
};

QTEST_MAIN(WindowFrameTest)
#include "WindowFrameTest.moc"
