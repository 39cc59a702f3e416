// Pictures shown in a sent message and in the composer's card are looked for on disk again whenever the
// screen redraws, also for a resize, files dragged across the window or a notice: a deleted one gives way
// to its missing-file form, and one put back shows again.

#include "support/window/ItemSearch.h"
#include "support/window/ProgramWindow.h"
#include "support/window/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace noravi;
using noravi::testing::ProgramWindow;

namespace {

// The two colours of testing::writePicture: its top-left quarter, and the rest.
const QColor pictureCorner(0xF2, 0xC1, 0x4E);
const QColor pictureRest(0x2B, 0x7A, 0x6A);
// Expected in the thumbnail once its picture is deleted.
const QColor tileColour(0xEA, 0xF4, 0xF1);

// Each channel may differ by at most 13, which leaves room for scaling and smoothing yet keeps the
// test's colours apart: pictureCorner and tileColour differ by only 8 in red, but by 51 in green,
// so they don't match.
bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 14 && std::abs(a.green() - b.green()) < 14 &&
           std::abs(a.blue() - b.blue()) < 14;
}

// The colour the student sees at a point of an item.
QColor seenAt(const ProgramWindow& w, QQuickItem* item, QPointF local) {
    // The grab has to come after pending changes are drawn, or the pixel could belong to the
    // previous frame.
    w.settle();
    const QImage shot = w.window()->grabWindow();
    // The grabbed image is in device pixels while items use logical ones: at a ratio of 2, scene
    // point (60, 40) is read at pixel (120, 80).
    const QPointF scene = item->mapToScene(local) * shot.devicePixelRatio();
    return shot.pixelColor(scene.toPoint());
}

} // namespace

// Each row runs the same cycle in a fresh window: both pictures present, both deleted, both
// written back, with one redraw after each change on disk.
class AttachmentRedrawTest : public QObject {
    Q_OBJECT

private:
    // Redraws the screen the way the row names, without a message, a busy flag or a selection changing.
    static void redraw(ProgramWindow& w, const QString& how, int round) {
        if (how == u"resize") {
            // Round 1 gives 1180 × 760 and round 2 gives 1280 × 800, so the second resize changes
            // the size again.
            w.resize(round % 2 ? 1180 : 1280, round % 2 ? 760 : 800);
        } else if (how == u"drag") {
            testing::dragFilesAcross(w.window(),
                                     {QUrl::fromLocalFile(QDir(w.filesFolder()).filePath("x.pdf"))});
            QTRY_VERIFY(!w.state().isDragging());
        } else {
            // A notice left from the previous round has to clear first; otherwise the last check
            // here would pass on the old text without a new notice.
            QTRY_COMPARE(w.state().currentNotice(), QString());
            QQuickItem* row = w.find(QStringLiteral("assistantRow"));
            QQuickItem* copy = w.find(QStringLiteral("copyReplyButton"));
            w.settle();
            // The pointer goes over the answer's row first, and the click waits until the copy
            // button is fully opaque.
            QTest::mouseMove(w.window(), row->mapToScene(QPointF(row->width() / 2, 10)).toPoint());
            QTRY_COMPARE(copy->opacity(), 1.0);
            w.click(copy);
            QTRY_COMPARE(w.state().currentNotice(), QStringLiteral("Respuesta copiada"));
        }
    }

private slots:
    void redraws_data() {
        // The words must match those redraw compares; anything other than "resize" or "drag" takes
        // its notice branch.
        QTest::addColumn<QString>("how");
        QTest::newRow("a resize of the window") << QStringLiteral("resize");
        QTest::newRow("files dragged across the window") << QStringLiteral("drag");
        QTest::newRow("a notice") << QStringLiteral("notice");
    }
    void redraws() {
        QFETCH(QString, how);
        ProgramWindow w;
        // Keeps the wait for an empty notice short in the second round.
        w.state().setNoticeDuration(std::chrono::milliseconds(300));
        // Named differently on disk from the attachmentName below, so the missing-file label can
        // only match if it is built from the message's name, not the path.
        const QString sent = QDir(w.filesFolder()).filePath(QStringLiteral("copia-corte.png"));
        const QString chosen = QDir(w.filesFolder()).filePath(QStringLiteral("lámina.png"));
        testing::writePicture(sent, QSize(600, 400), "PNG");
        testing::writePicture(chosen, QSize(600, 400), "PNG");
        ChatMessage question;
        question.text = QStringLiteral("Mirá esto");
        question.isUser = true;
        question.attachmentName = QStringLiteral("corte.png");
        question.attachmentPath = sent;
        question.attachmentExtension = QStringLiteral("png");
        // The notice row needs an answer in the conversation, since it copies one.
        ChatMessage answer;
        answer.text = QStringLiteral("Es un epitelio.");
        w.openConversation({question, answer});
        w.dropFiles({QUrl::fromLocalFile(chosen)});
        QTRY_VERIFY(w.isShown(QStringLiteral("attachmentPreviewCard")));

        QQuickItem* preview = nullptr;
        QTRY_VERIFY((preview = w.find(QStringLiteral("attachmentImagePreview"))));
        QTRY_COMPARE(preview->property("status").toInt(), 1);
        QQuickItem* thumbnail = w.find(QStringLiteral("attachmentThumbnail"));
        QTRY_COMPARE(w.find(QStringLiteral("attachmentThumbnailImage"))->property("status").toInt(), 1);
        QQuickItem* attachment = w.find(QStringLiteral("messageAttachment"));
        // Colours are sampled only after both images report status 1 and the probing has ended.
        QTRY_VERIFY(!attachment->property("probing").toBool());
        QVERIFY(near(seenAt(w, attachment, QPointF(60, 40)), pictureCorner));
        QVERIFY(near(seenAt(w, thumbnail, QPointF(5, 5)), pictureCorner));

        QVERIFY(QFile::remove(sent));
        QVERIFY(QFile::remove(chosen));
        redraw(w, how, 1);
        QTRY_VERIFY(w.findByAccessibleName(QStringLiteral("corte.png · archivo no disponible")));
        QVERIFY(testing::isOnScreen(w.find(QStringLiteral("attachmentPlainText"))));
        QVERIFY(!w.find(QStringLiteral("attachmentImage")));
        QTRY_VERIFY(w.isShown(QStringLiteral("attachmentThumbnailTile")));
        QVERIFY(!w.isShown(QStringLiteral("attachmentThumbnailImage")));
        QVERIFY(!near(seenAt(w, attachment, QPointF(60, 40)), pictureCorner));
        QVERIFY(near(seenAt(w, thumbnail, QPointF(5, 5)), tileColour));

        testing::writePicture(sent, QSize(600, 400), "PNG");
        testing::writePicture(chosen, QSize(600, 400), "PNG");
        redraw(w, how, 2);
        // Looked up again rather than reusing the pointer from before the deletion, as the
        // picture's item was replaced by the plain text in between.
        QTRY_VERIFY((preview = w.find(QStringLiteral("attachmentImagePreview"))));
        QTRY_COMPARE(preview->property("status").toInt(), 1);
        QVERIFY(!w.find(QStringLiteral("attachmentPlainText")));
        QTRY_VERIFY(w.isShown(QStringLiteral("attachmentThumbnailImage")));
        QTRY_COMPARE(w.find(QStringLiteral("attachmentThumbnailImage"))->property("status").toInt(), 1);
        QVERIFY(near(seenAt(w, attachment, QPointF(60, 40)), pictureCorner));
        // Scaled to cover 250 × 170, a 600 × 400 picture becomes 255 × 170 and its corner quarter
        // ends near (127, 85), so (60, 40) falls inside it and (190, 130) outside.
        QVERIFY(near(seenAt(w, attachment, QPointF(190, 130)), pictureRest));
        QVERIFY(near(seenAt(w, thumbnail, QPointF(5, 5)), pictureCorner));
    }
};

QTEST_MAIN(AttachmentRedrawTest)
#include "AttachmentRedrawTest.moc"
