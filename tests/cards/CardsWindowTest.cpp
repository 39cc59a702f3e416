/*
 * Drives the whole program with synthetic mouse and keyboard input, then checks the screen, the
 * clipboard and the files written. The formula tests share one path: storeEarlierRun fills a
 * temporary folder, a ProgramWindow starts on it, openFromSidebar shows the reply, and
 * displayFormulas with pick reach the formula menu. storedValues and storedCards read the
 * preference file through SQLite, apart from the program's own store. Data must be in the folder
 * before the window is built, and items must have shown before they are clicked.
 */
#include "AnkiReading.h"
#include "cards/Card.h"
#include "cards/CardService.h"
#include "store/ChatJsonWriter.h"
#include "store/PreferenceStore.h"
#include "support/window/ProgramWindow.h"

#include <QClipboard>
#include <QCoroTask>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <map>

using namespace noravi;
using namespace noravi::testing;

namespace {

// The TeX without its dollars, as the clipboard, the accessible description and the MathML
// annotation must give it. It stays above reply, which is built from it during static
// initialisation.
const QString displayTex = QStringLiteral("E = \\frac{RT}{zF}\\ln\\frac{a}{b}");
const QString question = QStringLiteral("¿Qué dice la ecuación de Nernst?");
// Each paragraph serves a test: an inline formula as the very first thing on its line, a good
// displayed formula, one with an unclosed brace that becomes the error line, and a line that reads
// "La bomba" once the bold marks are gone.
const QString reply = QStringLiteral("$E_K$ es el potencial del potasio.\n"
                                     "\n"
                                     "$$") +
                      displayTex +
                      QStringLiteral("$$\n"
                                     "\n"
                                     "$$\\frac{a$$\n"
                                     "\n"
                                     "La **bomba** mantiene los gradientes.");

// The question comes directly before the reply, so that a card made from the reply finds its
// front.
Conversation studyConversation() {
    Conversation c;
    c.id = QStringLiteral("1741944413589793");
    c.title = QStringLiteral("Ecuación de Nernst");
    c.createdAt = Timestamp(1741944413589793);
    c.updatedAt = Timestamp(1741944500000000);
    c.messages = {ChatMessage{question, true, {}, {}, {}}, ChatMessage{reply, false, {}, {}, {}}};
    return c;
}

// Every value of the preference file with its storage class, read with SQLite itself.
std::map<QString, QString> storedValues(const QString& folder) {
    std::map<QString, QString> values;
    sqlite3* db = nullptr;
    const QByteArray file = QDir(folder).filePath(QStringLiteral("preferences.sqlite3")).toUtf8();
    // Read-only, so that looking at the values can neither change the file nor create one that is
    // not there.
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        // With the storage class in front, the integer 24 reads "integer:24" and the text 24 reads
        // "text:24", so a value rewritten in another type shows up as a difference.
        if (sqlite3_prepare_v2(db, "SELECT key, typeof(value) || ':' || value FROM preferences", -1,
                               &statement, nullptr) == SQLITE_OK)
            while (sqlite3_step(statement) == SQLITE_ROW)
                values[test::columnText(statement, 0)] = test::columnText(statement, 1);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return values;
}

// A missing key, a value that is not text and unreadable JSON all give an empty list, so check the
// size before indexing.
std::vector<Card> storedCards(const QString& folder) {
    const std::map<QString, QString> values = storedValues(folder);
    const auto found = values.find(CardService::cardsKey);
    if (found == values.end() || !found->second.startsWith(QStringLiteral("text:")))
        return {};
    // Drops the five characters of "text:" that storedValues put in front.
    return decodeCards(found->second.mid(5).toStdString()).value_or(std::vector<Card>{});
}

// A history and a setting as an earlier version of the program left them.
void storeEarlierRun(const QString& folder) {
    // Each write is waited for and the store ends with the function, so the values are in the file
    // before a test starts the program on it.
    PreferenceStore store(QDir(folder).filePath(QStringLiteral("preferences.sqlite3")));
    QCoro::waitFor(store.ready());
    const std::vector<Conversation> conversations{studyConversation()};
    const QString history = QString::fromStdString(encodeHistory(conversations));
    QCoro::waitFor(store.setString(QStringLiteral("noravi_conversations_v2"), history));
    QCoro::waitFor(store.setInt(QStringLiteral("noravi_typing_speed_v1"), 24));
}

// Call it before building the ProgramWindow, so that the cards are there when the program loads
// its list.
void storeCards(const QString& folder, const std::vector<Card>& cards) {
    PreferenceStore store(QDir(folder).filePath(QStringLiteral("preferences.sqlite3")));
    QCoro::waitFor(store.ready());
    QCoro::waitFor(store.setString(CardService::cardsKey, QString::fromStdString(encodeCards(cards))));
}

// The description belongs to the attached Accessible object, which is a child of the item, not a
// property of the item. It is found by class name; an item without one gives an empty string.
QString descriptionOf(const QQuickItem* item) {
    for (const QObject* child : item->children())
        if (child->inherits("QQuickAccessibleAttached"))
            return child->property("description").toString();
    return {};
}

// Several items can carry the same name, such as one per row; the first one on screen is taken.
// The wait is qWaitFor's default of five seconds.
QQuickItem* shown(const ProgramWindow& w, const QString& name) {
    QQuickItem* found = nullptr;
    // Null when it never shows; the caller's check says so.
    if (!QTest::qWaitFor([&] { return (found = onScreen(w.findAll(name)).value(0)) != nullptr; }))
        return nullptr;
    return found;
}

// The point is in the item's own coordinates. Settling comes before the mapping, so that the click
// goes to where the item has come to rest.
void rightClick(const ProgramWindow& w, QQuickItem* item, QPointF local) {
    w.settle();
    QTest::mouseClick(w.window(), Qt::RightButton, {}, item->mapToScene(local).toPoint());
}

// The stored conversation opened from the sidebar, as the student opens it.
void openFromSidebar(const ProgramWindow& w) {
    w.click(shown(w, QStringLiteral("historyRow")));
    // QVERIFY would leave only this helper and not the test, so a formula that does not show is
    // reported as a warning.
    if (!QTest::qWaitFor([&] { return shown(w, QStringLiteral("displayFormulaStrip")) != nullptr; }))
        qWarning("the conversation's formulas did not show");
}

// The displayed formulas of the reply: the good one and the error line.
QList<QQuickItem*> displayFormulas(const ProgramWindow& w) {
    // Tests address the result by position: 0 is the good formula and 1 the error line, in the
    // order of the reply.
    QList<QQuickItem*> views;
    for (QQuickItem* strip : onScreen(w.findAll(QStringLiteral("displayFormulaStrip"))))
        views.append(findIn(strip, QStringLiteral("formulaView")));
    return views;
}

// Opens the formula menu on `view` by a right click and picks `item`.
bool pick(const ProgramWindow& w, QQuickItem* host, QPointF local, const QString& item) {
    // The point is given in host's coordinates; host may be a formula view or a line of text with
    // a formula in it. The result is false when the entry never shows or the menu stays open.
    // "Copy LaTeX" stands for the whole menu in that last check, as the error line has this entry
    // too.
    rightClick(w, host, local);
    QQuickItem* entry = shown(w, item);
    if (!entry)
        return false;
    w.click(entry);
    return QTest::qWaitFor([&] { return !isOnScreen(w.find(QStringLiteral("formulaMenuCopyLatex"))); });
}

QPointF middle(const QQuickItem* item) {
    return {item->width() / 2, item->height() / 2};
}

// positionToRectangle gives the text cursor's rectangle, which has no useful width, so the right
// edge is taken from the next position: cursors at x 10 and 22 give a box 12 wide. Both positions
// must be on the same visual line. An inline formula counts as one character, so its box covers
// the whole formula.
QRectF characterBox(QQuickItem* line, int position) {
    QRectF box;
    QRectF next;
    QMetaObject::invokeMethod(line, "positionToRectangle", Q_RETURN_ARG(QRectF, box), Q_ARG(int, position));
    QMetaObject::invokeMethod(line, "positionToRectangle", Q_RETURN_ARG(QRectF, next),
                              Q_ARG(int, position + 1));
    return {box.topLeft(), QPointF(next.x(), box.bottom())};
}

} // namespace

class CardsWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test, so that something copied by an earlier one cannot pass for this one's
    // result.
    void init() { QGuiApplication::clipboard()->clear(); }

    // "Copiar LaTeX" on a displayed and an inline formula gives the TeX as written; every formula says its
    // TeX to a screen reader.
    void copyLatexGivesTheSource() {
        // Declared before the window and so removed after it: the program still has its folder
        // while it closes.
        QTemporaryDir folder;
        storeEarlierRun(folder.path());
        ProgramWindow w({.dataFolder = folder.path()});
        openFromSidebar(w);
        QQuickItem* display = displayFormulas(w).value(0);
        QVERIFY(display);
        QCOMPARE(descriptionOf(display), displayTex);
        QVERIFY(pick(w, display, middle(display), QStringLiteral("formulaMenuCopyLatex")));
        // Polled, because pick waits for the menu to close and not for the clipboard to be filled.
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), displayTex);

        QQuickItem* line = nullptr;
        // plainText keeps the dollars around inline TeX, which is how the line with the formula is
        // told from the others.
        for (QQuickItem* candidate : onScreen(w.findAll(QStringLiteral("replyLine"))))
            if (candidate->property("plainText").toString().startsWith(QStringLiteral("$E_K$")))
                line = candidate;
        QVERIFY(line);
        QCOMPARE(descriptionOf(line), QStringLiteral("E_K"));
        const QRectF box = characterBox(line, 0);
        // Makes sure that the box spans a drawn formula before its centre is clicked.
        QVERIFY(box.width() > 4);
        QVERIFY(pick(w, line, box.center(), QStringLiteral("formulaMenuCopyLatex")));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("E_K"));
        // Right of the formula the line's own menu opens.
        rightClick(w, line, QPointF(box.right() + 40, box.center().y()));
        QVERIFY(shown(w, QStringLiteral("replyLineMenuCopy")));
        QVERIFY(!isOnScreen(w.find(QStringLiteral("formulaMenuCopyLatex"))));
        // Closes the line's menu, so that the test does not end with a popup open.
        w.pressKey(Qt::Key_Escape);
    }

    // "Copiar para Word": the same MathML, with the TeX as its annotation, under the three types a word
    // processor looks for.
    void copyForWordGivesAnnotatedMathml() {
        QTemporaryDir folder;
        storeEarlierRun(folder.path());
        ProgramWindow w({.dataFolder = folder.path()});
        openFromSidebar(w);
        QQuickItem* display = displayFormulas(w).value(0);
        QVERIFY(pick(w, display, middle(display), QStringLiteral("formulaMenuCopyWord")));
        const QMimeData* data = nullptr;
        // The pointer is fetched anew on every try, because the clipboard may replace its data
        // object when the content changes.
        QTRY_VERIFY((data = QGuiApplication::clipboard()->mimeData()) &&
                    data->hasFormat(QStringLiteral("application/mathml+xml")));
        // The TeX can be searched for literally because it holds none of the characters that XML
        // escapes.
        const QString annotation = QStringLiteral("<annotation encoding=\"application/x-tex\">") +
                                   displayTex + QStringLiteral("</annotation>");
        for (const QString& type : {QStringLiteral("application/mathml+xml"), QStringLiteral("text/html"),
                                    QStringLiteral("text/plain")}) {
            const QString markup = QString::fromUtf8(data->data(type));
            // The tag is compared without its closing bracket, so further attributes on it are
            // allowed.
            QVERIFY2(markup.startsWith(QStringLiteral("<math xmlns=\"http://www.w3.org/1998/Math/MathML\"")),
                     qPrintable(type));
            QVERIFY2(markup.contains(annotation), qPrintable(markup));
            QVERIFY(markup.contains(QStringLiteral("<semantics>")));
            QVERIFY(markup.contains(QStringLiteral("<mfrac>")));
            QVERIFY(markup.endsWith(QStringLiteral("</math>")));
        }
    }

    // "Copiar imagen": the formula three times its size on screen, on a transparent background.
    void copyImageGivesALargeTransparentPicture() {
        QTemporaryDir folder;
        storeEarlierRun(folder.path());
        ProgramWindow w({.dataFolder = folder.path()});
        openFromSidebar(w);
        QQuickItem* display = displayFormulas(w).value(0);
        QVERIFY(pick(w, display, middle(display), QStringLiteral("formulaMenuCopyImage")));
        QImage image;
        QTRY_VERIFY(!(image = QGuiApplication::clipboard()->image()).isNull());
        QVERIFY(image.hasAlphaChannel());
        // The implicit size is the formula's own, whatever room the layout gives the view. The
        // tolerance absorbs rounding and margins: a formula 200 wide must give a picture between
        // 592 and 608 pixels.
        QVERIFY2(qAbs(image.width() - 3 * display->implicitWidth()) <= 8,
                 qPrintable(QStringLiteral("%1 vs %2").arg(image.width()).arg(display->implicitWidth())));
        QVERIFY(qAbs(image.height() - 3 * display->implicitHeight()) <= 12);
        // A corner pixel lies outside the strokes, so alpha 0 there means that the background was
        // not filled.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        // Counts the nearly opaque pixels; an image of the right size with nothing drawn on it
        // would pass the checks above.
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                inked += qAlpha(image.pixel(x, y)) > 200;
        QVERIFY(inked > 200);
    }

    // "Ampliar" draws the formula large over the window; Esc closes it, and so does a click outside.
    void zoomShowsTheFormulaLarge() {
        QTemporaryDir folder;
        storeEarlierRun(folder.path());
        ProgramWindow w({.dataFolder = folder.path()});
        openFromSidebar(w);
        QQuickItem* display = displayFormulas(w).value(0);
        // Both ways of closing run in the same window, so the second round also shows that the
        // zoom opens again.
        for (const bool byEscape : {true, false}) {
            QVERIFY(pick(w, display, middle(display), QStringLiteral("formulaMenuZoom")));
            QQuickItem* zoomed = shown(w, QStringLiteral("formulaZoomView"));
            QVERIFY(zoomed);
            QCOMPARE(zoomed->property("tex").toString(), displayTex);
            // At least double the size in the reply, yet no wider than the window.
            QVERIFY(zoomed->implicitWidth() >= 2 * display->implicitWidth());
            QVERIFY(zoomed->implicitWidth() <= w.window()->width());
            // The frame is grabbed after settling, so that it does not catch the zoom half way in.
            w.settle();
            const QImage frame = w.window()->grabWindow();
            // Cut to the frame, because pixel() must not be asked for points outside the image.
            // Scene coordinates serve as image pixels, which fits a device pixel ratio of 1.
            const QRect drawn =
                zoomed->mapRectToScene(QRectF(0, 0, zoomed->implicitWidth(), zoomed->implicitHeight()))
                    .toRect()
                    .intersected(frame.rect());
            // The size alone does not show that anything was drawn, so dark pixels are counted
            // inside the formula's rectangle.
            int dark = 0;
            for (int y = drawn.top(); y <= drawn.bottom(); ++y)
                for (int x = drawn.left(); x <= drawn.right(); ++x)
                    dark += qGray(frame.pixel(x, y)) < 100;
            QVERIFY2(dark > 500, qPrintable(QString::number(dark)));
            if (byEscape)
                w.pressKey(Qt::Key_Escape);
            else
                w.clickAt(QPointF(5, 5));
            QTRY_VERIFY(!isOnScreen(w.find(QStringLiteral("formulaZoomView"))));
        }
    }

    // An error line offers its TeX only.
    void anErrorLineOffersOnlyItsSource() {
        QTemporaryDir folder;
        storeEarlierRun(folder.path());
        ProgramWindow w({.dataFolder = folder.path()});
        openFromSidebar(w);
        // The second displayed formula is the one with the unclosed brace.
        QQuickItem* error = displayFormulas(w).value(1);
        QVERIFY(error && error->property("isError").toBool());
        rightClick(w, error, QPointF(10, error->height() / 2));
        // Waiting for this entry proves that the menu is open; without it, the absence of the
        // other three would say nothing.
        QVERIFY(shown(w, QStringLiteral("formulaMenuCopyLatex")));
        for (const QString& name :
             {QStringLiteral("formulaMenuCopyWord"), QStringLiteral("formulaMenuCopyImage"),
              QStringLiteral("formulaMenuZoom")})
            QVERIFY2(!isOnScreen(w.find(name)), qPrintable(name));
        w.click(w.find(QStringLiteral("formulaMenuCopyLatex")));
        // The source comes without its dollars, even though it could not be drawn.
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("\\frac{a"));
    }

    // A card from the reply's button and one from a selection, stored as they are saved; after a restart
    // the cards screen lists them newest first, one is edited and one deleted, each change stored. The
    // history an earlier run wrote, and the other keys, stay as they were.
    void cardsAreMadeKeptEditedAndDeleted() {
        QTemporaryDir folder;
        storeEarlierRun(folder.path());
        // Taken before the program first runs on this folder; compared again after it has closed.
        const std::map<QString, QString> before = storedValues(folder.path());
        {
            // The scope closes this window, and the one built further down on the same folder is
            // the restart.
            ProgramWindow w({.dataFolder = folder.path()});
            openFromSidebar(w);
            QQuickItem* row = shown(w, QStringLiteral("assistantRow"));
            QQuickItem* button = findIn(row, QStringLiteral("createCardButton"));
            QVERIFY(isOnScreen(button));
            QCOMPARE(accessibleNameOf(button), QStringLiteral("Crear tarjeta"));
            w.settle();
            // The button reaches full opacity once the mouse is over the reply, so the pointer
            // moves there first and the click waits for it.
            QTest::mouseMove(w.window(), row->mapToScene(QPointF(row->width() / 2, 10)).toPoint());
            QTRY_COMPARE(button->opacity(), 1.0);
            w.click(button);
            QQuickItem* front = shown(w, QStringLiteral("cardFrontInput"));
            QVERIFY(front);
            QCOMPARE(textOf(front), question);
            QCOMPARE(textOf(w.find(QStringLiteral("cardBackInput"))), reply);
            QCOMPARE(textOf(w.find(QStringLiteral("cardTagsInput"))), QStringLiteral("Ecuación_de_Nernst"));
            // The reply has four paragraphs separated by blank lines, so its preview needs at
            // least four blocks. It is polled because the preview may follow the text with a
            // delay.
            QTRY_VERIFY(w.find(QStringLiteral("cardPreviewBack"))->property("blockCount").toInt() >= 4);
            w.click(w.find(QStringLiteral("cardEditorSave")));
            // The file is read once right after this, without polling, so the card must be stored
            // by the time the editor has closed.
            QTRY_VERIFY(!isOnScreen(w.find(QStringLiteral("cardFrontInput"))));
            std::vector<Card> cards = storedCards(folder.path());
            QCOMPARE(cards.size(), 1u);
            QCOMPARE(cards[0].front, question);
            QCOMPARE(cards[0].back, reply);
            QCOMPARE(cards[0].tags, QStringList{QStringLiteral("Ecuación_de_Nernst")});
            QCOMPARE(cards[0].conversationId, studyConversation().id);

            // A drag over "La bomba" selects it; the line's menu makes a card of it.
            QQuickItem* line = nullptr;
            // plainText comes without the bold marks, so "La **bomba** mantiene" begins with "La
            // bomba".
            for (QQuickItem* candidate : onScreen(w.findAll(QStringLiteral("replyLine"))))
                if (candidate->property("plainText").toString().startsWith(QStringLiteral("La bomba")))
                    line = candidate;
            QVERIFY(line);
            const QRectF start = characterBox(line, 0);
            // "La bomba" has eight characters, so position 7 is its last letter.
            const QRectF end = characterBox(line, 7);
            w.settle();
            // One pixel inside the left edge of the L: in a box 10 wide, the centre at 5 less 4
            // gives 1. Starting further right could leave the first letter out of the selection.
            const QPoint from =
                line->mapToScene(start.center() - QPointF(start.width() / 2 - 1, 0)).toPoint();
            const QPoint to = line->mapToScene(QPointF(end.right(), end.center().y())).toPoint();
            QTest::mousePress(w.window(), Qt::LeftButton, {}, from);
            // The drag goes in two moves, a short one to begin it and one to the end. The release
            // is at the same point as the last move and so leaves the selection as it is.
            QTest::mouseMove(w.window(), from + QPoint(10, 0));
            QTest::mouseMove(w.window(), to);
            QTest::mouseRelease(w.window(), Qt::LeftButton, {}, to);
            QTRY_COMPARE(line->property("selectedText").toString(), QStringLiteral("La bomba"));
            // One letter to the right of the first one's centre, which is inside the selection.
            // The right click must keep the selection, or the entry below would have no text for
            // the card.
            rightClick(w, line, start.center() + QPointF(start.width(), 0));
            QQuickItem* make = shown(w, QStringLiteral("replyLineMenuCreateCard"));
            QVERIFY(make && make->isEnabled());
            QCOMPARE(accessibleNameOf(make), QStringLiteral("Crear tarjeta con la selección"));
            w.click(make);
            QTRY_COMPARE(textOf(shown(w, QStringLiteral("cardBackInput"))), QStringLiteral("La bomba"));
            w.click(w.find(QStringLiteral("cardEditorSave")));
            QTRY_COMPARE(storedCards(folder.path()).size(), 2u);
            QTRY_VERIFY(!isOnScreen(w.find(QStringLiteral("cardFrontInput"))));
        }
        // The cards' key is the one difference allowed. Once it is erased, the rest must match in
        // key, type and value, so an extra key fails as well.
        std::map<QString, QString> after = storedValues(folder.path());
        after.erase(CardService::cardsKey);
        QVERIFY(after == before);

        ProgramWindow w({.dataFolder = folder.path()});
        QQuickItem* cardsButton = shown(w, QStringLiteral("cardsButton"));
        QCOMPARE(accessibleNameOf(cardsButton), QStringLiteral("Tarjetas"));
        // The count's text item is the first child of the badge.
        QTRY_COMPARE(textOf(findIn(cardsButton, QStringLiteral("cardsButtonCount"))->childItems().value(0)),
                     QStringLiteral("2"));
        w.click(cardsButton);
        QVERIFY(shown(w, QStringLiteral("cardsScreen")));
        QList<QQuickItem*> rows;
        QTRY_COMPARE((rows = onScreen(w.findAll(QStringLiteral("cardRow")))).size(), 2);
        // The order in which items are found need not be the order on screen, so the rows are
        // sorted from top to bottom before "newest first" is checked.
        std::sort(rows.begin(), rows.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
        QCOMPARE(textOf(findIn(rows[0], QStringLiteral("cardRowBack"))), QStringLiteral("La bomba"));
        // The list shows the formula without its dollars: "$E_K$ es" reads "E_K es".
        QVERIFY(textOf(findIn(rows[1], QStringLiteral("cardRowBack")))
                    .startsWith(QStringLiteral("E_K es el potencial")));
        QCOMPARE(textOf(findIn(rows[1], QStringLiteral("cardRowTags"))),
                 QStringLiteral("Ecuación_de_Nernst"));

        // Edit the newest: a new front, typed.
        w.click(findIn(rows[0], QStringLiteral("cardRowEdit")));
        QQuickItem* front = shown(w, QStringLiteral("cardFrontInput"));
        // The keys go to whatever has the focus, so the field must have it before its text is
        // selected and replaced.
        QTRY_VERIFY(front->hasActiveFocus());
        w.pressKey(Qt::Key_A, Qt::ControlModifier);
        w.typeText(QStringLiteral("¿Qué mantiene la bomba?"));
        w.click(w.find(QStringLiteral("cardEditorSave")));
        QTRY_VERIFY(!isOnScreen(w.find(QStringLiteral("cardFrontInput"))));
        std::vector<Card> cards = storedCards(folder.path());
        QCOMPARE(cards.size(), 2u);
        // Looked up by its back, which the edit did not touch, so the check does not depend on the
        // stored order.
        const auto edited =
            std::find_if(cards.begin(), cards.end(), [](const Card& c) { return c.back == u"La bomba"; });
        QVERIFY(edited != cards.end());
        QCOMPARE(edited->front, QStringLiteral("¿Qué mantiene la bomba?"));
        // Saving an edit moves the update time and keeps the creation time before it.
        QVERIFY(edited->updatedAt > edited->createdAt);

        // Search, then delete the older one after confirming.
        w.click(w.find(QStringLiteral("cardsSearchField")));
        // Both cards contain "bomba", but only the edited front has it followed by a question
        // mark, so one row is left. The capitals show that the search ignores case.
        w.typeText(QStringLiteral("BOMBA?"));
        QTRY_COMPARE(onScreen(w.findAll(QStringLiteral("cardRow"))).size(), 1);
        w.pressKey(Qt::Key_A, Qt::ControlModifier);
        // This word is in the back of the older card only, so the row deleted next is that one.
        w.typeText(QStringLiteral("potasio"));
        QTRY_COMPARE((rows = onScreen(w.findAll(QStringLiteral("cardRow")))).size(), 1);
        w.click(findIn(rows[0], QStringLiteral("cardRowDelete")));
        w.click(shown(w, QStringLiteral("cardDeleteConfirm")));
        QTRY_COMPARE(storedCards(folder.path()).size(), 1u);
        // The card left is the edited one, so the deletion took the row that the search had found
        // and not the first in the list.
        QCOMPARE(storedCards(folder.path())[0].back, QStringLiteral("La bomba"));
        // The search still says "potasio" and its only match is gone, so the empty text shows
        // although one card remains.
        QTRY_VERIFY(isOnScreen(w.find(QStringLiteral("cardsEmptyText"))));
    }

    // The top bar's button stays at every width; the status pill keeps its place at the right.
    void cardsButtonStaysLeftOfThePill() {
        ProgramWindow w;
        // The same window is made narrower, so the second round also tests that the bar lays
        // itself out again.
        for (const int width : {1280, 800}) {
            w.resize(width, 700);
            w.settle();
            QQuickItem* bar = w.find(QStringLiteral("topBar"));
            QQuickItem* pill = w.find(QStringLiteral("statusPill"));
            QQuickItem* button = w.find(QStringLiteral("cardsButton"));
            QVERIFY(isOnScreen(button));
            // Both boxes are mapped into the bar's coordinates, since the two items may have
            // different parents.
            const QRectF pillBox = pill->mapRectToItem(bar, QRectF(0, 0, pill->width(), pill->height()));
            const QRectF buttonBox =
                button->mapRectToItem(bar, QRectF(0, 0, button->width(), button->height()));
            // The margin is fixed at 22 pixels: in a bar 1280 wide the pill ends at 1258, in one
            // 800 wide at 778.
            QCOMPARE(pillBox.right(), bar->width() - 22);
            QVERIFY(buttonBox.right() <= pillBox.left());
            // The button must leave the lowest pixel row of the bar free.
            QVERIFY(buttonBox.top() >= 0 && buttonBox.bottom() <= bar->height() - 1);
        }
    }

    // "Exportar a Anki…" through the program's save dialog: a package, and Anki's text file by its typed
    // extension; both read back.
    void exportWritesWhatAnkiReads() {
        QTemporaryDir folder;
        // The back has a displayed formula, a line break and bold text, so one card covers the
        // conversions that both formats share.
        storeCards(folder.path(), {Card{QStringLiteral("5"),
                                        QStringLiteral("¿Qué es $E_K$?"),
                                        QStringLiteral("$$") + displayTex + QStringLiteral("$$\n**-90 mV**"),
                                        {QStringLiteral("fisio")},
                                        QStringLiteral("1"),
                                        Timestamp(1741944413589793),
                                        Timestamp(1741944413589793)}});
        ProgramWindow w({.dataFolder = folder.path()});
        w.click(shown(w, QStringLiteral("cardsButton")));
        QTemporaryDir out;
        // A name without an extension becomes a package, mazo.apkg; ".txt" selects the text file.
        for (const QString& name : {QStringLiteral("mazo"), QStringLiteral("mazo.txt")}) {
            // Made before the click, so that the signal cannot be missed, and anew in each round,
            // so that a count of 1 belongs to this export.
            QSignalSpy ended(&w.state(), &NoraviHomePageState::cardsExportEnded);
            w.click(shown(w, QStringLiteral("cardsExportButton")));
            // The dialog must have given the name field the focus, or the typed path would go
            // elsewhere.
            QTRY_VERIFY(isOnScreen(w.find(QStringLiteral("fileChooserName"))) &&
                        w.find(QStringLiteral("fileChooserName"))->hasActiveFocus());
            // Clears the name already in the field. A full path is typed, so the dialog's current
            // folder does not matter.
            w.pressKey(Qt::Key_A, Qt::ControlModifier);
            w.pressKey(Qt::Key_Backspace);
            w.typeText(QDir(out.path()).filePath(name));
            w.pressKey(Qt::Key_Return);
            // Waits for the export's own end signal, with a longer limit than the usual five
            // seconds, before the files are read.
            QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 30000);
            QCOMPARE(ended.first().first().toString(), QString());
            if (name == u"mazo")
                QCOMPARE(w.state().currentNotice(), QStringLiteral("Tarjetas exportadas: mazo.apkg"));
        }
        const test::ReadPackage package =
            test::readPackage(QDir(out.path()).filePath(QStringLiteral("mazo.apkg")));
        QVERIFY(package.zipOk);
        QCOMPARE(package.notes.size(), 1u);
        // The break after the displayed formula is kept as <br>, and both kinds of math get
        // MathJax's delimiters.
        QCOMPARE(package.notes[0].fields,
                 (QStringList{QStringLiteral("¿Qué es \\(E_K\\)?"),
                              QStringLiteral("\\[") + displayTex + QStringLiteral("\\]<br><b>-90 mV</b>")}));
        QCOMPARE(package.notes[0].tags, QStringLiteral(" fisio "));
        QFile text(QDir(out.path()).filePath(QStringLiteral("mazo.txt")));
        QVERIFY(text.open(QIODevice::ReadOnly));
        const QStringList lines =
            QString::fromUtf8(text.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The header lines come first, so the last line is the only card. Its tags have no blanks
        // around them, unlike " fisio " in the package.
        QCOMPARE(lines.last().split(QLatin1Char('\t')),
                 (QStringList{QStringLiteral("¿Qué es \\(E_K\\)?"),
                              QStringLiteral("\\[") + displayTex + QStringLiteral("\\]<br><b>-90 mV</b>"),
                              QStringLiteral("fisio")}));
    }
};

// Creates a GUI application, which the window and the clipboard need.
QTEST_MAIN(CardsWindowTest)
#include "CardsWindowTest.moc"
