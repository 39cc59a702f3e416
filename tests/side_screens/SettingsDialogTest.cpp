/*
 * Opens the settings dialog in a real program window and checks what its cards show against the
 * state holder and a loopback server. The dialog object stays when it closes, but its panel goes
 * away, so each opening has to look the panel up again and earlier item pointers must not be
 * reused. Most tests prepare the state first, call openSettings() and then read texts through the
 * small helpers, which search inside one panel or card. Changes made by clicks are polled, whereas
 * checks without a wait state that the effect is there as soon as the previous step returns.
 */
#include "exchange/ServerStatusCheck.h"
#include "support/LoopbackHttpServer.h"
#include "support/window/ProgramWindow.h"

#include <QAccessible>
#include <QColor>
#include <QCoroTask>
#include <QPointer>
#include <algorithm>

using namespace noravi;
using namespace noravi::testing;
using namespace std::chrono_literals;

namespace {

// Colours of the server card's status line: accent for a successful check, grey before checking
// and after a failure.
const QColor accent(0xFF0D745F);
const QColor grey(0xFF858A88);

// Opens the dialog by calling the page's method by name, without going through the sidebar entry.
// Returns null if the panel does not show in time, which callers must check before using it.
QQuickItem* openSettings(ProgramWindow& harness) {
    QMetaObject::invokeMethod(harness.find(QStringLiteral("homePage")), "openSettings");
    QQuickItem* panel = nullptr;
    // Looks the panel up again on every poll, since it may not exist until the dialog is open.
    // qWaitFor is used because the QTRY macros leave with a plain return, which does not compile
    // in a function that returns a pointer.
    if (!QTest::qWaitFor([&] { return isOnScreen(panel = harness.find(QStringLiteral("settingsPanel"))); }))
        return nullptr;
    return panel;
}

// Gives the dialog object itself, for its geometry and visibility. Unlike the panel it can still
// be asked for "visible" after closing.
QObject* settingsDialog(ProgramWindow& harness) {
    return harness.find(QStringLiteral("homePage"))->findChild<QObject*>(QStringLiteral("settingsDialog"));
}

QString summaryOf(QQuickItem* panel) {
    return textOf(findIn(panel, QStringLiteral("settingsSummary")));
}

// Reads the text the closed dropdown displays, which can differ from the stored value when that
// lies between two entries.
QString shownEntry(QQuickItem* panel, const QString& dropdown) {
    return findIn(panel, dropdown)->property("displayText").toString();
}

// Searches the card first, because the description's object name is shared by several cards of the
// panel.
QQuickItem* cardDescription(QQuickItem* panel, const QString& card) {
    return findIn(findIn(panel, card), QStringLiteral("settingsCardDescription"));
}

void choose(ProgramWindow& harness, QQuickItem* panel, const QString& dropdown, const QString& label) {
    click(findIn(panel, dropdown));
    QList<QQuickItem*> entries;
    // Waits until exactly three entries are on screen, so the helper fits only dropdowns with
    // three choices. The list is gathered afresh on each poll.
    QTRY_COMPARE((entries = onScreen(harness.findAll(QStringLiteral("dropdownEntry")))).size(), 3);
    for (QQuickItem* entry : entries)
        if (textOf(entry) == label) {
            // Stops at once after the click, so the entries are not touched again while the list
            // closes.
            click(entry);
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no entry ") + label));
}

// Every accessible name at and below `node`, as a screen reader walks the tree.
void collectAccessibleNames(QAccessibleInterface* node, QStringList& names) {
    // Ends the recursion and also covers an item without an accessible interface: the list then
    // stays empty and the caller's check fails instead of crashing.
    if (!node)
        return;
    names.append(node->text(QAccessible::Name));
    for (int i = 0; i < node->childCount(); ++i)
        collectAccessibleNames(node->child(i), names);
}

} // namespace

// Every test function builds its own ProgramWindow, so no open dialog or changed setting in one
// window object is carried over to the next row.
class SettingsDialogTest : public QObject {
    Q_OBJECT

private slots:
    void theSidebarEntryOpensIt() {
        ProgramWindow harness;
        QVERIFY(harness.window());
        click(harness.find(QStringLiteral("settingsEntry")));
        QTRY_VERIFY(isOnScreen(harness.find(QStringLiteral("settingsPanel"))));
        QQuickItem* panel = harness.find(QStringLiteral("settingsPanel"));
        QCOMPARE(textOf(findIn(panel, QStringLiteral("settingsTitle"))), QStringLiteral("Configuración"));
        QCOMPARE(textOf(findIn(panel, QStringLiteral("settingsSubtitle"))),
                 QStringLiteral("Preferencias de Noravi IA"));
        QStringList sections;
        for (QQuickItem* title : findAllIn(panel, QStringLiteral("settingsSectionTitle")))
            sections.append(textOf(title));
        // The comparison covers the order of the sections from top to bottom as well as their
        // titles.
        QCOMPARE(sections, (QStringList{QStringLiteral("LECTURA"), QStringLiteral("CONEXIÓN"),
                                        QStringLiteral("DATOS"), QStringLiteral("APLICACIÓN")}));
        QCOMPARE(
            textOf(findIn(findIn(panel, QStringLiteral("serverCard")), QStringLiteral("settingsCardTitle"))),
            QStringLiteral("Servidor Noravi IA"));

        QQuickItem* close = findIn(panel, QStringLiteral("settingsCloseButton"));
        QCOMPARE(close->property("toolTip").toString(), QStringLiteral("Cerrar"));
        click(close);
        QTRY_VERIFY(!settingsDialog(harness)->property("visible").toBool());
        // Not polled: by the time the dialog reports itself hidden, the panel must already be
        // gone.
        QVERIFY(!harness.find(QStringLiteral("settingsPanel")));
    }

    // One version: the About card says the one the package is built with.
    void aboutCardShowsThePackagesVersion() {
        ProgramWindow harness;
        QVERIFY(harness.window());
        click(harness.find(QStringLiteral("settingsEntry")));
        QQuickItem* card = nullptr;
        QTRY_VERIFY(isOnScreen(card = harness.find(QStringLiteral("aboutCard"))));
        QStringList names;
        collectAccessibleNames(QAccessible::queryAccessibleInterface(card), names);
        // The version macro is a string literal joined to the prefix at compile time. contains()
        // compares whole strings, so the card needs one accessible name that is exactly label plus
        // version; on failure all collected names are printed.
        QVERIFY2(names.contains(QStringLiteral("Versión: " NORAVI_PACKAGE_VERSION)),
                 qPrintable(names.join(QStringLiteral(" | "))));
    }

    // 520 wide, at most 680 high, never closer than 24 to the window's edges, centred.
    void frameFitsTheWindow_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("800 × 600") << 800 << 600;
        QTest::newRow("1280 × 800") << 1280 << 800;
        QTest::newRow("1920 × 1080") << 1920 << 1080;
        QTest::newRow("500 × 420") << 500 << 420;
    }
    // The expected frame is worked out from the window size alone, apart from the panel's own
    // implicit height, which enters only as an upper limit.
    void frameFitsTheWindow() {
        QFETCH(int, width);
        QFETCH(int, height);
        ProgramWindow harness({.size = {width, height}});
        QVERIFY(harness.window());
        QQuickItem* panel = openSettings(harness);
        QVERIFY(panel);
        QObject* dialog = settingsDialog(harness);
        // 48 is the margin of 24 on both sides. A window 800 wide gives min(520, 752) = 520, one
        // 500 wide gives 452.
        const qreal expectedWidth = qMin(520, width - 48);
        // With content taller than 680, the window decides: 600 high gives 552, 800 gives min(680,
        // 752) = 680, and 420 gives 372.
        const qreal expectedHeight = std::min({panel->implicitHeight(), 680.0, qreal(height - 48)});
        QTRY_COMPARE(dialog->property("width").toReal(), expectedWidth);
        QCOMPARE(dialog->property("height").toReal(), expectedHeight);
        // For 1280 × 800 this is x = (1280 - 520) / 2 = 380 and y = (800 - 680) / 2 = 60; for 500
        // × 420 both come to the minimum margin of 24.
        QCOMPARE(dialog->property("x").toReal(), qreal(qRound((width - expectedWidth) / 2)));
        QCOMPARE(dialog->property("y").toReal(), qreal(qRound((height - expectedHeight) / 2)));
        QQuickItem* frame = harness.find(QStringLiteral("settingsFrame"));
        QCOMPARE(frame->property("radius").toReal(), 22.0);
        // The content is taller than 680, so the body scrolls in every window.
        QVERIFY(panel->implicitHeight() > 680);
        QQuickItem* body = findIn(panel, QStringLiteral("settingsBody"));
        // Content taller than its viewport is what makes the body scroll.
        QVERIFY(body->property("contentHeight").toReal() > body->height());
    }

    // A stored value between entries shows the nearest entry, in the dropdown and in the summary line.
    void dropdownsShowTheNearestEntry_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<qint64>("speed");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("pace");
        QTest::newRow("defaults") << 1.0 << qint64(12) << QStringLiteral("Normal")
                                  << QStringLiteral("Normal");
        // These rows and the next three fix where the shown entry changes: between 0.91 and 0.92
        // and between 1.08 and 1.09 for the size, between 7 and 8 and between 19 and 20 for the
        // speed. The limits are not the arithmetic midpoints: 0.92 shows Normal although the 0.9
        // of Pequeño is closer, so a rule of plain distance would fail here.
        QTest::newRow("0.91, 7") << 0.91 << qint64(7) << QStringLiteral("Pequeño")
                                 << QStringLiteral("Rápida");
        QTest::newRow("0.92, 8") << 0.92 << qint64(8) << QStringLiteral("Normal") << QStringLiteral("Normal");
        QTest::newRow("1.08, 19") << 1.08 << qint64(19) << QStringLiteral("Normal")
                                  << QStringLiteral("Normal");
        QTest::newRow("1.09, 20") << 1.09 << qint64(20) << QStringLiteral("Grande")
                                  << QStringLiteral("Lenta");
        // Values far outside the range of the entries still show the first or the last one.
        QTest::newRow("0.5, 1") << 0.5 << qint64(1) << QStringLiteral("Pequeño") << QStringLiteral("Rápida");
        QTest::newRow("3.0, 500") << 3.0 << qint64(500) << QStringLiteral("Grande")
                                  << QStringLiteral("Lenta");
    }
    void dropdownsShowTheNearestEntry() {
        QFETCH(double, scale);
        QFETCH(qint64, speed);
        QFETCH(QString, size);
        QFETCH(QString, pace);
        ProgramWindow harness;
        QVERIFY(harness.window());
        // waitFor runs the event loop until the task is done, so both values are stored before the
        // dialog opens and reads them.
        QCoro::waitFor(harness.state().setTextScaleTask(scale));
        QCoro::waitFor(harness.state().setTypingSpeedTask(speed));
        QQuickItem* panel = openSettings(harness);
        QVERIFY(panel);
        QCOMPARE(shownEntry(panel, QStringLiteral("textSizeDropdown")), size);
        QCOMPARE(shownEntry(panel, QStringLiteral("typingSpeedDropdown")), pace);
        // The summary must name the same entries as the dropdowns, with two spaces on either side
        // of the dot.
        QCOMPARE(summaryOf(panel), QStringLiteral("Texto: %1  ·  Respuesta: %2").arg(size, pace));
    }

    // Choosing an entry, the one shown included, sets its value; the dialog then shows the choice.
    void choosingAnEntrySetsItsValue_data() {
        QTest::addColumn<QString>("dropdown");
        QTest::addColumn<QString>("label");
        QTest::addColumn<double>("storedScale");
        QTest::addColumn<double>("scale");
        QTest::addColumn<qint64>("speed");
        QTest::addColumn<QString>("summary");
        const QString size = QStringLiteral("textSizeDropdown");
        const QString pace = QStringLiteral("typingSpeedDropdown");
        QTest::newRow("Grande") << size << QStringLiteral("Grande") << 1.0 << 1.12 << qint64(12)
                                << QStringLiteral("Texto: Grande  ·  Respuesta: Normal");
        QTest::newRow("Pequeño") << size << QStringLiteral("Pequeño") << 1.0 << 0.9 << qint64(12)
                                 << QStringLiteral("Texto: Pequeño  ·  Respuesta: Normal");
        // The dropdown already shows Normal for 0.95, so this row picks the entry that is shown.
        // The choice must still replace 0.95 with exactly 1.0.
        QTest::newRow("Normal over 0.95") << size << QStringLiteral("Normal") << 0.95 << 1.0 << qint64(12)
                                          << QStringLiteral("Texto: Normal  ·  Respuesta: Normal");
        QTest::newRow("Rápida") << pace << QStringLiteral("Rápida") << 1.0 << 1.0 << qint64(6)
                                << QStringLiteral("Texto: Normal  ·  Respuesta: Rápida");
        QTest::newRow("Lenta") << pace << QStringLiteral("Lenta") << 1.0 << 1.0 << qint64(24)
                               << QStringLiteral("Texto: Normal  ·  Respuesta: Lenta");
    }
    // Each row changes one dropdown but checks both settings, so a choice that also altered the
    // other one would fail.
    void choosingAnEntrySetsItsValue() {
        QFETCH(QString, dropdown);
        QFETCH(QString, label);
        QFETCH(double, storedScale);
        QFETCH(double, scale);
        QFETCH(qint64, speed);
        QFETCH(QString, summary);
        ProgramWindow harness;
        QVERIFY(harness.window());
        NoraviHomePageState& state = harness.state();
        QCoro::waitFor(state.setTextScaleTask(storedScale));
        QQuickItem* panel = openSettings(harness);
        QVERIFY(panel);
        choose(harness, panel, dropdown, label);
        // QTest compares doubles with a relative tolerance, so 1.12 need not match to the last
        // bit.
        QTRY_COMPARE(state.textScale(), scale);
        // In the text size rows this expects the default of 12, which shows that the speed was
        // left alone.
        QTRY_COMPARE(state.typingSpeed(), speed);
        QTRY_COMPARE(shownEntry(panel, dropdown), label);
        QCOMPARE(summaryOf(panel), summary);
        // Choosing an entry closes the dropdown's list but not the dialog.
        QVERIFY(settingsDialog(harness)->property("visible").toBool());
        // A later change of the setting still shows: the shown entry keeps following the state holder.
        QCoro::waitFor(state.setTextScaleTask(0.9));
        QCOMPARE(shownEntry(panel, QStringLiteral("textSizeDropdown")), QStringLiteral("Pequeño"));
    }

    void historyCardCountsConversations_data() {
        QTest::addColumn<int>("count");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("twelve") << 12;
    }
    // The conversations share a title but get the identifiers "1", "2" and so on, which keeps them
    // distinct in the count.
    void historyCardCountsConversations() {
        QFETCH(int, count);
        ProgramWindow harness;
        QVERIFY(harness.window());
        for (int i = 0; i < count; ++i)
            addConversation(harness.state(), QString::number(i + 1), QStringLiteral("Tema"));
        QQuickItem* panel = openSettings(harness);
        QVERIFY(panel);
        // The wording does not change with the number: a single conversation reads "1
        // conversaciones guardadas".
        QCOMPARE(textOf(cardDescription(panel, QStringLiteral("historyCard"))),
                 QString::number(count) + QStringLiteral(" conversaciones guardadas"));
        // With nothing stored there is nothing to clear, so the button is disabled at 0.
        QCOMPARE(findIn(panel, QStringLiteral("settingsClearHistoryButton"))->isEnabled(), count > 0);
    }

    // "Borrar" closes the dialog first; the confirmation comes a moment later and decides alone.
    void clearingClosesThenAsks_data() {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }
    // The order is the point here: the dialog is hidden first, then the request becomes pending,
    // and only its answer touches the history.
    void clearingClosesThenAsks() {
        QFETCH(bool, confirmed);
        ProgramWindow harness;
        QVERIFY(harness.window());
        NoraviHomePageState& state = harness.state();
        addConversation(state, QStringLiteral("1"), QStringLiteral("Ciclo de Krebs"));
        addConversation(state, QStringLiteral("2"), QStringLiteral("Meiosis"));
        ConfirmationRequest* request = state.clearHistoryConfirmation();
        QObject answerer;
        QObject::connect(request, &ConfirmationRequest::pendingChanged, &answerer, [] {});
        QQuickItem* panel = openSettings(harness);
        QVERIFY(panel);
        QObject* dialog = settingsDialog(harness);

        click(findIn(panel, QStringLiteral("settingsClearHistoryButton")));
        // Checked straight after the click, without polling. The dialog must already be hidden and
        // the confirmation not yet requested; were both to happen in one step, the next check
        // would fail.
        QVERIFY(!dialog->property("visible").toBool());
        QVERIFY(!request->isPending());
        QTRY_VERIFY(request->isPending());
        request->answer(confirmed);
        // Confirming empties the list of two and cancelling keeps both. For the cancelled row the
        // count is right from the start, so this line does not wait there.
        QTRY_COMPARE(state.conversations()->count(), confirmed ? 0 : 2);
        // Turns the event loop once more, so that a dialog reopened by the answer would be noticed
        // below.
        QTest::qWait(0);
        QVERIFY(!dialog->property("visible").toBool());
    }

    void serverCardShowsTheCheck_data() {
        // The server is described in one string: kind, status code and body, separated by spaces.
        // "none" and "silent" stand alone, without code or body.
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("status");
        QTest::newRow("version string")
            << QStringLiteral("json 200 {\"version\":\"2.1\"}") << QStringLiteral("Conectado · 2.1");
        // The version comes as a JSON number here and must be shown like the string form.
        QTest::newRow("version number")
            << QStringLiteral("json 200 {\"version\":3}") << QStringLiteral("Conectado · 3");
        // A 200 reply without a JSON version still counts as connected, only with no version after
        // it.
        QTest::newRow("plain text") << QStringLiteral("text 200 Noravi en marcha")
                                    << QStringLiteral("Conectado");
        // The status code outweighs the body: a readable version does not make a 500 count as
        // connected.
        QTest::newRow("500 with a version") << QStringLiteral("json 500 {\"version\":\"2.1\"}")
                                            << QStringLiteral("Servidor respondió con código 500");
        QTest::newRow("no listener") << QStringLiteral("none") << QStringLiteral("Sin conexión");
        // Ends through the check's time limit and shows the same text as a refused connection.
        QTest::newRow("never answers") << QStringLiteral("silent") << QStringLiteral("Sin conexión");
    }
    void serverCardShowsTheCheck() {
        QFETCH(QString, server);
        QFETCH(QString, status);
        LoopbackHttpServer loopback;
        QVERIFY(loopback.isListening());
        // Splitting also cuts the body at its spaces, so it is joined again from the third part
        // on: "text 200 Noravi en marcha" gives the kind "text", the code 200 and the body "Noravi
        // en marcha".
        const QStringList parts = server.split(QLatin1Char(' '));
        if (parts[0] == QLatin1String("json"))
            loopback.on("/",
                        LoopbackScript::json(parts[1].toInt(), parts.mid(2).join(QLatin1Char(' ')).toUtf8()));
        else if (parts[0] == QLatin1String("text"))
            loopback.on("/",
                        LoopbackScript::reply(parts[1].toInt(), parts.mid(2).join(QLatin1Char(' ')).toUtf8(),
                                              {{"Content-Type", "text/plain"}}));
        else if (parts[0] == QLatin1String("silent"))
            loopback.on("/", LoopbackScript::neverAnswer());
        else
            loopback.stopListening();

        // Declared after the loopback server, so the window is destroyed first and the server
        // outlives it.
        ProgramWindow harness({.server = loopback.baseUrl()});

        QVERIFY(harness.window());
        QQuickItem* panel = openSettings(harness);
        QVERIFY(panel);
        // The check object belongs to the panel, so it can be found, and its limit shortened, only
        // after opening and before the click.
        auto* check = panel->findChild<ServerStatusCheck*>();
        QVERIFY(check);
        // Shortened so that the silent server does not hold the test for the full limit.
        check->setTimeLimit(400ms);
        QQuickItem* line = cardDescription(panel, QStringLiteral("serverCard"));
        QQuickItem* button = findIn(panel, QStringLiteral("serverCheckButton"));
        QQuickItem* spinner = findIn(panel, QStringLiteral("serverCheckSpinner"));
        QQuickItem* label = findIn(panel, QStringLiteral("serverCheckLabel"));
        QCOMPARE(textOf(line), QStringLiteral("Sin comprobar"));
        QCOMPARE(line->property("color").value<QColor>(), grey);
        QVERIFY(button->isEnabled());
        QVERIFY(isOnScreen(label));
        QCOMPARE(textOf(label), QStringLiteral("Comprobar"));
        // Label and spinner take turns in the button: the label when idle, the spinner while a
        // check runs.
        QVERIFY(!isOnScreen(spinner));

        click(button);
        // Nothing comes back before the event loop turns: this is the running state.
        QCOMPARE(textOf(line), QStringLiteral("Comprobando..."));
        // Disabled while running, so a second click cannot start another check; the request count
        // at the end relies on one click making one request.
        QVERIFY(!button->isEnabled());
        QVERIFY(isOnScreen(spinner));
        QCOMPARE(spinner->width(), 15.0);
        QVERIFY(!isOnScreen(label));

        QTRY_COMPARE(textOf(line), status);
        // Only texts that begin with "Conectado" take the accent colour; the 500 reply and both
        // "Sin conexión" rows stay grey.
        QCOMPARE(line->property("color").value<QColor>(),
                 status.startsWith(QLatin1String("Conectado")) ? accent : grey);
        QVERIFY(button->isEnabled());
        QVERIFY(isOnScreen(label));
        QVERIFY(!isOnScreen(spinner));
        // The silent server counts too, as the request reaches it even though no answer follows.
        // Without a listener there is nothing to count.
        if (parts[0] != QLatin1String("none"))
            QCOMPARE(loopback.requestCount(), 1);
    }

    // Each opening starts again from "Sin comprobar"; a check cut short by closing shows nowhere.
    void everyOpeningStartsOver() {
        LoopbackHttpServer loopback;
        loopback.on("/", LoopbackScript::json(200, R"({"version":"2.1"})"));
        ProgramWindow harness({.server = loopback.baseUrl()});
        QVERIFY(harness.window());
        QQuickItem* panel = openSettings(harness);
        QVERIFY(panel);
        click(findIn(panel, QStringLiteral("serverCheckButton")));
        QTRY_COMPARE(textOf(cardDescription(panel, QStringLiteral("serverCard"))),
                     QStringLiteral("Conectado · 2.1"));
        QMetaObject::invokeMethod(settingsDialog(harness), "close");
        // The panel must be gone before reopening, or openSettings() could return the old one,
        // which still shows the finished check.
        QTRY_VERIFY(!harness.find(QStringLiteral("settingsPanel")));

        // The delay keeps the second check running when the dialog closes right after the click,
        // and the different version would give away a late result.
        loopback.on("/", LoopbackScript::json(200, R"({"version":"2.2"})").delayedBy(300ms));
        panel = openSettings(harness);
        QVERIFY(panel);
        QCOMPARE(textOf(cardDescription(panel, QStringLiteral("serverCard"))),
                 QStringLiteral("Sin comprobar"));
        // A QPointer turns null when its object is destroyed, so waiting on it below proves that
        // closing ended the check itself, not just its display.
        QPointer<ServerStatusCheck> check = panel->findChild<ServerStatusCheck*>();
        click(findIn(panel, QStringLiteral("serverCheckButton")));
        QMetaObject::invokeMethod(settingsDialog(harness), "close");
        QTRY_VERIFY(!check);

        panel = openSettings(harness);
        QVERIFY(panel);
        QCOMPARE(textOf(cardDescription(panel, QStringLiteral("serverCard"))),
                 QStringLiteral("Sin comprobar"));
        // The button is enabled again, so the interrupted check left no running state behind.
        QVERIFY(findIn(panel, QStringLiteral("serverCheckButton"))->isEnabled());
    }
};

QTEST_MAIN(SettingsDialogTest)
#include "SettingsDialogTest.moc"
