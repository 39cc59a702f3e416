/*
 * Runs the clear-history question once per way of answering it and checks what is left of the
 * stored conversations. Each data row names an answer and the expected outcome; the test body
 * starts the clearing task, waits for the dialog it opens, gives the answer and waits for the task
 * to end. Only then does it look at the list.
 */
#include "exchange/StateFixture.h"
#include "support/window/Gestures.h"
#include "support/window/ScreenWindow.h"

using namespace noravi;
using namespace noravi::testing;

class ClearHistoryDialogTest : public QObject {
    Q_OBJECT

private slots:
    void answers_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("Borrar") << "confirm" << true;
        QTest::newRow("Cancelar") << "cancel" << false;
        QTest::newRow("Escape") << "escape" << false;
        QTest::newRow("click outside") << "outside" << false;
    }
    void answers() {
        QFETCH(QString, how);
        QFETCH(bool, cleared);
        StartedState s;
        // One conversation has to be there first: with an empty list, the "confirm" row would pass
        // even if nothing were deleted.
        s->conversations()->replaceAll({conversationWith(QStringLiteral("100"), {QStringLiteral("hola")})});
        ScreenWindow host(s.state.get(), QStringLiteral("ClearHistoryDialog"));
        QVERIFY(host.window());
        QVERIFY(QTest::qWaitForWindowExposed(host.window()));
        QObject* dialog = host.screen();
        QVERIFY(!dialog->property("visible").toBool());

        // Not waited for here, since the answer that ends the task is only given further down.
        const auto ended = startTask(s->clearHistoryTask());
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Borrar historial"));
        QQuickItem* text = host.find(QStringLiteral("clearHistoryText"));
        QVERIFY(text);
        QCOMPARE(text->property("text").toString(),
                 QStringLiteral("¿Querés eliminar todas las conversaciones guardadas?"));
        QQuickItem* cancel = host.find(QStringLiteral("clearHistoryCancel"));
        QQuickItem* confirm = host.find(QStringLiteral("clearHistoryConfirm"));
        QVERIFY(cancel && confirm);
        QCOMPARE(cancel->property("text").toString(), QStringLiteral("Cancelar"));
        QCOMPARE(confirm->property("text").toString(), QStringLiteral("Borrar"));
        QVERIFY(cancel->property("flat").toBool() && confirm->property("flat").toBool());
        // "Cancelar" comes before "Borrar".
        QVERIFY(cancel->mapToScene({0, 0}).x() < confirm->mapToScene({0, 0}).x());

        // The last branch takes every value not named above it, so a new data row needs its own
        // branch or it clicks near the window's top left corner.
        if (how == u"confirm")
            click(confirm);
        else if (how == u"cancel")
            click(cancel);
        else if (how == u"escape")
            QTest::keyClick(host.window(), Qt::Key_Escape);
        else
            QTest::mouseClick(host.window(), Qt::LeftButton, {}, QPoint(4, 4));
        QTRY_VERIFY(*ended);
        QVERIFY(!dialog->property("visible").toBool());
        QCOMPARE(s->conversations()->isEmpty(), cleared);
    }
};

QTEST_MAIN(ClearHistoryDialogTest)
#include "ClearHistoryDialogTest.moc"
