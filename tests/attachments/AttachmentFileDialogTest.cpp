/*
 * Loads the attachment dialog's screen over a started state and follows one request through it:
 * the pick task makes the dialog visible, the dialog is accepted or rejected, and the answer ends
 * the task and sets the selection or leaves it empty. It drives the toolkit's own dialog, whose
 * view is found through the items in the window.
 */
#include "exchange/StateFixture.h"
#include "support/window/Gestures.h"
#include "support/window/ScreenWindow.h"

#include <QFile>

using namespace noravi;
using namespace noravi::testing;

namespace {

// The toolkit's own file dialog when no native one is there: a popup shown in the window.
QObject* fileDialogView(QQuickItem* item) {
    // A popup is not an item itself, so each item's QObject parents are climbed to reach it before
    // the search goes down to the children. The class is private to Qt and is therefore matched by
    // name.
    for (QObject* owner = item; owner; owner = owner->parent())
        if (owner->inherits("QQuickFileDialogImpl"))
            return owner;
    const auto children = item->childItems();
    for (QQuickItem* child : children)
        if (QObject* found = fileDialogView(child))
            return found;
    return nullptr;
}

} // namespace

class AttachmentFileDialogTest : public QObject {
    Q_OBJECT

private slots:
    void theDialogOpensOnRequestAndAnswers_data() {
        QTest::addColumn<bool>("accept");
        QTest::newRow("file chosen") << true;
        QTest::newRow("cancelled") << false;
    }
    void theDialogOpensOnRequestAndAnswers() {
        QFETCH(bool, accept);
        StartedState s;
        ScreenWindow host(s.state.get(), QStringLiteral("AttachmentFileDialog"));
        QVERIFY(host.window());
        QObject* dialog = host.screen()->property("dialog").value<QObject*>();
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), QStringLiteral("attachmentFileDialog"));
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Seleccionar archivo para Noravi IA"));
        QCOMPARE(dialog->property("nameFilters").toStringList(),
                 QStringList{QStringLiteral("All Files (*.*)")});
        QVERIFY(!dialog->property("visible").toBool());

        QTemporaryDir files;
        const QString path = QDir(files.path()).filePath(QStringLiteral("Corte histológico.webp"));
        // The temporary QFile closes at the end of the statement and leaves an empty file for the
        // dialog to select.
        QFile(path).open(QIODevice::WriteOnly);
        // The task is started without waiting, since it can end only after the dialog is answered
        // below.
        const auto ended = startTask(s->pickAttachmentTask());
        QTRY_VERIFY(dialog->property("visible").toBool());
        if (accept) {
            // The dialog answers with what its own view has selected: choose the file there.
            QObject* view = fileDialogView(host.window()->contentItem());
            QVERIFY(view);
            view->setProperty("currentFolder", QUrl::fromLocalFile(files.path()));
            view->setProperty("selectedFile", QUrl::fromLocalFile(path));
            QMetaObject::invokeMethod(dialog, "accept");
        } else {
            QMetaObject::invokeMethod(dialog, "reject");
        }
        QTRY_VERIFY(*ended);
        // A selection exists exactly when the dialog was accepted; cancelling adds none.
        QCOMPARE(s->hasSelectedAttachment(), accept);
        if (accept)
            QCOMPARE(s->selectedAttachment(), (SelectedAttachment{QStringLiteral("Corte histológico.webp"),
                                                                  path, QStringLiteral("webp")}));
    }
};

QTEST_MAIN(AttachmentFileDialogTest)
#include "AttachmentFileDialogTest.moc"
