#include "ExportReading.h"
#include "StudyConversation.h"
#include "render/export/MarkdownExport.h"
#include "support/window/ProgramWindow.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <optional>

using namespace noravi;
using namespace noravi::testing;

namespace {

// The fixture conversation in the history, opened in the window.
ConversationPtr openStudy(ProgramWindow& w, int longReplies = 0) {
    auto c = std::make_shared<Conversation>(test::studyConversation(longReplies));
    w.state().conversations()->prepend(c);
    w.state().openConversation(c->id);
    if (!QTest::qWaitFor([&] { return w.find(QStringLiteral("conversationView")) != nullptr; }))
        qWarning("the conversation view did not open");
    return c;
}

// Exports through the state holder as the dialog does; the error it ended with, "" when written, nothing
// when it never ended.
std::optional<QString> exportAndWait(ProgramWindow& w, const QString& id, const QString& path,
                                     const QString& extension) {
    QSignalSpy ended(&w.state(), &NoraviHomePageState::exportEnded);
    w.state().exportConversation(id, path, extension);
    if (!QTest::qWaitFor([&] { return !ended.isEmpty(); }, 60000))
        return std::nullopt;
    return ended.first().first().toString();
}

QString fileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class CopyAndExportWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Only the stored reply has the button; it shows on hover and copies the reply's source, markup and
    // TeX included, with a notice.
    void copyButtonCopiesTheStoredReply() {
        ProgramWindow w;
        const ConversationPtr c = openStudy(w);
        QGuiApplication::clipboard()->clear();
        QList<QQuickItem*> buttons;
        QTRY_COMPARE((buttons = onScreen(w.findAll(QStringLiteral("copyReplyButton")))).size(), 1);
        QQuickItem* button = buttons.first();
        QCOMPARE(accessibleNameOf(button), QStringLiteral("Copiar respuesta"));
        QCOMPARE(button->property("toolTip").toString(), QStringLiteral("Copiar respuesta"));
        QCOMPARE(button->opacity(), 0.0);

        QQuickItem* row = w.find(QStringLiteral("assistantRow"));
        w.settle();
        QTest::mouseMove(w.window(), row->mapToScene(QPointF(row->width() / 2, 10)).toPoint());
        QTRY_COMPARE(button->opacity(), 1.0);

        w.click(button);
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), c->messages[1].text);
        QVERIFY(c->messages[1].text.contains(QStringLiteral("$$E_{ion} = \\frac{RT}{zF}")));
        QCOMPARE(w.state().currentNotice(), QStringLiteral("Respuesta copiada"));
        QCOMPARE(*c, test::studyConversation());
    }

    // Ctrl+Shift+C copies the newest reply, also while another is being revealed (that one is not stored
    // yet), and does nothing in a conversation without one.
    void ctrlShiftCCopiesTheLastReply() {
        ProgramWindow w;
        const ConversationPtr c = openStudy(w, 1);
        QGuiApplication::clipboard()->clear();
        w.settle();
        w.pressKey(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), c->messages.last().text);
        QCOMPARE(w.state().currentNotice(), QStringLiteral("Respuesta copiada"));

        QGuiApplication::clipboard()->setText(QStringLiteral("antes"));
        w.openConversation({ChatMessage{QStringLiteral("Hola"), true, {}, {}, {}}});
        w.settle();
        w.pressKey(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        w.settle();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("antes"));
    }

    // Markdown: the file holds the fixture's expected text; nothing stored changes.
    void exportedMarkdownHoldsTheConversation() {
        ProgramWindow w;
        const ConversationPtr c = openStudy(w);
        QTemporaryDir dir;
        // No extension: the chosen type's is added.
        const std::optional<QString> error =
            exportAndWait(w, c->id, dir.filePath(QStringLiteral("notas")), "md");
        QVERIFY(error);
        QCOMPARE(*error, QString());
        QCOMPARE(w.state().currentNotice(), QStringLiteral("Conversación exportada: notas.md"));
        const QString expected = test::studyConversationMarkdown(exportDate(*c));
        QCOMPARE(fileText(dir.filePath(QStringLiteral("notas.md"))), expected);
        QCOMPARE(*c, test::studyConversation());
        QVERIFY(w.storedHistory().is_null());
    }

    // PDF, as the dialog asks for it when the student picks the type and keeps the proposed name: the
    // expected pages, and every message's words in order.
    void exportedPdfHoldsEveryMessageInOrder() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QFAIL("pdftotext is missing: run scripts/install-deps (poppler-utils)");
        ProgramWindow w;
        const ConversationPtr c = openStudy(w, 2);
        QTemporaryDir dir;
        const QString proposed = w.state().proposedExportFile(c->id, QStringLiteral("md")).fileName();
        const std::optional<QString> error = exportAndWait(w, c->id, dir.filePath(proposed), "pdf");
        QVERIFY(error);
        QCOMPARE(*error, QString());
        const QString path = dir.filePath(QStringLiteral("Ecuación de Nernst y potencial de reposo.pdf"));
        QVERIFY(!QFileInfo::exists(dir.filePath(proposed)));

        const QString text = test::pdfText(path);
        QCOMPARE(text.count(u'\f'), 4);
        QVERIFY(text.contains(QStringLiteral("Página 4 de 4")));
        qsizetype at = 0;
        for (const ChatMessage& m : c->messages) {
            for (const QString& word : test::readableWords(m)) {
                const qsizetype found = text.indexOf(word, at);
                QVERIFY2(found >= 0, qPrintable(QStringLiteral("«%1» missing after %2").arg(word).arg(at)));
                at = found + word.size();
            }
        }
        QCOMPARE(*c, test::studyConversation(2));
    }

    // A file that cannot be written: the student reads why, in Spanish; the conversation and a file
    // already there stay as they were.
    void unwritableExportIsExplained() {
        ProgramWindow w;
        const ConversationPtr c = openStudy(w);
        QTemporaryDir dir;
        const std::optional<QString> missing =
            exportAndWait(w, c->id, dir.filePath(QStringLiteral("ya no está/notas.pdf")), "pdf");
        QVERIFY(missing);
        QCOMPARE(*missing, QStringLiteral("No se pudo guardar «notas.pdf»: la carpeta ya no existe. La "
                                          "conversación sigue intacta; probá con otra carpeta."));
        QCOMPARE(w.state().currentNotice(), *missing);

        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("notas.md")));
        const std::optional<QString> folder =
            exportAndWait(w, c->id, dir.filePath(QStringLiteral("notas.md")), "md");
        QVERIFY(folder && folder->contains(QStringLiteral("ya hay una carpeta con ese nombre")));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("notas.md"))).isDir());
        QCOMPARE(*c, test::studyConversation());
        QCOMPARE(w.state().conversations()->count(), 1);
    }

    // The sidebar's menu offers the export and the dialog proposes the title in the documents folder.
    void menuOpensTheSaveDialogWithTheTitle() {
        ProgramWindow w;
        const ConversationPtr c = openStudy(w);
        QQuickItem* row = nullptr;
        QTRY_VERIFY((row = onScreen(w.findAll(QStringLiteral("historyRow"))).value(0)));
        w.click(findIn(row, QStringLiteral("historyRowMore")));
        QQuickItem* item = nullptr;
        QTRY_VERIFY((item = onScreen(w.findAll(QStringLiteral("historyRowExport"))).value(0)));
        QCOMPARE(textOf(item), QStringLiteral("Exportar…"));
        QCOMPARE(accessibleNameOf(item), QStringLiteral("Exportar…"));
        w.click(item);

        QObject* dialog = w.window()->findChild<QObject*>(QStringLiteral("exportFileDialog"));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("opened").toBool());
        const QString proposed = w.state().proposedExportFile(c->id, QStringLiteral("md")).toLocalFile();
        QCOMPARE(QFileInfo(proposed).fileName(),
                 QStringLiteral("Ecuación de Nernst y potencial de reposo.md"));
        QCOMPARE(textOf(w.find(QStringLiteral("fileChooserName"))), QFileInfo(proposed).fileName());
        QCOMPARE(textOf(w.find(QStringLiteral("fileChooserFolder"))),
                 QStringLiteral("Carpeta: ") + QFileInfo(proposed).path());
        QVERIFY(w.findByAccessibleName(QStringLiteral("Tipo de archivo: Markdown (*.md)")));
        w.click(w.findByAccessibleName(QStringLiteral("Cancelar")));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QCOMPARE(w.state().currentNotice(), QString());
    }
};

QTEST_MAIN(CopyAndExportWindowTest)
#include "CopyAndExportWindowTest.moc"
