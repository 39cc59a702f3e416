/*
 * Drives the export dialog inside the program window with keys and clicks, from Ctrl+E to the
 * written file and the notice that names it. Each test makes its own ProgramWindow, puts a
 * conversation in it with openStudy and opens the dialog with openWithCtrlE, which returns true
 * only once the name field has the focus. That order matters because retype sends plain key
 * presses to whatever is focused. Tests that save a file wait for the notice before they read the
 * result from disk.
 */
#include "ExportReading.h"
#include "StudyConversation.h"
#include "render/export/MarkdownExport.h"
#include "support/window/ProgramWindow.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace noravi;
using namespace noravi::testing;

namespace {

// The fixture conversation, or one with the given title, open in the window.
ConversationPtr openStudy(ProgramWindow& w, const QString& title = {}) {
    // The returned pointer is the same object the history receives, so a test can compare the
    // written file with what the program holds.
    auto c = std::make_shared<Conversation>(test::studyConversation());
    if (!title.isEmpty())
        c->title = title;
    // The conversation goes into the history before it is opened, since openConversation receives
    // nothing but its id.
    w.state().conversations()->prepend(c);
    w.state().openConversation(c->id);
    // QVERIFY leaves a function without a value, so it cannot be used in a helper that returns
    // one; a timeout here is only logged and the caller goes on.
    if (!QTest::qWaitFor([&] { return w.find(QStringLiteral("conversationView")) != nullptr; }))
        qWarning("the conversation did not open");
    return c;
}

QObject* exportDialog(ProgramWindow& w) {
    // Searches by object name on every call and gives null when there is no such object. The tests
    // use the result unchecked, which relies on openWithCtrlE having succeeded first.
    return w.window()->findChild<QObject*>(QStringLiteral("exportFileDialog"));
}

// Ctrl+E, as the student opens it; false when the dialog did not open with the name field focused.
bool openWithCtrlE(ProgramWindow& w) {
    w.settle();
    w.pressKey(Qt::Key_E, Qt::ControlModifier);
    QObject* dialog = exportDialog(w);
    // A missing dialog gives false at once, without waiting. The name field is looked up again on
    // each poll because it may not exist yet when the dialog starts to open.
    return dialog && QTest::qWaitFor([&] {
               QQuickItem* name = w.find(QStringLiteral("fileChooserName"));
               return dialog->property("opened").toBool() && name && name->hasActiveFocus();
           });
}

// Replaces what the name field holds with `text`, by keys.
void retype(ProgramWindow& w, const QString& text) {
    // Selects everything and deletes it before typing, so nothing of the proposal is left around
    // the new text. The name field must have the focus, or the keys go elsewhere.
    w.pressKey(Qt::Key_A, Qt::ControlModifier);
    w.pressKey(Qt::Key_Backspace);
    w.typeText(text);
}

QString nameFieldText(ProgramWindow& w) {
    return textOf(w.find(QStringLiteral("fileChooserName")));
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives the same empty result as an empty one; the callers
    // compare it with text that is not empty, so both cases fail there.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool waitForNotice(ProgramWindow& w, const QString& text) {
    // Returns as soon as the notice matches the whole text. Any other notice, such as an error,
    // uses up the full 60 seconds and then gives false.
    return QTest::qWaitFor([&] { return w.state().currentNotice() == text; }, 60000);
}

} // namespace

class ExportDialogWindowTest : public QObject {
    Q_OBJECT

private slots:
    // What the student reads: Spanish labels around the proposal, "Guardar" on a save, the whole title
    // as the name.
    void theDialogSpeaksSpanishAndProposesTheTitle_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("title") << "Ecuación de Nernst y potencial de reposo"
                               << "Ecuación de Nernst y potencial de reposo.md";
        QTest::newRow("cut title") << "Potencial de reposo de una neurona y la…"
                                   << "Potencial de reposo de una neurona y la.md";
        // The colon is dropped, the slash becomes a space and the final "?" leaves nothing behind.
        // The extension is ".md" in these rows because the dialog starts with Markdown as its
        // type.
        QTest::newRow("refused characters") << "pH: ¿7/8?"
                                            << "pH ¿7 8.md";
    }
    void theDialogSpeaksSpanishAndProposesTheTitle() {
        QFETCH(QString, title);
        QFETCH(QString, proposed);
        ProgramWindow w;
        openStudy(w, title);
        QVERIFY(openWithCtrlE(w));
        QCOMPARE(nameFieldText(w), proposed);
        QCOMPARE(textOf(w.find(QStringLiteral("fileChooserTitle"))), QStringLiteral("Exportar conversación"));
        // Labels are looked up by accessible name, the one a screen reader announces. The plain
        // literal is also passed as the failure message, so a failing run tells which label was
        // missing.
        for (const char* name :
             {"Exportar conversación", "Nombre del archivo", "Tipo de archivo: Markdown (*.md)", "Guardar",
              "Cancelar", "Ir a la carpeta de arriba", "Contenido de la carpeta"})
            QVERIFY2(isOnScreen(w.findByAccessibleName(QString::fromUtf8(name))), name);
        // None of these may be on screen: the English ones would be untranslated labels, and
        // "Abrir" belongs to opening a file, not to saving one.
        for (const char* name : {"Abrir", "Open", "Save", "File name", "Filter"})
            QVERIFY2(!isOnScreen(w.findByAccessibleName(QString::fromUtf8(name))), name);
        w.pressKey(Qt::Key_Escape);
        QTRY_VERIFY(!exportDialog(w)->property("visible").toBool());
        // Cancelling must leave no trace, so there is no notice either.
        QCOMPARE(w.state().currentNotice(), QString());
    }

    // A typed name lands in the dialog's folder (reached by typing it), a relative or absolute path where
    // it says; Enter or "Guardar" writes it, and the notice names the file.
    void aTypedNameIsSaved_data() {
        // "@" stands for the temporary folder, whose path is known only once the test runs. Rows
        // that use it skip entering the folder first, as their path is already complete.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enterFolderFirst");
        QTest::addColumn<bool>("clickSave");
        QTest::addColumn<QString>("written");
        QTest::newRow("name, Enter") << "notas" << true << false << "notas.md";
        QTest::newRow("name with extension, button") << "notas.md" << true << true << "notas.md";
        // Resolved against the folder the dialog shows, so it lands in the "repaso" folder inside
        // it, with the extension added.
        QTest::newRow("relative path") << "repaso/clase 3" << true << false << "repaso/clase 3.md";
        QTest::newRow("absolute path") << "@/repaso/Nernst.md" << false << false << "repaso/Nernst.md";
        // The dialog is still set to Markdown here: the typed extension alone makes it a PDF, and
        // its capitals are kept in the file name.
        QTest::newRow("typed pdf") << "@/Nernst.PDF" << false << true << "Nernst.PDF";
    }
    void aTypedNameIsSaved() {
        QFETCH(QString, typed);
        QFETCH(bool, enterFolderFirst);
        QFETCH(bool, clickSave);
        QFETCH(QString, written);
        ProgramWindow w;
        const ConversationPtr c = openStudy(w);
        QTemporaryDir dir;
        // Created beforehand because the dialog refuses a path whose folder does not exist, as
        // aMissingFolderIsSaidInTheDialog shows.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("repaso")));
        QVERIFY(openWithCtrlE(w));
        // Kept to check that opening a typed folder puts this name back in place of the folder's
        // path.
        const QString proposal = nameFieldText(w);
        if (enterFolderFirst) {
            // A typed folder opens it and gives the proposal back.
            retype(w, dir.path());
            w.pressKey(Qt::Key_Return);
            QTRY_COMPARE(textOf(w.find(QStringLiteral("fileChooserFolder"))),
                         QStringLiteral("Carpeta: ") + dir.path());
            QCOMPARE(nameFieldText(w), proposal);
            QVERIFY(w.find(QStringLiteral("fileChooserAccept"))->isEnabled());
        }
        // Works on a copy because replace changes the string in place. With a folder /tmp/x,
        // "@/Nernst.PDF" becomes "/tmp/x/Nernst.PDF"; rows without "@" stay as they are.
        retype(w, QString(typed).replace(u'@', dir.path()));
        if (clickSave)
            w.click(w.findByAccessibleName(QStringLiteral("Guardar")));
        else
            w.pressKey(Qt::Key_Return);

        const QString path = dir.filePath(written);
        // The notice carries the file name without its folder, so "repaso/clase 3.md" is announced
        // as "clase 3.md".
        QVERIFY(waitForNotice(w, QStringLiteral("Conversación exportada: ") + QFileInfo(path).fileName()));
        QTRY_VERIFY(!exportDialog(w)->property("visible").toBool());
        const QByteArray bytes = fileBytes(path);
        // The comparison is case-sensitive, and "Nernst.PDF" takes the other branch, where the
        // signature that starts a PDF file is enough.
        if (written.endsWith(QStringLiteral(".md")))
            QCOMPARE(QString::fromUtf8(bytes), conversationMarkdown(*c));
        else
            QVERIFY(bytes.startsWith("%PDF-"));
    }

    // The student picks PDF in the type list: the name follows it and a PDF is written; opening a folder
    // on the way keeps the name.
    void thePickedTypeSetsTheExtension() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QFAIL("pdftotext is missing: run scripts/install-deps (poppler-utils)");
        ProgramWindow w;
        openStudy(w);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Fisiología")));
        QVERIFY(openWithCtrlE(w));
        retype(w, dir.path());
        w.pressKey(Qt::Key_Return);
        QQuickItem* folderRow = nullptr;
        QTRY_VERIFY((folderRow = w.findByAccessibleName(QStringLiteral("Carpeta Fisiología"))));
        // The click below goes to a point in the window and not to the item, so the row must have
        // stopped moving before its position is read.
        w.settle();
        QTest::mouseDClick(w.window(), Qt::LeftButton, {},
                           folderRow->mapToScene(QPointF(40, folderRow->height() / 2)).toPoint());
        QTRY_COMPARE(textOf(w.find(QStringLiteral("fileChooserFolder"))),
                     QStringLiteral("Carpeta: ") + dir.filePath(QStringLiteral("Fisiología")));
        // The typed folder gave the proposal back, and the double click on a row must not put the
        // folder's name in its place.
        QCOMPARE(nameFieldText(w), QStringLiteral("Ecuación de Nernst y potencial de reposo.md"));

        w.click(w.find(QStringLiteral("fileChooserType")));
        QQuickItem* pdf = nullptr;
        // The option may exist before the opened list shows it, so the wait covers both being
        // found and being on screen.
        QTRY_VERIFY((pdf = w.findByAccessibleName(QStringLiteral("PDF (*.pdf)"))) && isOnScreen(pdf));
        w.click(pdf);
        QTRY_COMPARE(nameFieldText(w), QStringLiteral("Ecuación de Nernst y potencial de reposo.pdf"));
        QVERIFY(w.findByAccessibleName(QStringLiteral("Tipo de archivo: PDF (*.pdf)")));
        w.click(w.findByAccessibleName(QStringLiteral("Guardar")));

        QVERIFY(waitForNotice(
            w, QStringLiteral("Conversación exportada: Ecuación de Nernst y potencial de reposo.pdf")));
        const QString path =
            dir.filePath(QStringLiteral("Fisiología/Ecuación de Nernst y potencial de reposo.pdf"));
        QVERIFY(test::pdfText(path).contains(QStringLiteral("Ecuación de Nernst")));
        // Changing the type must not leave a Markdown file next to the PDF.
        QVERIFY(!QFileInfo::exists(
            dir.filePath(QStringLiteral("Fisiología/Ecuación de Nernst y potencial de reposo.md"))));
    }

    // A file already there is replaced only after the student says so; Enter on the question keeps it.
    void replacingAFileAsksFirst() {
        ProgramWindow w;
        const ConversationPtr c = openStudy(w);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("notas.md"));
        {
            // The inner block closes the file, which flushes its text to disk before the dialog
            // looks for it.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("apuntes de la clase");
        }
        QVERIFY(openWithCtrlE(w));
        // Typed without an extension on purpose: the question must be asked about the final name,
        // "notas.md", and not about "notas".
        retype(w, dir.filePath(QStringLiteral("notas")));
        w.pressKey(Qt::Key_Return);
        QObject* question = w.window()->findChild<QObject*>(QStringLiteral("replaceConfirmation"));
        QVERIFY(question);
        QTRY_VERIFY(question->property("opened").toBool());
        QVERIFY(isOnScreen(w.findByAccessibleName(QStringLiteral("¿Reemplazar «notas.md»?"))));
        QVERIFY(isOnScreen(w.findByAccessibleName(QStringLiteral("Reemplazar"))));
        // Return acts on the focused button, so the test waits until "cancel" has the focus; that
        // starting focus is what makes a hasty Enter keep the file.
        QTRY_VERIFY(w.find(QStringLiteral("replaceConfirmationCancel"))->hasActiveFocus());
        w.pressKey(Qt::Key_Return);
        QTRY_VERIFY(!question->property("visible").toBool());
        QVERIFY(exportDialog(w)->property("visible").toBool());
        QCOMPARE(fileBytes(path), QByteArray("apuntes de la clase"));

        // Focus must come back to the name field with its text still there, so that Return alone
        // submits the same name and asks again.
        QTRY_VERIFY(w.find(QStringLiteral("fileChooserName"))->hasActiveFocus());
        w.pressKey(Qt::Key_Return);
        QTRY_VERIFY(question->property("opened").toBool());
        w.click(w.find(QStringLiteral("replaceConfirmationReplace")));
        QVERIFY(waitForNotice(w, QStringLiteral("Conversación exportada: notas.md")));
        // Comparing the whole content also shows that nothing of the old text is left in the file.
        QCOMPARE(QString::fromUtf8(fileBytes(path)), conversationMarkdown(*c));
    }

    // A folder that is not there is said in the dialog, which stays open with the name.
    void aMissingFolderIsSaidInTheDialog() {
        ProgramWindow w;
        openStudy(w);
        QTemporaryDir dir;
        QVERIFY(openWithCtrlE(w));
        const QString typed = dir.filePath(QStringLiteral("no está/notas.md"));
        retype(w, typed);
        w.pressKey(Qt::Key_Return);
        QQuickItem* problem = w.find(QStringLiteral("fileChooserProblem"));
        QTRY_VERIFY(isOnScreen(problem));
        // The message names the missing folder with its full path, not the file the student
        // wanted.
        QCOMPARE(textOf(problem),
                 QStringLiteral("No existe la carpeta «%1». Elegí otra o escribí el nombre solo.")
                     .arg(dir.filePath(QStringLiteral("no está"))));
        QVERIFY(exportDialog(w)->property("visible").toBool());
        // The typed path stays as it was, so the student can correct it instead of writing it
        // again.
        QCOMPARE(nameFieldText(w), typed);
        // An empty notice shows that the problem was told in the dialog alone and not as the
        // result of an export.
        QCOMPARE(w.state().currentNotice(), QString());
    }
};

QTEST_MAIN(ExportDialogWindowTest)
#include "ExportDialogWindowTest.moc"
