/*
 * Drives the program's own file dialog through its real window, with clicks and key presses, and
 * compares what the user sees with what the state holder ends up with. Each test opens the dialog
 * with the attach button and waits for the focus to reach the name field, because the typing that
 * follows names no target. An answer counts as complete when the dialog is hidden and the state's
 * file request is no longer pending.
 */
#include "support/window/ProgramWindow.h"

#include <QDir>
#include <QFile>

using namespace noravi;
using namespace noravi::testing;

namespace {

// Searches the window's object tree by object name and gives null when there is no such dialog.
// The tests read its state through properties, so a plain QObject is enough.
QObject* attachDialog(ProgramWindow& w) {
    return w.window()->findChild<QObject*>(QStringLiteral("attachmentFileDialog"));
}

// The attach button, clicked; false when the dialog did not open with the name field focused.
bool openByClick(ProgramWindow& w) {
    w.click(w.find(QStringLiteral("attachButton")));
    QObject* dialog = attachDialog(w);
    return dialog && QTest::qWaitFor([&] {
               // Looked up again on each pass, since the field may not exist until the dialog has
               // opened.
               QQuickItem* name = w.find(QStringLiteral("fileChooserName"));
               return dialog->property("opened").toBool() && name && name->hasActiveFocus();
           });
}

QString makeFile(const QString& folder, const QString& name) {
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    // The same four bytes go into each file, whatever its extension, so the tests tell files apart
    // by name only.
    file.write("RIFF");
    return path;
}

} // namespace

// The program's own open dialog behind the attach button, where the desktop offers none.
class AttachmentFileDialogTest : public QObject {
    Q_OBJECT

private slots:
    // The title and the filter the intake gives, with Spanish words around them and "Abrir".
    void theDialogShowsItsTitleAndFilter() {
        ProgramWindow w;
        QVERIFY(openByClick(w));
        QCOMPARE(textOf(w.find(QStringLiteral("fileChooserTitle"))),
                 QStringLiteral("Seleccionar archivo para Noravi IA"));
        for (const char* name : {"Seleccionar archivo para Noravi IA", "Nombre del archivo",
                                 "Tipo de archivo: All Files (*.*)", "Abrir", "Cancelar"})
            QVERIFY2(isOnScreen(w.findByAccessibleName(QString::fromUtf8(name))), name);
        QVERIFY(!isOnScreen(w.findByAccessibleName(QStringLiteral("Guardar"))));
        // Nothing has been typed or chosen yet, so there is nothing to accept.
        QVERIFY(!w.find(QStringLiteral("fileChooserAccept"))->isEnabled());
    }

    // A typed path and Enter, or the file's row double-clicked in its folder, attach it; Escape changes
    // nothing.
    void aFileIsTakenByHand_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("typed path, Enter") << "typed";
        QTest::newRow("double-click in the folder") << "double-click";
        QTest::newRow("row clicked, Abrir") << "click";
        QTest::newRow("Escape") << "escape";
    }
    void aFileIsTakenByHand() {
        QFETCH(QString, how);
        ProgramWindow w;
        const QString path = makeFile(w.filesFolder(), QStringLiteral("Corte histológico.webp"));
        makeFile(w.filesFolder(), QStringLiteral("notas.txt"));
        QVERIFY(openByClick(w));
        if (how == u"typed") {
            w.typeText(path);
            w.pressKey(Qt::Key_Return);
        } else if (how == u"escape") {
            w.pressKey(Qt::Key_Escape);
        } else {
            // A typed folder opens it.
            w.typeText(w.filesFolder());
            // Enter on a folder's path must list that folder and leave the dialog open, whereas on
            // a file's path it attaches the file.
            w.pressKey(Qt::Key_Return);
            QQuickItem* row = nullptr;
            QTRY_VERIFY((row = w.findByAccessibleName(QStringLiteral("Archivo Corte histológico.webp"))));
            QVERIFY(w.findByAccessibleName(QStringLiteral("Archivo notas.txt")));
            // The click position is worked out once, so the row must have stopped moving before it
            // is measured.
            w.settle();
            const QPoint at = row->mapToScene(QPointF(40, row->height() / 2)).toPoint();
            if (how == u"double-click") {
                QTest::mouseDClick(w.window(), Qt::LeftButton, {}, at);
            } else {
                QTest::mouseClick(w.window(), Qt::LeftButton, {}, at);
                // A single click only fills in the name; the file is taken when Abrir is clicked.
                QTRY_COMPARE(textOf(w.find(QStringLiteral("fileChooserName"))),
                             QStringLiteral("Corte histológico.webp"));
                w.click(w.findByAccessibleName(QStringLiteral("Abrir")));
            }
        }
        // Hiding the dialog and answering the request are separate steps, so both are waited for
        // before the result is read.
        QTRY_VERIFY(!attachDialog(w)->property("visible").toBool());
        QTRY_VERIFY(!w.state().attachmentFileRequest()->isPending());
        if (how == u"escape") {
            QVERIFY(!w.state().hasSelectedAttachment());
            QCOMPARE(w.state().currentNotice(), QString());
            return;
        }
        QTRY_VERIFY(w.isShown(QStringLiteral("attachmentPreviewCard")));
        QCOMPARE(w.state().selectedAttachment(), (SelectedAttachment{QStringLiteral("Corte histológico.webp"),
                                                                     path, QStringLiteral("webp")}));
    }

    // A name that is not there is said in the dialog, which stays open.
    void aMissingFileIsSaidInTheDialog() {
        ProgramWindow w;
        QVERIFY(openByClick(w));
        w.typeText(QDir(w.filesFolder()).filePath(QStringLiteral("radiografía.png")));
        w.pressKey(Qt::Key_Return);
        QQuickItem* problem = w.find(QStringLiteral("fileChooserProblem"));
        QTRY_VERIFY(isOnScreen(problem));
        // The message names the file and the last part of the folder's path, not the whole path
        // that was typed.
        QCOMPARE(textOf(problem), QStringLiteral("No hay ningún archivo «radiografía.png» en «%1».")
                                      .arg(QFileInfo(w.filesFolder()).fileName()));
        QVERIFY(attachDialog(w)->property("visible").toBool());
        // The request stays unanswered, so the user can still correct the name or cancel.
        QVERIFY(w.state().attachmentFileRequest()->isPending());
    }
};

QTEST_MAIN(AttachmentFileDialogTest)
#include "AttachmentFileDialogTest.moc"
