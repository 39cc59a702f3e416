// The composer in the real window: the field bound to the state holder's text and focus, its growth,
// the send button, the attach button with its dialog, and the card of the chosen file.

#include "support/window/ProgramWindow.h"
#include "support/window/TestFiles.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QtTest>
#include <cmath>

using namespace noravi;
using noravi::testing::ProgramWindow;

namespace {

// The font answers -1 for its pixel size when it was set in points, so the points are converted at
// 96 to the inch: 10.5 points give 10.5 × 96 / 72 = 14 pixels.
qreal pixelSizeOf(const QObject* item) {
    const QFont font = item->property("font").value<QFont>();
    return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
}

// Answers the file dialog in place of the student, as soon as it is asked for.
class DialogAnswer : public QObject {
public:
    // Connects to the state holder's file request for as long as this object lives, so it has to
    // be built before the click that opens the dialog and kept until the answer is in. A file
    // stands for a choice, and nullopt stands for a cancel.
    DialogAnswer(NoraviHomePageState& state, std::optional<QUrl> file) {
        FileDialogRequest* request = state.attachmentFileRequest();
        // The handler acts only on a change that leaves the request pending; the change that ends
        // it is ignored, so an answer cannot set off another one.
        connect(request, &FileDialogRequest::pendingChanged, this, [request, file] {
            if (!request->isPending())
                return;
            // Queued, so the answer comes from the event loop after the code that raised the
            // request has returned, as a real dialog's would. The request is also the context
            // object: if it is destroyed first, the call is dropped.
            QMetaObject::invokeMethod(
                request,
                [request, file] {
                    if (file)
                        request->choose(*file);
                    else
                        request->cancel();
                },
                Qt::QueuedConnection);
        });
    }
};

} // namespace

// Test slots for the composer. Each one opens a window of its own, so no text, focus or chosen
// file carries over from one to the next, and the slots ending in _data supply the rows for the
// test of the same name.
class ComposerTest : public QObject {
    Q_OBJECT

private slots:
    // Checks the layout in the composer's own coordinates, by mapping points of the inner items
    // into it, so the numbers do not depend on where the composer sits in the window.
    void drawsTheInputRowAndTheDisclaimer() {
        ProgramWindow w;
        QQuickItem* composer = w.find(QStringLiteral("composer"));
        QQuickItem* box = w.find(QStringLiteral("composerInputBox"));
        QQuickItem* attach = w.find(QStringLiteral("attachButton"));
        QQuickItem* send = w.find(QStringLiteral("sendButton"));
        QQuickItem* field = w.find(QStringLiteral("composerField"));
        QCOMPARE(attach->mapToItem(composer, QPointF()).x(), 27.0);
        // The input box starts 48 to the right of the attach button's left edge, and the same sum
        // places the disclaimer below, so the two line up.
        QCOMPARE(box->mapToItem(composer, QPointF()).x(), 27.0 + 48);
        QCOMPARE(box->mapToItem(composer, QPointF(box->width(), 0)).x(), composer->width() - 27);
        QCOMPARE(box->mapToItem(composer, QPointF()).y(), 7.0);
        // The point (37, 37) of the send button has to land 5 inside the box's right and bottom
        // edges. In a box 47 high this puts the button's top at 47 - 5 - 37 = 5 too.
        QCOMPARE(send->mapToItem(box, QPointF(37, 37)), QPointF(box->width() - 5, box->height() - 5));
        QCOMPARE(field->property("placeholderText").toString(), QStringLiteral("Preguntale a Noravi IA..."));
        QQuickItem* disclaimer = w.find(QStringLiteral("composerDisclaimerText"));
        QCOMPARE(disclaimer->property("text").toString(),
                 QStringLiteral("Herramienta educativa. Verificá la información médica relevante."));
        QCOMPARE(w.find(QStringLiteral("composerDisclaimer"))->mapToItem(composer, QPointF()).x(), 27.0 + 48);
        QVERIFY(!w.isShown(QStringLiteral("attachmentPreviewCard")));
    }

    // Follows text and caret in both directions: keys typed into the field must reach the
    // controller, and changes made on the controller must reach the field without any further
    // input.
    void fieldAndControllerFollowEachOther() {
        ProgramWindow w;
        TextController* controller = w.state().composerController();
        QQuickItem* field = w.find(QStringLiteral("composerField"));
        w.focusComposer();
        // Keys go to whatever holds the focus, so typing waits until the field really has it.
        QTRY_VERIFY(field->hasActiveFocus());
        QVERIFY(w.state().composerFocus()->hasFocus());
        w.typeText(QStringLiteral("Célula"));
        QCOMPARE(controller->text(), QStringLiteral("Célula"));
        QCOMPARE(controller->cursorPosition(), 6);
        // A prompt put in by the program replaces the text, with the caret at its end.
        controller->setTextWithCaretAtEnd(QStringLiteral("Quiero estudiar Genética."));
        QCOMPARE(field->property("text").toString(), QStringLiteral("Quiero estudiar Genética."));
        QCOMPARE(field->property("cursorPosition").toInt(), 25);
        // The caret is moved from the controller's side, and the next key shows that the field
        // inserts there: after "Qui", which turns "Quiero" into "Quixero".
        controller->setCursorPosition(3);
        QCOMPARE(field->property("cursorPosition").toInt(), 3);
        w.typeText(QStringLiteral("x"));
        QCOMPARE(controller->text(), QStringLiteral("Quixero estudiar Genética."));
        controller->clear();
        QCOMPARE(field->property("text").toString(), QString());
    }

    // The program's side of the focus: a request and a release made on the state holder must move
    // the real keyboard focus, and hasFocus must report the outcome each time. The field has to
    // start without focus, or the request would prove nothing.
    void focusRequestsReachTheField() {
        ProgramWindow w;
        QQuickItem* field = w.find(QStringLiteral("composerField"));
        QVERIFY(!field->hasActiveFocus());
        w.state().composerFocus()->requestFocus();
        QTRY_VERIFY(field->hasActiveFocus());
        QVERIFY(w.state().composerFocus()->hasFocus());
        w.state().composerFocus()->unfocus();
        QTRY_VERIFY(!field->hasActiveFocus());
        QVERIFY(!w.state().composerFocus()->hasFocus());
    }

    // A press anywhere outside the field ends editing, and still does what it does there.
    void aPressOutsideTheFieldEndsEditing() {
        ProgramWindow w;
        QQuickItem* field = w.find(QStringLiteral("composerField"));
        w.focusComposer();
        QTRY_VERIFY(field->hasActiveFocus());
        // Inside the field: editing goes on.
        w.click(field, QPointF(field->width() - 10, field->height() / 2));
        QVERIFY(field->hasActiveFocus());
        // The top bar stands for any place outside the field; both the item and the state holder
        // must see the focus go.
        w.click(w.find(QStringLiteral("topBar")));
        QTRY_VERIFY(!field->hasActiveFocus());
        QVERIFY(!w.state().composerFocus()->hasFocus());
        // The send button: the click sends, and the field takes the keyboard back for the next question.
        w.focusComposer();
        QTRY_VERIFY(field->hasActiveFocus());
        // The text is set through the controller, so that the click on the button is the only
        // gesture under test here.
        w.state().composerController()->setText(QStringLiteral("Hola"));
        w.click(w.find(QStringLiteral("sendButton")));
        QTRY_COMPARE(w.state().messages().size(), 1);
        QTRY_VERIFY(field->hasActiveFocus());
    }

    // An empty field without a file: the button is enabled, and neither it nor Enter does anything.
    void nothingToSendChangesNothing() {
        // Covers two cases in turn: a click with the field empty, then Enter with nothing but
        // spaces in it.
        ProgramWindow w;
        QQuickItem* send = w.find(QStringLiteral("sendButton"));
        QVERIFY(send->isEnabled());
        w.click(send);
        w.state().composerController()->setText(QStringLiteral("   "));
        w.focusComposer();
        w.pressKey(Qt::Key_Return);
        // Something that must not happen cannot be polled for, so a fixed wait gives a wrongly
        // started send time to create a conversation or reach the server.
        QTest::qWait(100);
        QCOMPARE(w.state().conversations()->count(), 0);
        QCOMPARE(w.server().requestCount(), 0);
        // The spaces are still there: a refused send neither trims nor clears the text.
        QCOMPARE(w.state().composerController()->text(), QStringLiteral("   "));
        QVERIFY(send->isEnabled());
    }

    // The field grows a line at a time up to five lines, then scrolls inside; the box stays within 130.
    void theFieldGrowsToFiveLinesThenScrolls_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("lines");
        QTest::newRow("one line") << 1.0 << 1;
        QTest::newRow("three lines") << 1.0 << 3;
        QTest::newRow("five lines") << 1.0 << 5;
        QTest::newRow("six lines") << 1.0 << 6;
        QTest::newRow("nine lines") << 1.0 << 9;
        QTest::newRow("six lines at 1.3") << 1.3 << 6;
        QTest::newRow("two lines at 1.3") << 1.3 << 2;
    }
    // Sets the text scale and a text of the given number of short lines, then compares the
    // scroller and the box with heights worked out from the field's own measured line.
    void theFieldGrowsToFiveLinesThenScrolls() {
        QFETCH(double, scale);
        QFETCH(int, lines);
        ProgramWindow w;
        QCoro::waitFor(w.state().setTextScaleTask(scale));
        QStringList text;
        for (int i = 1; i <= lines; ++i)
            text.append(QStringLiteral("Renglón %1").arg(i));
        // Joining puts breaks only between the lines, so five entries give four breaks and a line
        // count of five.
        w.state().composerController()->setText(text.join(QLatin1Char('\n')));
        QQuickItem* field = w.find(QStringLiteral("composerField"));
        QQuickItem* scroller = w.find(QStringLiteral("composerScroller"));
        QQuickItem* box = w.find(QStringLiteral("composerInputBox"));
        // The line count is awaited first because the height of one line is derived from it just
        // below.
        QTRY_COMPARE(field->property("lineCount").toInt(), lines);
        QVERIFY(std::abs(pixelSizeOf(field) - 14 * scale) < 0.01);
        // Measured from the field and not written as a constant, so the expectation holds for
        // whatever font is in use.
        const qreal line = field->property("contentHeight").toReal() / lines;
        const qreal shownLines = std::min(lines, 5);
        const qreal expectedField = std::min(130.0, shownLines * line + 26);
        QTRY_VERIFY(std::abs(scroller->height() - expectedField) < 0.5);
        QCOMPARE(box->height(), std::max(47.0, expectedField));
        QVERIFY(box->height() <= 130);
        QCOMPARE(scroller->property("interactive").toBool(), lines > 5);
        // The field sits at the bottom of the box.
        QCOMPARE(scroller->mapToItem(box, QPointF(0, scroller->height())).y(), box->height());
    }

    void theAttachButtonPicksAFileThroughTheDialog() {
        ProgramWindow w;
        // The accent and the upper-case ending check that the card shows the name as it is on
        // disk, with the extension taken from it.
        const QString path = QDir(w.filesFolder()).filePath(QStringLiteral("Radiografía.JPEG"));
        testing::writePicture(path, QSize(640, 480), "JPG");
        // Has to exist before the click, since it answers only requests raised after it has
        // connected.
        DialogAnswer answer(w.state(), QUrl::fromLocalFile(path));
        QQuickItem* attach = w.find(QStringLiteral("attachButton"));
        QCOMPARE(attach->property("toolTip").toString(),
                 QStringLiteral("Adjuntar archivo o arrastrarlo a la ventana"));
        w.click(attach);
        QTRY_VERIFY(w.isShown(QStringLiteral("attachmentPreviewCard")));
        QCOMPARE(w.find(QStringLiteral("attachmentPreviewName"))->property("text").toString(),
                 QStringLiteral("Radiografía.JPEG"));
        QCOMPARE(w.find(QStringLiteral("attachmentPreviewExtension"))->property("text").toString(),
                 QStringLiteral("JPEG"));
        // An accepted file gives the field the focus, to write the message that goes with it.
        QTRY_VERIFY(w.find(QStringLiteral("composerField"))->hasActiveFocus());
        // The card lines up with the input box.
        QCOMPARE(w.find(QStringLiteral("attachmentPreviewCard"))->mapToScene(QPointF()).x(),
                 w.find(QStringLiteral("composerInputBox"))->mapToScene(QPointF()).x());
    }

    void cancellingTheDialogChangesNothing() {
        ProgramWindow w;
        DialogAnswer answer(w.state(), std::nullopt);
        w.click(w.find(QStringLiteral("attachButton")));
        QTRY_VERIFY(!w.state().attachmentFileRequest()->isPending());
        // Leaves time for any late effect of the cancel to appear before the state is checked for
        // a file or a notice.
        QTest::qWait(50);
        QVERIFY(!w.state().hasSelectedAttachment());
        QCOMPARE(w.state().currentNotice(), QString());
    }

    // The thumbnail shows the picture of an image still on disk, else a tile with the kind of file.
    void theCardShowsTheChosenFile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("deleteAfterChoosing");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("extension");
        QTest::newRow("pdf") << QStringLiteral("apunte.pdf") << false << false
                             << QStringLiteral("picture_as_pdf") << QStringLiteral("PDF");
        // The icon is left empty because it is compared only when a tile is expected.
        QTest::newRow("jpg") << QStringLiteral("corte.jpg") << false << true << QString()
                             << QStringLiteral("JPG");
        QTest::newRow("image gone") << QStringLiteral("lamina.png") << true << false
                                    << QStringLiteral("insert_drive_file") << QStringLiteral("PNG");
    }
    void theCardShowsTheChosenFile() {
        QFETCH(QString, name);
        QFETCH(bool, deleteAfterChoosing);
        QFETCH(bool, picture);
        QFETCH(QString, icon);
        QFETCH(QString, extension);
        ProgramWindow w;
        const QString path = QDir(w.filesFolder()).filePath(name);
        // The pictures have to be real ones, as the thumbnail decodes them; the PDF is never
        // drawn, so a header line is enough.
        if (name.endsWith(QLatin1String(".pdf")))
            testing::writeBytes(path, "%PDF-1.4\n");
        else
            testing::writePicture(path, QSize(900, 300),
                                  name.endsWith(QLatin1String(".png")) ? "PNG" : "JPG");
        // Hands the file straight to the state holder, without the dialog. The extension is what
        // follows the last dot, so "apunte.pdf" gives "pdf", which the card then shows in
        // capitals.
        w.state().acceptAttachment(name.section(QLatin1Char('.'), -1), name, path);
        QTRY_VERIFY(w.isShown(QStringLiteral("attachmentPreviewCard")));
        if (deleteAfterChoosing) {
            // Status 1 is Ready. The picture must have loaded before the file is deleted, so that
            // the tile seen later is a change from picture to tile and not a failed first load.
            QTRY_COMPARE(w.find(QStringLiteral("attachmentThumbnailImage"))->property("status").toInt(), 1);
            QVERIFY(QFile::remove(path));
            // The send finds the file gone and says so; that redraw of the composer shows the generic tile.
            w.state().composerController()->setText(QStringLiteral("Mirá la lámina"));
            w.click(w.find(QStringLiteral("sendButton")));
            QTRY_COMPARE(w.state().currentNotice(),
                         QStringLiteral("El archivo seleccionado ya no está disponible."));
            QTRY_VERIFY(w.isShown(QStringLiteral("attachmentThumbnailTile")));
            // A send refused for a missing file keeps the text in the field.
            QCOMPARE(w.state().composerController()->text(), QStringLiteral("Mirá la lámina"));
        }
        QQuickItem* card = w.find(QStringLiteral("attachmentPreviewCard"));
        QCOMPARE(card->property("radius").toReal(), 12.0);
        QCOMPARE(w.find(QStringLiteral("attachmentThumbnail"))->width(), 46.0);
        QCOMPARE(w.find(QStringLiteral("attachmentThumbnail"))->mapToItem(card, QPointF()).x(), 8.0);
        // Picture and tile exclude each other: one is shown exactly when the other is not.
        QCOMPARE(w.isShown(QStringLiteral("attachmentThumbnailImage")), picture);
        QCOMPARE(w.isShown(QStringLiteral("attachmentThumbnailTile")), !picture);
        if (picture) {
            QQuickItem* image = w.find(QStringLiteral("attachmentThumbnailImage"));
            QVERIFY(image->property("asynchronous").toBool());
            // Loading is asynchronous, and the implicit size is that of the decoded image, so the
            // size is read only after Ready.
            QTRY_COMPARE(image->property("status").toInt(), 1);
            // Decoded at the thumbnail's size: 46 high, as wide as the proportions ask.
            QCOMPARE(image->property("implicitHeight").toReal(), 46.0);
            // The picture is 900 × 300, so a height of 46 asks for a width of 46 × 900 / 300 =
            // 138.
            QCOMPARE(image->property("implicitWidth").toReal(), 138.0);
        } else {
            QCOMPARE(w.find(QStringLiteral("attachmentThumbnailTile"))->property("color").value<QColor>(),
                     QColor(0xFFEAF4F1));
            QCOMPARE(w.find(QStringLiteral("attachmentThumbnailIcon"))->property("text").toString(), icon);
        }
        QCOMPARE(w.find(QStringLiteral("attachmentPreviewName"))->property("text").toString(), name);
        QCOMPARE(w.find(QStringLiteral("attachmentPreviewExtension"))->property("text").toString(),
                 extension);
    }

    void aLongNameIsCutAndTheCardStaysWithin390() {
        ProgramWindow w;
        // The shown name and the path are passed separately, so the file on disk can keep a short
        // name while the label gets one far too long for the card.
        const QString name =
            QStringLiteral("Atlas de anatomía topográfica del miembro superior y del tórax ").repeated(3) +
            QStringLiteral(".pdf");
        const QString path = QDir(w.filesFolder()).filePath(QStringLiteral("atlas.pdf"));
        testing::writeBytes(path, "%PDF-1.4\n");
        w.state().acceptAttachment(QStringLiteral("pdf"), name, path);
        QTRY_VERIFY(w.isShown(QStringLiteral("attachmentPreviewCard")));
        QCOMPARE(w.find(QStringLiteral("attachmentPreviewCard"))->width(), 390.0);
        QQuickItem* label = w.find(QStringLiteral("attachmentPreviewName"));
        // Truncated with a line count of 1 means the name was cut short and not wrapped onto a
        // second line.
        QVERIFY(label->property("truncated").toBool());
        QCOMPARE(label->property("lineCount").toInt(), 1);
    }

    void theCloseButtonDropsTheFileAndLeavesItOnDisk() {
        ProgramWindow w;
        const QString path = QDir(w.filesFolder()).filePath(QStringLiteral("apunte.pdf"));
        testing::writeBytes(path, "%PDF-1.4\n");
        w.state().acceptAttachment(QStringLiteral("pdf"), QStringLiteral("apunte.pdf"), path);
        QTRY_VERIFY(w.isShown(QStringLiteral("attachmentPreviewCard")));
        QQuickItem* close = w.find(QStringLiteral("attachmentRemoveButton"));
        QCOMPARE(close->property("toolTip").toString(), QStringLiteral("Quitar archivo"));
        w.click(close);
        QTRY_VERIFY(!w.isShown(QStringLiteral("attachmentPreviewCard")));
        // The card disappearing is not enough: the state holder must have let go of the file too,
        // or the next send would still carry it.
        QVERIFY(!w.state().hasSelectedAttachment());
        QVERIFY(QFile::exists(path));
    }

    void tooltipsShowOnHover() {
        ProgramWindow w;
        QQuickItem* attach = w.find(QStringLiteral("attachButton"));
        QTest::mouseMove(w.window(), attach->mapToScene(QPointF(20, 20)).toPoint());
        // Looked up as a plain QObject among the button's children, because the window's find
        // returns only QQuickItems.
        QObject* tip = attach->findChild<QObject*>(QStringLiteral("attachButtonToolTip"));
        QVERIFY(tip);
        QCOMPARE(tip->property("text").toString(),
                 QStringLiteral("Adjuntar archivo o arrastrarlo a la ventana"));
        // Polled, since the tooltip may appear some time after the pointer arrives; its text can
        // be read before that.
        QTRY_VERIFY(tip->property("visible").toBool());
    }
};

// Supplies main, which creates the application object and runs the slots. The .moc include after
// it is needed because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(ComposerTest)
#include "ComposerTest.moc"
