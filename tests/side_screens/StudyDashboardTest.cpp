/*
 * Checks the dashboard shown when no conversation is open: its grid, its compact layout, its
 * cards, its logo and its scroll offset. Tests open a window of a chosen size, wait for the
 * dashboard, then compare item geometry and properties with figures worked out in the test. Where
 * the dashboard's own height matters, setDashboardHeight resizes the window step by step until it
 * fits. Clicking a card acts on the composer through the state holder, which also keeps the scroll
 * offset while the dashboard is gone.
 */
#include "app/Subjects.h"
#include "render/view/FontPixels.h"
#include "support/window/ProgramWindow.h"

#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>

using namespace noravi;
using namespace noravi::testing;

namespace {

// Has to match the prompt of the clinical-cases card character for character, as the test compares
// the composer's whole text with it.
const QString clinicalPrompt = QStringLiteral(
    "Quiero resolver un caso clínico. Guiame con signos, síntomas, laboratorio, fisiopatología y "
    "razonamiento diagnóstico.");

// Resizes the window until the dashboard is exactly `height` high; the composer's height is its own.
bool setDashboardHeight(ProgramWindow& harness, int width, int height) {
    QQuickItem* dashboard = harness.find(QStringLiteral("studyDashboard"));
    if (!dashboard)
        return false;
    // A first guess, corrected below by the height that is actually measured.
    int windowHeight = height + 300;
    for (int attempt = 0; attempt < 4; ++attempt) {
        harness.resize(width, windowHeight);
        // Gives the layout a turn of the event loop before measuring.
        QTest::qWait(0);
        const qreal difference = height - dashboard->height();
        if (qFuzzyIsNull(difference))
            return true;
        // Adds what is missing or takes off what is too much. Asked for 719, the first window is
        // 1019 high; if the dashboard then measured 730, the difference of -11 would make the next
        // window 1008.
        windowHeight += int(difference);
    }
    // Not reached within four attempts. Callers wrap the call in QVERIFY, so the test stops
    // instead of measuring the wrong layout.
    return false;
}

qreal fontPixels(const QQuickItem* text) {
    const QFont font = text->property("font").value<QFont>();
    // QFont reports a pixel size of -1 when the size was set in points, so that case is converted.
    // Pixel sizes are whole numbers in QFont, which is why fractional sizes such as 12.5 arrive as
    // points.
    return font.pixelSize() > 0 ? font.pixelSize() : FontPixels::toPixels(font.pointSizeF());
}

} // namespace

class StudyDashboardTest : public QObject {
    Q_OBJECT

private slots:
    // Below the sidebar's width the main pane is the whole window, so the content is 46 narrower.
    void subjectGridColumns_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<qreal>("contentWidth");
        QTest::addColumn<int>("columns");
        // A window of 755 less 46 gives 709. The column limits fall where a card reaches 230:
        // three columns need 3 * 230 + 2 * 10 = 710, two need 2 * 230 + 10 = 470. The pairs of
        // rows sit one pixel on either side of each limit.
        QTest::newRow("709 wide: two") << 755 << 709.0 << 2;
        QTest::newRow("710 wide: three") << 756 << 710.0 << 3;
        QTest::newRow("469 wide: one") << 515 << 469.0 << 1;
        QTest::newRow("470 wide: two") << 516 << 470.0 << 2;
        // Here the content stops at its maximum, so the width no longer follows the window.
        QTest::newRow("wide window: at most 820") << 1600 << 820.0 << 3;
    }
    void subjectGridColumns() {
        QFETCH(int, windowWidth);
        QFETCH(qreal, contentWidth);
        QFETCH(int, columns);
        ProgramWindow harness({.size = {windowWidth, 1100}});
        QVERIFY(harness.window());
        QTRY_VERIFY(harness.find(QStringLiteral("studyDashboard")));
        QQuickItem* content = harness.find(QStringLiteral("dashboardContent"));
        QTRY_COMPARE(content->width(), contentWidth);
        // Centred in the main pane.
        QQuickItem* pane = harness.find(QStringLiteral("mainPane"));
        const QPointF left = content->mapToItem(pane, QPointF(0, 0));
        // Equal margins mean twice the left one plus the content fills the pane: 23 * 2 + 709 =
        // 755. One pixel of slack allows for rounding.
        QVERIFY(qAbs(left.x() * 2 + contentWidth - pane->width()) <= 1);

        const QList<QQuickItem*> cards = onScreen(harness.findAll(QStringLiteral("subjectCard")));
        QCOMPARE(cards.size(), 6);
        // The gaps of 10 come off before dividing. For 709 and two columns that is (709 - 10) / 2
        // = 349.5.
        const qreal cardWidth = (contentWidth - (columns - 1) * 10) / columns;
        QSet<qreal> xs, ys;
        for (QQuickItem* card : cards) {
            QCOMPARE(card->width(), cardWidth);
            xs.insert(card->x());
            ys.insert(card->y());
        }
        QCOMPARE(xs.size(), columns);
        // One, two and three columns all divide the six cards evenly, so the integer division
        // gives the exact number of rows.
        QCOMPARE(ys.size(), 6 / columns);
        // Left to right, then top to bottom, 10 apart, in the order of the subjects.
        for (int i = 0; i < cards.size(); ++i) {
            // With three columns, card 4 has column 4 % 3 = 1 and row 4 / 3 = 1, so it sits one
            // step right and one step down.
            QCOMPARE(cards[i]->x(), (i % columns) * (cardWidth + 10));
            QCOMPARE(cards[i]->y(), (i / columns) * (cards[i]->height() + 10));
            // Relies on findAll returning the cards in the order of studySubjects().
            QCOMPARE(textOf(findIn(cards[i], QStringLiteral("subjectTitle"))), studySubjects()[i].title);
            QCOMPARE(textOf(findIn(cards[i], QStringLiteral("subjectSubtitle"))),
                     studySubjects()[i].subtitle);
        }
        // The clinical-cases card and the four tools stretch to the content width.
        QCOMPARE(harness.find(QStringLiteral("clinicalCasesCard"))->width(), contentWidth);
        const QList<QQuickItem*> tools = onScreen(harness.findAll(QStringLiteral("studyToolCard")));
        QCOMPARE(tools.size(), 4);
        // The last tool has to end exactly at the content's right edge, so the row neither falls
        // short nor overflows.
        QCOMPARE(tools.last()->x() + tools.last()->width(), contentWidth);
        // 24 goes to the spacing between the four tools: at a content width of 820 each is (820 -
        // 24) / 4 = 199 wide.
        QCOMPARE(tools[0]->width(), (contentWidth - 24) / 4);
    }

    void compactBelow720_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("compact");
        // The limit applies to the dashboard's height, not the window's, so the rows give
        // dashboard heights.
        QTest::newRow("719: compact") << 719 << true;
        QTest::newRow("720: regular") << 720 << false;
    }
    void compactBelow720() {
        QFETCH(int, height);
        QFETCH(bool, compact);
        ProgramWindow harness({.size = {1280, 900}});
        QVERIFY(harness.window());
        QTRY_VERIFY(harness.find(QStringLiteral("studyDashboard")));
        // Must succeed before anything is measured, since one pixel decides which layout is in
        // use.
        QVERIFY(setDashboardHeight(harness, 1280, height));
        QQuickItem* dashboard = harness.find(QStringLiteral("studyDashboard"));
        QCOMPARE(dashboard->property("compact").toBool(), compact);

        QQuickItem* content = harness.find(QStringLiteral("dashboardContent"));
        // Waits for the content to settle at its new offset after the resize.
        QTRY_COMPARE(content->y(), compact ? 14.0 : 24.0);
        QQuickItem* card = onScreen(harness.findAll(QStringLiteral("subjectCard"))).first();
        QTRY_COMPARE(card->height(), compact ? 106.0 : 116.0);
        QQuickItem* tile = findIn(card, QStringLiteral("subjectIconTile"));
        QCOMPARE(tile->width(), compact ? 32.0 : 38.0);
        QCOMPARE(tile->x(), compact ? 11.0 : 14.0);
        // The size may have passed through a conversion from points to pixels, so it is compared
        // within 0.05 instead of exactly.
        QVERIFY(qAbs(fontPixels(findIn(card, QStringLiteral("subjectTitle"))) - (compact ? 12.5 : 13.4)) <
                0.05);
        QVERIFY(qAbs(fontPixels(findIn(card, QStringLiteral("subjectSubtitle"))) - (compact ? 9.5 : 10.2)) <
                0.05);
        QQuickItem* cases = harness.find(QStringLiteral("clinicalCasesCard"));
        QCOMPARE(cases->height(), compact ? 61.0 : 72.0);
        QCOMPARE(findIn(cases, QStringLiteral("clinicalCasesIconTile"))->width(), compact ? 38.0 : 44.0);
        // Without the picture the large wordmark stands in the logo's place in both layouts.
        QQuickItem* logo = harness.find(QStringLiteral("dashboardLogo"));
        // Only the space reserved for the logo shrinks, from 88 to 64; the wordmark's font size
        // below is the same for both.
        QCOMPARE(logo->property("logoHeight").toReal(), compact ? 64.0 : 88.0);
        QVERIFY(!logo->property("showsPicture").toBool());
        QQuickItem* wordmark = findIn(logo, QStringLiteral("brandFallback"));
        QVERIFY(isOnScreen(wordmark));
        QCOMPARE(wordmark->property("fontSize").toInt(), 38);
    }

    void cardClickReplacesTheComposerText_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("index");
        // A row names the kind of card, the card's place among those of that kind, and the text
        // the composer must hold after a click.
        QTest::addColumn<QString>("prompt");
        // The expected prompts come from the same list the titles are checked against, so a new
        // subject gets its own row without a change here.
        for (int i = 0; i < studySubjects().size(); ++i)
            QTest::addRow("subject %s", qPrintable(studySubjects()[i].title))
                << QStringLiteral("subjectCard") << i << studySubjects()[i].prompt;
        QTest::newRow("clinical cases") << QStringLiteral("clinicalCasesCard") << 0 << clinicalPrompt;
        QTest::newRow("Explicar") << QStringLiteral("studyToolCard") << 0
                                  << QStringLiteral(
                                         "Explicame este tema de manera clara, ordenada y con nivel "
                                         "universitario.");
        QTest::newRow("Practicar") << QStringLiteral("studyToolCard") << 1
                                   << QStringLiteral("Quiero practicar este tema con preguntas progresivas.");
        QTest::newRow("Comparar") << QStringLiteral("studyToolCard") << 2
                                  << QStringLiteral("Quiero comparar dos conceptos.");
        QTest::newRow("Razonar") << QStringLiteral("studyToolCard") << 3
                                 << QStringLiteral("Quiero practicar razonamiento médico.");
    }
    void cardClickReplacesTheComposerText() {
        QFETCH(QString, target);
        QFETCH(int, index);
        QFETCH(QString, prompt);
        ProgramWindow harness({.size = {1280, 1000}});
        QVERIFY(harness.window());
        NoraviHomePageState& state = harness.state();
        QTRY_VERIFY(harness.find(QStringLiteral("studyDashboard")));

        QTemporaryDir folder;
        // The attachment is a real file in a temporary folder, which is removed together with its
        // contents when the test ends.
        const QString notes = folder.filePath(QStringLiteral("apuntes.pdf"));
        QFile file(notes);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n");
        // Closing writes out the buffered bytes before the state is given the path.
        file.close();
        state.acceptAttachment(QStringLiteral("pdf"), QStringLiteral("apuntes.pdf"), notes);
        QVERIFY(state.hasSelectedAttachment());
        state.composerController()->setText(QStringLiteral("Lo que ya había escrito"));
        // The cursor starts away from the end and the focus is taken off below, so the later
        // checks can only pass if the click moves both.
        state.composerController()->setCursorPosition(3);
        state.composerFocus()->unfocus();
        QTRY_VERIFY(!state.composerFocus()->hasFocus());

        // value() gives null for an index out of range, which the next line reports as a failure.
        QQuickItem* card = onScreen(harness.findAll(target)).value(index);
        QVERIFY(card);
        QCOMPARE(textOf(card).isEmpty(), false);
        // The second round clicks with the prompt already in place. "Quiero comparar dos
        // conceptos." has 30 characters, so the cursor must be at 30 both times; appending would
        // leave it at 60.
        for (int round = 0; round < 2; ++round) {
            click(card);
            QCOMPARE(state.composerController()->text(), prompt);
            QCOMPARE(state.composerController()->cursorPosition(), int(prompt.size()));
            // Focus may arrive after the click has returned, unlike the text and the cursor, which
            // are compared at once.
            QTRY_VERIFY(state.composerFocus()->hasFocus());
        }
        // Nothing is sent and nothing else changes.
        QVERIFY(!state.isSending());
        QCOMPARE(state.conversations()->count(), 0);
        QVERIFY(!state.hasCurrentConversation());
        // Only the text is replaced: the attachment chosen earlier stays selected.
        QCOMPARE(state.selectedAttachmentName(), QStringLiteral("apuntes.pdf"));
        QTRY_VERIFY(harness.find(QStringLiteral("studyDashboard")));
    }

    // The pressed highlight has the card's own corner radius, so it stays inside the rounded card.
    void pressHighlightFollowsTheCorners() {
        ProgramWindow harness({.size = {1280, 1000}});
        QVERIFY(harness.window());
        QTRY_VERIFY(harness.find(QStringLiteral("studyDashboard")));
        const QList<QPair<QString, qreal>> cards{{QStringLiteral("subjectCard"), 15},
                                                 {QStringLiteral("clinicalCasesCard"), 15},
                                                 {QStringLiteral("studyToolCard"), 11}};
        for (const auto& [name, radius] : cards) {
            QQuickItem* card = onScreen(harness.findAll(name)).first();
            QQuickItem* highlight = findIn(card, QStringLiteral("pressHighlight"));
            QVERIFY2(highlight, qPrintable(name));
            QCOMPARE(highlight->property("radius").toReal(), radius);
            // Equal size and equal radius together make the highlight cover the card without
            // showing past its corners.
            QCOMPARE(highlight->size(), card->size());
            // Invisible until pressed, which gives the later check a known starting point.
            QCOMPARE(highlight->opacity(), 0.0);
            const QPoint centre = card->mapToScene(QPointF(card->width() / 2, card->height() / 2)).toPoint();
            // Press and release are sent apart, because the highlight has to be observed while the
            // button is held down.
            QTest::mousePress(harness.window(), Qt::LeftButton, Qt::NoModifier, centre);
            // Any clear rise from zero is enough, so the test does not depend on the highlight's
            // final strength.
            QTRY_VERIFY(highlight->opacity() > 0.05);
            // Ends the press before the next card is tried, otherwise the button would still be
            // held down.
            QTest::mouseRelease(harness.window(), Qt::LeftButton, Qt::NoModifier, centre);
        }
    }

    void brandMark_data() {
        QTest::addColumn<QString>("picture");
        // The empty string stands for leaving the logo's source as it is; the other two names
        // choose the file written below.
        QTest::newRow("no picture") << QString();
        QTest::newRow("undecodable picture") << QStringLiteral("broken");
        QTest::newRow("picture 3:1") << QStringLiteral("wide");
    }
    void brandMark() {
        QFETCH(QString, picture);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("iA.png"));
        if (picture == QLatin1String("wide")) {
            // 300 by 100 gives the 3:1 ratio from which the expected widths follow.
            QImage image(300, 100, QImage::Format_ARGB32);
            image.fill(QColor(0xFF0D745F));
            QVERIFY(image.save(path));
        } else if (picture == QLatin1String("broken")) {
            // The file is closed when it goes out of scope at the end of this branch, before the
            // path is used as a source.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a picture at all");
        }
        const bool decodable = picture == QLatin1String("wide");

        ProgramWindow harness({.size = {1280, 1000}});

        QVERIFY(harness.window());
        QTRY_VERIFY(harness.find(QStringLiteral("studyDashboard")));
        QQuickItem* dashboardLogo = harness.find(QStringLiteral("dashboardLogo"));
        QQuickItem* sidebarLogo = harness.find(QStringLiteral("sidebarLogo"));
        if (!picture.isEmpty()) {
            // Both logos get the same file, so any difference between them comes from their own
            // heights.
            dashboardLogo->setProperty("source", QUrl::fromLocalFile(path));
            sidebarLogo->setProperty("source", QUrl::fromLocalFile(path));
        } else {
            // The application's own asset, which the program does not ship.
            QCOMPARE(dashboardLogo->property("source").toUrl(), QUrl(QStringLiteral("qrc:/assets/iA.png")));
        }

        if (decodable) {
            QTRY_VERIFY(dashboardLogo->property("showsPicture").toBool());
            QTRY_VERIFY(sidebarLogo->property("showsPicture").toBool());
            // The height is fixed and the width follows the picture's ratio: 88 * 3 = 264 here and
            // 51 * 3 = 153 in the sidebar.
            QTRY_COMPARE(dashboardLogo->height(), 88.0);
            QTRY_COMPARE(dashboardLogo->width(), 264.0);
            QTRY_COMPARE(sidebarLogo->height(), 51.0);
            QTRY_COMPARE(sidebarLogo->width(), 153.0);
            QVERIFY(!isOnScreen(findIn(dashboardLogo, QStringLiteral("brandFallback"))));
            // 600 is below the limit of 720, so the dashboard turns compact and its logo drops to
            // 64, while the one in the sidebar keeps its 51.
            QVERIFY(setDashboardHeight(harness, 1280, 600));
            QTRY_COMPARE(dashboardLogo->height(), 64.0);
            QCOMPARE(sidebarLogo->height(), 51.0);
            // The rest concerns the wordmark, which is not on screen when a picture is shown.
            return;
        }
        for (QQuickItem* logo : {dashboardLogo, sidebarLogo}) {
            // Waits until the loading has come to an end. Before that showsPicture could be false
            // simply because nothing had been decided yet.
            QTRY_VERIFY(logo->property("isSettled").toBool());
            QVERIFY(!logo->property("showsPicture").toBool());
            // isOnScreen is false for null too, so this holds whether the picture item is hidden
            // or absent.
            QVERIFY(!isOnScreen(findIn(logo, QStringLiteral("brandLogoPicture"))));
        }
        QQuickItem* large = findIn(dashboardLogo, QStringLiteral("brandFallback"));
        QQuickItem* small = findIn(sidebarLogo, QStringLiteral("brandFallback"));
        QVERIFY(isOnScreen(large));
        QVERIFY(isOnScreen(small));
        QCOMPARE(large->property("fontSize").toInt(), 38);
        QCOMPARE(small->property("fontSize").toInt(), 18);
        QCOMPARE(textOf(findIn(large, QStringLiteral("brandFallbackName"))), QStringLiteral("NORAVI"));
        // The leading space belongs to the suffix, which is why the two runs can stand side by
        // side without a gap.
        QCOMPARE(textOf(findIn(large, QStringLiteral("brandFallbackSuffix"))), QStringLiteral(" IA"));
        QCOMPARE(findIn(large, QStringLiteral("brandFallbackSuffix"))->property("color").value<QColor>(),
                 QColor(0xFF0D745F));
        const QFont font =
            findIn(small, QStringLiteral("brandFallbackName"))->property("font").value<QFont>();
        QCOMPARE(font.weight(), QFont::ExtraBold);
        // pixelSize() returns the size only if it was set in pixels, so this also checks how the
        // font was specified.
        QCOMPARE(font.pixelSize(), 18);
        // The wordmark is as wide as its two runs, with nothing between them.
        QQuickItem* name = findIn(large, QStringLiteral("brandFallbackName"));
        QQuickItem* suffix = findIn(large, QStringLiteral("brandFallbackSuffix"));
        QCOMPARE(large->width(), name->width() + suffix->width());
        // The large wordmark stays in the compact layout too.
        QVERIFY(setDashboardHeight(harness, 1280, 600));
        QCOMPARE(large->property("fontSize").toInt(), 38);
    }

    // The dashboard's offset lives in the state holder and comes back when the dashboard is rebuilt.
    void scrollOffsetLivesInTheStateHolder() {
        // Small enough for the content to overflow. The check below asks for more than 40 of
        // overflow, so that an offset of 40 lies within the scroll range.
        ProgramWindow harness({.size = {800, 600}});
        QVERIFY(harness.window());
        NoraviHomePageState& state = harness.state();
        QTRY_VERIFY(harness.find(QStringLiteral("studyDashboard")));
        // The holder must be attached to the view before the offset is changed, or it would have
        // nothing to follow.
        QTRY_VERIFY(state.dashboardScroll()->hasView());
        auto* dashboard = harness.find(QStringLiteral("studyDashboard"));
        QVERIFY(dashboard->property("contentHeight").toReal() > dashboard->height() + 40);
        dashboard->setProperty("contentY", 40.0);
        // The holder has to take over the new offset at once, without waiting.
        QCOMPARE(state.dashboardScroll()->offset(), 40.0);

        addConversation(state, QStringLiteral("1700000000000001"), QStringLiteral("Ciclo de Krebs"));
        state.openConversation(QStringLiteral("1700000000000001"));
        // Opening a conversation removes the dashboard item altogether, so the view's own contentY
        // is lost with it.
        QTRY_VERIFY(!harness.find(QStringLiteral("studyDashboard")));
        // The holder has to let go of the old view, which shows that the offset is not being read
        // back from it.
        QTRY_VERIFY(!state.dashboardScroll()->hasView());
        state.newConversation();
        QTRY_VERIFY(harness.find(QStringLiteral("studyDashboard")));
        // The item is looked up again, since the earlier pointer belonged to the dashboard that
        // was removed. A rebuilt view starts at 0, so 40 can only come from the holder.
        QTRY_COMPARE(harness.find(QStringLiteral("studyDashboard"))->property("contentY").toReal(), 40.0);
    }
};

QTEST_MAIN(StudyDashboardTest)
#include "StudyDashboardTest.moc"
