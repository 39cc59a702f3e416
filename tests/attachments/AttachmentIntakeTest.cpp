/*
 * Exercises how a file becomes the message's attachment, at the level of the state holder and
 * without the program's window. A file arrives as a drop or as the answer to a file dialog
 * request; it then either becomes the selected attachment or leads to a notice and leaves the
 * earlier selection alone. Persisting is a later step that copies the selected file into the data
 * folder and fills in a record the caller passes. Notices and log lines are collected by small
 * helpers, which have to be in place before the action they observe.
 */
#include "attachments/FileExtensions.h"
#include "exchange/StateFixture.h"

#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace noravi;
using namespace noravi::testing;

namespace {

// A file of the given length; large ones are sparse, so they cost no disk.
QString makeFile(const QString& folder, const QString& name, qint64 length) {
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    // A failure is only logged and the path is returned all the same, so a test would go on with a
    // file that is missing or has the wrong length.
    if (!file.open(QIODevice::WriteOnly) || !file.resize(length))
        qWarning() << "cannot make" << path;
    return path;
}

QVariantList dropOf(const QStringList& paths) {
    QVariantList urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    return urls;
}

// Every notice the state holder shows, in order.
class NoticeLog : public QObject {
public:
    // Records from its creation on, so tests create it after their preparations. The empty text
    // that marks the end of a notice is skipped, and the same notice shown twice is listed twice.
    // The connection ends with whichever of the two objects goes first.
    explicit NoticeLog(NoraviHomePageState* state) {
        connect(state, &NoraviHomePageState::currentNoticeChanged, this, [this, state] {
            if (!state->currentNotice().isEmpty())
                shown.append(state->currentNotice());
        });
    }
    QStringList shown;
};

// Kept outside any object because a Qt message handler is a plain function and cannot carry data
// of its own.
QStringList capturedLog;

void capture(QtMsgType, const QMessageLogContext&, const QString& message) {
    capturedLog.append(message);
}

// The diagnostic output written while `action` runs.
template <typename Action> QStringList capturingLog(Action action) {
    capturedLog.clear();
    // While `action` runs, messages go to the list alone and not to the usual output. The previous
    // handler has to come back afterwards, or later tests would lose their messages.
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    action();
    qInstallMessageHandler(previous);
    return capturedLog;
}

} // namespace

class AttachmentIntakeTest : public QObject {
    Q_OBJECT

private slots:
    void droppedFile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("length"); // -1: nothing there; -2: a folder
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("extension");
        const QString format = QStringLiteral("Formato no compatible. Usá PNG, JPG, JPEG, WEBP o PDF.");
        const QString access = QStringLiteral("No se pudo acceder al archivo.");
        const QString tooLarge = QStringLiteral("El archivo supera el límite de 18 MB.");
        // The limit itself is still accepted; the next row shows that a single byte more is
        // refused.
        QTest::newRow("exactly the limit") << "limite.pdf" << maxAttachmentBytes << QString() << "pdf";
        QTest::newRow("one byte more") << "limite.pdf" << maxAttachmentBytes + 1 << tooLarge << QString();
        // The extension is stored in lower case, while the name keeps its spelling.
        QTest::newRow("upper-case extension") << "Radiografía.JPEG" << qint64(10) << QString() << "jpeg";
        // The whole name counts as an extension here, although nothing stands before the dot.
        QTest::newRow("only an extension") << ".webp" << qint64(10) << QString() << "webp";
        QTest::newRow("empty file") << "vacío.png" << qint64(0) << QString() << "png";
        QTest::newRow("no extension") << "informe" << qint64(10) << format << QString();
        QTest::newRow("ending in a dot") << "informe." << qint64(10) << format << QString();
        // The file is also over the size limit, but only the format notice may appear, so the
        // format is judged before the size.
        QTest::newRow("large video: format first")
            << "clase.mp4" << qint64(50'000'000) << format << QString();
        // The name passes the format check, so the folder is refused at the access step; the next
        // row, without an extension, already stops at the format.
        QTest::newRow("folder named like a PDF") << "casos.pdf" << qint64(-2) << access << QString();
        QTest::newRow("folder without extension") << "casos" << qint64(-2) << format << QString();
        QTest::newRow("deleted after the drag began") << "ausente.png" << qint64(-1) << access << QString();
    }
    void droppedFile() {
        QFETCH(QString, name);
        QFETCH(qint64, length);
        QFETCH(QString, notice);
        QFETCH(QString, extension);
        StartedState s;
        QTemporaryDir files;
        // Gives the state a selection to lose: a refused drop must leave this one in place, and an
        // accepted one must replace it.
        const QString earlier = makeFile(files.path(), QStringLiteral("anterior.png"), 5);
        s->handleDroppedFiles(dropOf({earlier}));
        QVERIFY(s->hasSelectedAttachment());

        QString path = QDir(files.path()).filePath(name);
        // For -1 neither branch runs, so the path points at nothing.
        if (length == -2)
            QDir().mkpath(path);
        else if (length >= 0)
            path = makeFile(files.path(), name, length);
        NoticeLog notices(s.state.get());
        QSignalSpy focus(s->composerFocus(), &FocusHandle::focusRequested);
        s->setDragging(true);
        s->handleDroppedFiles(dropOf({path}));
        QVERIFY(!s->isDragging());
        // Either way the drag has ended. Only an accepted file asks for the focus, exactly once,
        // so that a refusal does not move it.
        if (notice.isEmpty()) {
            QCOMPARE(notices.shown, QStringList());
            QCOMPARE(s->selectedAttachment(), (SelectedAttachment{name, path, extension}));
            QCOMPARE(focus.size(), 1);
        } else {
            QCOMPARE(notices.shown, QStringList{notice});
            QCOMPARE(s->selectedAttachmentPath(), earlier);
            QCOMPARE(focus.size(), 0);
        }
    }

    void dropsOfOtherThanOneFile() {
        StartedState s;
        QTemporaryDir files;
        const QString earlier = makeFile(files.path(), QStringLiteral("anterior.png"), 5);
        s->handleDroppedFiles(dropOf({earlier}));
        NoticeLog notices(s.state.get());

        s->setDragging(true);
        // An empty drop ends the drag without a word.
        s->handleDroppedFiles({});
        QVERIFY(!s->isDragging());
        QCOMPARE(notices.shown, QStringList());

        s->setDragging(true);
        // Both files would be fine on their own; together neither is taken and the earlier
        // selection stays.
        s->handleDroppedFiles(dropOf({makeFile(files.path(), QStringLiteral("a.png"), 1),
                                      makeFile(files.path(), QStringLiteral("b.png"), 1)}));
        QVERIFY(!s->isDragging());
        QCOMPARE(notices.shown,
                 QStringList{QStringLiteral("Por ahora Noravi IA admite un archivo por vez.")});
        QCOMPARE(s->selectedAttachmentPath(), earlier);
    }

    void aDropFromQmlArrivesAsAListOfUrls() {
        StartedState s;
        QTemporaryDir files;
        const QString path = makeFile(files.path(), QStringLiteral("corte.png"), 3);
        // What the drop area passes: its urls, through the meta-object as QML would call it.
        QVERIFY(QMetaObject::invokeMethod(s.state.get(), "handleDroppedFiles",
                                          Q_ARG(QVariantList, QVariantList{QUrl::fromLocalFile(path)})));
        QCOMPARE(s->selectedAttachmentPath(), path);
    }

    void aDropAsTheWindowPassesIt() {
        StartedState s;
        QTemporaryDir files;
        const QString path = makeFile(files.path(), QStringLiteral("corte.png"), 3);
        // The drop area hands over its urls property, a list of url values.
        QQmlEngine engine;
        engine.rootContext()->setContextProperty(QStringLiteral("homeState"), s.state.get());
        engine.rootContext()->setContextProperty(QStringLiteral("dropped"),
                                                 QVariant::fromValue(QList<QUrl>{QUrl::fromLocalFile(path)}));
        QQmlExpression call(engine.rootContext(), nullptr,
                            QStringLiteral("homeState.handleDroppedFiles(dropped)"));
        // Errors in the expression are not thrown but kept in `call`, hence the check that
        // follows.
        call.evaluate();
        QVERIFY2(!call.hasError(), qPrintable(call.error().toString()));
        QCOMPARE(s->selectedAttachmentPath(), path);
    }

    void removeAttachmentLeavesTheFile() {
        StartedState s;
        QTemporaryDir files;
        const QString path = makeFile(files.path(), QStringLiteral("corte.png"), 3);
        s->handleDroppedFiles(dropOf({path}));
        s->removeAttachment();
        QVERIFY(!s->hasSelectedAttachment());
        QVERIFY(QFile::exists(path));
    }

    void pickAttachment_data() {
        QTest::addColumn<QString>("answer"); // "cancel", a file name, or a URL that is not a local file
        QTest::addColumn<QString>("notice");
        QTest::newRow("cancelled") << "cancel" << QString();
        QTest::newRow("a picture") << "Foto.PNG" << QString();
        QTest::newRow("a text file") << "apuntes.txt"
                                     << QStringLiteral(
                                            "Formato no compatible. Usá PNG, JPG, JPEG, WEBP o PDF.");
        // The address has no local path, so the choice is refused with a notice and nothing is
        // selected.
        QTest::newRow("no local path")
            << "https://example.org/corte.png"
            << QStringLiteral("macOS no proporcionó acceso al archivo seleccionado.");
    }
    void pickAttachment() {
        QFETCH(QString, answer);
        QFETCH(QString, notice);
        StartedState s;
        QTemporaryDir files;
        NoticeLog notices(s.state.get());
        FileDialogRequest* request = s->attachmentFileRequest();
        QCOMPARE(request->title(), QStringLiteral("Seleccionar archivo para Noravi IA"));
        QCOMPARE(request->nameFilters(), QStringList{QStringLiteral("All Files (*.*)")});
        QString path;
        QUrl url;
        // A colon marks the answers that are URLs. For "cancel" the URL stays empty, and that is
        // what makes the handler below cancel.
        if (answer.contains(u':'))
            url = QUrl(answer);
        else if (answer != u"cancel")
            url = QUrl::fromLocalFile(path = makeFile(files.path(), answer, 7));
        // Plays the part of the dialog and must be connected before the task starts. The signal
        // comes for both changes of the pending state, so the second one is ignored. The answer is
        // queued to arrive only after the code that opened the request has returned to the event
        // loop.
        connect(request, &FileDialogRequest::pendingChanged, this, [request, url] {
            if (!request->isPending())
                return;
            QMetaObject::invokeMethod(
                request, [request, url] { url.isEmpty() ? request->cancel() : request->choose(url); },
                Qt::QueuedConnection);
        });
        const QString directory = QDir::currentPath();
        QVERIFY(finish(s->pickAttachmentTask()));
        QCOMPARE(notices.shown, notice.isEmpty() ? QStringList() : QStringList{notice});
        // Cancelling brings no notice either, so the empty path is needed to tell it from a
        // successful choice.
        const bool selected = notice.isEmpty() && !path.isEmpty();
        QCOMPARE(s->hasSelectedAttachment(), selected);
        if (selected)
            QCOMPARE(s->selectedAttachment(), (SelectedAttachment{answer, path, extensionFromName(answer)}));
        // Choosing a file must not change the working directory of the process.
        QCOMPARE(QDir::currentPath(), directory);
    }

    void pickingWithoutADialogExplainsWhy() {
        StartedState s;
        NoticeLog notices(s.state.get());
        // Nothing here answers the request, yet the task must finish by itself and say why. Only
        // the start of the notice is compared, as the reason after the colon may vary.
        QVERIFY(finish(s->pickAttachmentTask()));
        QCOMPARE(notices.shown.size(), 1);
        QVERIFY(notices.shown.first().startsWith(QStringLiteral("No se pudo seleccionar el archivo: ")));
    }

    void noticesShowOneAtATime() {
        StartedState s;
        s->setNoticeDuration(std::chrono::milliseconds(30));
        QStringList seen;
        connect(s.state.get(), &NoraviHomePageState::currentNoticeChanged, this,
                [&] { seen.append(s->currentNotice()); });
        s->setDragging(true);
        s->showAttachmentError(QStringLiteral("uno"));
        QVERIFY(!s->isDragging());
        s->showAttachmentError(QStringLiteral("dos"));
        s->showAttachmentError(QStringLiteral("dos"));
        QCOMPARE(s->currentNotice(), QStringLiteral("uno"));
        // A notice waits until the one before it has run out, and the text is empty in between.
        // Without that gap the second "dos" would not be a change and could not be seen. The short
        // duration set above keeps all six steps well within the default wait.
        QTRY_COMPARE(seen, (QStringList{"uno", "", "dos", "", "dos", ""}));
    }

    void noNoticeOnceTheWindowIsGone() {
        StartedState s;
        // After dispose() a notice is dropped, neither shown nor kept for later.
        s->dispose();
        s->showAttachmentError(QStringLiteral("uno"));
        QCOMPARE(s->currentNotice(), QString());
    }

    void persistAttachmentCopiesUnderATimeName() {
        StartedState s;
        QTemporaryDir files;
        const QString source = makeFile(files.path(), QStringLiteral("Foto.PNG"), 0);
        {
            // The inner scope closes the file, so the bytes have left the buffer before the copy
            // is made.
            QFile f(source);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The length is given because the data contains a zero byte, at which a plain C string
            // would end: 8 bytes of signature, the zero and 6 letters make 15.
            f.write("\x89PNG\r\n\x1a\n\0binary", 15);
        }
        const QString folder = s->dataFolder() + QStringLiteral("/attachments");
        // The folder does not exist at the start, so the first copy has to create it.
        QVERIFY(!QDir(folder).exists());
        QStringList copies;
        for (int i = 0; i < 2; ++i) {
            auto copy = std::make_shared<SavedAttachment>();
            // Taken just before the copy, as a lower bound for the time in the file name.
            const qint64 before = Timestamp::now().microsSinceEpoch();
            QVERIFY(
                QCoro::waitFor(s->persistAttachment(SelectedAttachment{"Foto.PNG", source, "png"}, copy)));
            QCOMPARE(copy->name, QStringLiteral("Foto.PNG"));
            QCOMPARE(copy->extension, QStringLiteral("png"));
            const QRegularExpressionMatch match =
                QRegularExpression(QStringLiteral("^(.*)/attachment_(\\d{16})\\.png$")).match(copy->path);
            QVERIFY2(match.hasMatch(), qPrintable(copy->path));
            // The stored path keeps the host's form of the folder (backslashes on Windows).
            QCOMPARE(match.captured(1),
                     QDir::toNativeSeparators(s->dataFolder()) + QStringLiteral("/attachments"));
            QVERIFY(match.captured(2).toLongLong() >= before);
            QFile copied(copy->path);
            QVERIFY(copied.open(QIODevice::ReadOnly));
            QCOMPARE(copied.readAll(), QByteArray("\x89PNG\r\n\x1a\n\0binary", 15));
            copies.append(copy->path);
        }
        // Both copies come from the same source, so two files show that the second got a name of
        // its own and did not overwrite the first.
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);
    }

    void persistAttachmentGivesNoneWhenNoCopyIsMade_data() {
        QTest::addColumn<bool>("sourceThere");
        QTest::addColumn<bool>("logged");
        // A missing source gives no copy and no log line; a folder that cannot be made is logged
        // once.
        QTest::newRow("source gone") << false << false;
        QTest::newRow("folder cannot be made") << true << true;
    }
    void persistAttachmentGivesNoneWhenNoCopyIsMade() {
        QFETCH(bool, sourceThere);
        QFETCH(bool, logged);
        QTemporaryDir files;
        // A data folder that is a file: nothing can be created below it.
        const QString dataFolder = logged ? makeFile(files.path(), QStringLiteral("ocupado"), 1)
                                          : QDir(files.path()).filePath(QStringLiteral("datos"));
        // Built directly instead of through StartedState, so that the test can choose the data
        // folder.
        NoraviHomePageState state(QUrl(QStringLiteral("http://127.0.0.1:9")), dataFolder);
        const QString source = QDir(files.path()).filePath(QStringLiteral("corte.pdf"));
        if (sourceThere)
            makeFile(files.path(), QStringLiteral("corte.pdf"), 4);
        auto copy = std::make_shared<SavedAttachment>();
        // A failing QVERIFY in here returns from the lambda alone, so capturingLog still puts the
        // previous handler back.
        const QStringList log = capturingLog([&] {
            QVERIFY(!QCoro::waitFor(
                state.persistAttachment(SelectedAttachment{"corte.pdf", source, "pdf"}, copy)));
        });
        QCOMPARE(copy->path, QString());
        // Other messages may be captured along the way, so only lines with this word are counted.
        const QStringList lines = log.filter(QStringLiteral("adjunto"));
        QCOMPARE(lines.size(), logged ? 1 : 0);
        if (logged)
            QVERIFY2(lines.first().startsWith(QStringLiteral("No se pudo guardar adjunto: cannot create")),
                     qPrintable(lines.first()));
    }
};

QTEST_MAIN(AttachmentIntakeTest)
#include "AttachmentIntakeTest.moc"
