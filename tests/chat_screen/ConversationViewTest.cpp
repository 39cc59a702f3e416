// The open conversation on screen: student bubbles, assistant rows, attachments in their three forms, the
// typing dots and the reply being revealed, in the real window.

#include "render/parsing/ReplyBlocks.h"
#include "render/view/ReplyBlockModel.h"
#include "support/window/ProgramWindow.h"
#include "support/window/TestFiles.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>
#include <cmath>

using namespace noravi;
using noravi::testing::findIn;
using noravi::testing::onScreen;
using noravi::testing::ProgramWindow;
using noravi::testing::textOf;

namespace {

ChatMessage userMessage(const QString& text) {
    ChatMessage m;
    m.text = text;
    m.isUser = true;
    return m;
}

ChatMessage assistantMessage(const QString& text) {
    ChatMessage m;
    m.text = text;
    return m;
}

ChatMessage withFile(ChatMessage m, const QString& name, const QString& path, const QString& extension) {
    m.attachmentName = name;
    m.attachmentPath = path;
    m.attachmentExtension = extension;
    return m;
}

QColor colorOf(const QObject* item) {
    return item->property("color").value<QColor>();
}

// The logical pixel size a Text or TextEdit lays its text out at.
qreal pixelSizeOf(const QObject* item) {
    const QFont font = item->property("font").value<QFont>();
    return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
}

void setTextScale(NoraviHomePageState& state, double scale) {
    QCoro::waitFor(state.setTextScaleTask(scale));
    QCOMPARE(state.textScale(), scale);
}

} // namespace

class ConversationViewTest : public QObject {
    Q_OBJECT

private slots:
    void showsOneRowPerMessageInOrder() {
        ProgramWindow w;
        w.openConversation({userMessage(QStringLiteral("¿Qué es la mitosis?")),
                            assistantMessage(QStringLiteral("## Mitosis\nDivisión **celular**.")),
                            userMessage(QStringLiteral("Gracias"))});
        QQuickItem* view = w.find(QStringLiteral("conversationView"));
        QCOMPARE(view->property("rowCount").toInt(), 3);
        QTRY_COMPARE(w.findAll(QStringLiteral("userBubble")).size(), 2);
        QCOMPARE(w.findAll(QStringLiteral("assistantRow")).size(), 1);
        QVERIFY(!w.find(QStringLiteral("typingDots")));
        QVERIFY(!w.find(QStringLiteral("revealRow")));
        const auto bubbles = w.findAll(QStringLiteral("userBubble"));
        QQuickItem* reply = w.find(QStringLiteral("assistantRow"));
        QVERIFY(bubbles[0]->mapToScene({}).y() < reply->mapToScene({}).y());
        QVERIFY(reply->mapToScene({}).y() < bubbles[1]->mapToScene({}).y());
        // The list keeps 30 free at the sides and spans the whole pane.
        QCOMPARE(view->width(), w.find(QStringLiteral("contentArea"))->width());
        QCOMPARE(reply->mapToItem(view, QPointF()).x(), 30.0);
        QCOMPARE(bubbles[0]->mapToItem(view, QPointF(bubbles[0]->width(), 0)).x(), view->width() - 30);
    }

    // The student's text is shown as typed: markup characters, surrounding spaces and line breaks stay.
    void userTextIsShownExactlyAsStored_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("asterisks") << QStringLiteral("La **mitosis** y la `meiosis`");
        QTest::newRow("spaces and breaks") << QStringLiteral("  primera línea\n\n  segunda  ");
        QTest::newRow("markup-like") << QStringLiteral("# no es título\n- ni viñeta $$x$$ <b>ni html</b>");
    }
    void userTextIsShownExactlyAsStored() {
        QFETCH(QString, text);
        ProgramWindow w;
        w.openConversation({userMessage(text)});
        QQuickItem* body = nullptr;
        QTRY_VERIFY((body = w.find(QStringLiteral("userMessageText"))));
        QCOMPARE(body->property("text").toString(), text);
        QCOMPARE(body->property("textFormat").toInt(), 0); // plain text
        auto* document = body->property("textDocument").value<QQuickTextDocument*>();
        QCOMPARE(document->textDocument()->toPlainText(), text);
        QVERIFY(body->property("selectByMouse").toBool());
        QVERIFY(body->property("readOnly").toBool());
    }

    // Size and spacing of the student's text follow the text scale; the bubble's inner space does not.
    void userTextFollowsTheTextScale_data() {
        QTest::addColumn<double>("scale");
        QTest::newRow("1.0") << 1.0;
        QTest::newRow("1.3") << 1.3;
    }
    void userTextFollowsTheTextScale() {
        QFETCH(double, scale);
        ProgramWindow w;
        setTextScale(w.state(), scale);
        w.openConversation({userMessage(QStringLiteral("una\ndos\ntres"))});
        QQuickItem* body = nullptr;
        QTRY_VERIFY((body = w.find(QStringLiteral("userMessageText"))));
        QVERIFY(std::abs(pixelSizeOf(body) - 14 * scale) < 0.01);
        QCOMPARE(colorOf(body), QColor(0xFF282B2A));
        // Every line is 1.48 × the font size high.
        QTextDocument* document = body->property("textDocument").value<QQuickTextDocument*>()->textDocument();
        for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
            QCOMPARE(b.blockFormat().lineHeightType(), int(QTextBlockFormat::MinimumHeight));
            QVERIFY(std::abs(b.blockFormat().lineHeight() - 14 * scale * 1.48) < 0.01);
        }
        QTRY_VERIFY(std::abs(body->property("contentHeight").toReal() - 3 * 14 * scale * 1.48) < 1.0);
        QQuickItem* bubble = w.find(QStringLiteral("userBubble"));
        QCOMPARE(colorOf(bubble), QColor(0xFFF0F3F2));
        QCOMPARE(bubble->property("radius").toReal(), 16.0);
        // 11 of inner space above, below and at the left.
        QTRY_VERIFY(std::abs(bubble->height() - (3 * 14 * scale * 1.48 + 22)) < 1.0);
        QCOMPARE(body->parentItem()->mapToItem(bubble, QPointF()).x(), 11.0);
        QCOMPARE(body->parentItem()->mapToItem(bubble, QPointF()).y(), 11.0);
    }

    // A bubble is as wide as its text, at most 700, keeps 70 free at its left, and sits at the right edge
    // of the list with 18 below it.
    void bubbleWidthFollowsTheTextAndThePane_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<bool>("longText");
        QTest::addColumn<double>("expectedWidth"); // 0: only as wide as the text
        // 1280 wide: the pane is 1280 - 255 (sidebar), the list 965 - 60.
        QTest::newRow("short text, wide window") << 1280 << false << 0.0;
        QTest::newRow("long text, wide window") << 1280 << true << 700.0;
        // 700 wide: no sidebar, the list is 640 wide, so a bubble may take 570.
        QTest::newRow("long text, narrow window") << 700 << true << 570.0;
        QTest::newRow("short text, narrow window") << 700 << false << 0.0;
    }
    void bubbleWidthFollowsTheTextAndThePane() {
        QFETCH(int, windowWidth);
        QFETCH(bool, longText);
        QFETCH(double, expectedWidth);
        ProgramWindow w;
        w.resize(windowWidth, 800);
        const QString text = longText
                                 ? QStringLiteral("La célula eucariota se divide por mitosis. ").repeated(12)
                                 : QStringLiteral("Hola");
        w.openConversation({userMessage(text), assistantMessage(QStringLiteral("Respuesta"))});
        QQuickItem* bubble = nullptr;
        QTRY_VERIFY((bubble = w.find(QStringLiteral("userBubble"))));
        QQuickItem* view = w.find(QStringLiteral("conversationView"));
        QQuickItem* body = w.find(QStringLiteral("userMessageText"));
        QQuickItem* row = w.find(QStringLiteral("userBubbleRow"));
        QCOMPARE(row->width(), view->width() - 60);
        if (expectedWidth > 0) {
            QCOMPARE(bubble->width(), expectedWidth);
            QVERIFY(body->property("lineCount").toInt() > 1);
        } else {
            QVERIFY(bubble->width() < 100);
            QCOMPARE(body->property("lineCount").toInt(), 1);
        }
        QVERIFY(bubble->mapToItem(row, QPointF()).x() >= 70);
        QCOMPARE(bubble->mapToItem(row, QPointF(bubble->width(), 0)).x(), row->width());
        QCOMPARE(row->height(), bubble->height() + 18);
    }

    void blankTextShowsAnEmptyBubbleOrOnlyTheFile() {
        ProgramWindow w;
        const QString pdf = QDir(w.filesFolder()).filePath(QStringLiteral("apunte.pdf"));
        testing::writeBytes(pdf, "%PDF-1.4\n");
        w.openConversation({userMessage(QStringLiteral("   ")),
                            withFile(userMessage(QStringLiteral(" \n ")), QStringLiteral("apunte.pdf"), pdf,
                                     QStringLiteral("pdf"))});
        QList<QQuickItem*> bubbles;
        QTRY_COMPARE((bubbles = w.findAll(QStringLiteral("userBubble"))).size(), 2);
        // Spaces only: the inner space and nothing else.
        QCOMPARE(bubbles[0]->width(), 22.0);
        QCOMPARE(bubbles[0]->height(), 22.0);
        QVERIFY(!testing::isOnScreen(findIn(bubbles[0], QStringLiteral("userMessageText"))));
        // A file with blank text: the file's view alone, without the gap below it.
        QQuickItem* chip = findIn(bubbles[1], QStringLiteral("attachmentPdfChip"));
        QVERIFY(chip);
        QCOMPARE(bubbles[1]->height(), chip->height() + 22);
    }

    void assistantRowHasTheAvatarAndTheFormattedReply() {
        ProgramWindow w;
        w.openConversation(
            {userMessage(QStringLiteral("**negrita**")), assistantMessage(QStringLiteral("**negrita**"))});
        QQuickItem* row = nullptr;
        QTRY_VERIFY((row = w.find(QStringLiteral("assistantRow"))));
        QQuickItem* avatar = findIn(row, QStringLiteral("assistantAvatar"));
        QCOMPARE(avatar->y(), 0.0);
        QQuickItem* letter = avatar->childItems().first();
        QCOMPARE(letter->property("text").toString(), QStringLiteral("N"));
        QCOMPARE(colorOf(letter), QColor(Qt::white));
        QCOMPARE(letter->property("font").value<QFont>().weight(), QFont::ExtraBold);
        QQuickItem* content = findIn(row, QStringLiteral("formattedContent"));
        QCOMPARE(content->x(), 42.0);
        QCOMPARE(content->y(), 0.0);
        QCOMPARE(content->width(), row->width() - 42);
        QCOMPARE(row->parentItem()->height(), std::max(30.0, content->height()) + 22);
        // The same words: bold without asterisks from the assistant, literal from the student.
        QQuickItem* line = findIn(row, QStringLiteral("replyLine"));
        QCOMPARE(line->property("plainText").toString(), QStringLiteral("negrita"));
        QCOMPARE(w.find(QStringLiteral("userMessageText"))->property("text").toString(),
                 QStringLiteral("**negrita**"));
    }

    void textScaleLeavesTheAvatarAlone() {
        ProgramWindow w;
        setTextScale(w.state(), 1.3);
        w.openConversation({assistantMessage(QStringLiteral("Texto"))});
        QQuickItem* avatar = nullptr;
        QTRY_VERIFY((avatar = w.find(QStringLiteral("assistantAvatar"))));
        QCOMPARE(avatar->width(), 30.0);
        QCOMPARE(pixelSizeOf(avatar->childItems().first()), 14.0);
        QCOMPARE(w.find(QStringLiteral("formattedContent"))->property("textScale").toReal(), 1.3);
    }

    // The attachment view takes the first form that fits: a picture still on disk, a PDF whether or not
    // its copy is there, or a plain row that says when the file is gone.
    void attachmentViewTakesItsForm_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("onDisk");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("rowText"); // the plain row's text, for that form
        QTest::newRow("image on disk")
            << QStringLiteral("corte.png") << true << QStringLiteral("attachmentImage") << QString();
        QTest::newRow("image gone") << QStringLiteral("corte.jpg") << false
                                    << QStringLiteral("attachmentPlainRow")
                                    << QStringLiteral("corte.jpg · archivo no disponible");
        QTest::newRow("pdf on disk") << QStringLiteral("guía.pdf") << true
                                     << QStringLiteral("attachmentPdfChip") << QString();
        QTest::newRow("pdf gone") << QStringLiteral("guía.pdf") << false
                                  << QStringLiteral("attachmentPdfChip") << QString();
        QTest::newRow("other type on disk")
            << QStringLiteral("notas.docx") << true << QStringLiteral("attachmentPlainRow")
            << QStringLiteral("notas.docx");
        QTest::newRow("other type gone")
            << QStringLiteral("notas.docx") << false << QStringLiteral("attachmentPlainRow")
            << QStringLiteral("notas.docx · archivo no disponible");
    }
    void attachmentViewTakesItsForm() {
        QFETCH(QString, name);
        QFETCH(bool, onDisk);
        QFETCH(QString, form);
        QFETCH(QString, rowText);
        ProgramWindow w;
        const QString path = QDir(w.filesFolder()).filePath(QStringLiteral("copia-") + name);
        const QString extension = name.section(QLatin1Char('.'), -1);
        if (onDisk) {
            if (extension == QLatin1String("png") || extension == QLatin1String("jpg"))
                testing::writePicture(path, QSize(600, 400),
                                      extension == QLatin1String("png") ? "PNG" : "JPG");
            else
                testing::writeBytes(path, "contenido");
        }
        w.openConversation({withFile(userMessage(QStringLiteral("Mirá esto")), name, path, extension)});
        QQuickItem* shown = nullptr;
        QTRY_VERIFY((shown = w.find(form)));
        QVERIFY(testing::isOnScreen(shown));
        for (const QString& other : {QStringLiteral("attachmentImage"), QStringLiteral("attachmentPdfChip"),
                                     QStringLiteral("attachmentPlainRow")})
            if (other != form)
                QVERIFY(!w.find(other));
        QQuickItem* bubble = w.find(QStringLiteral("userBubble"));
        QQuickItem* body = w.find(QStringLiteral("userMessageText"));
        // The file's view comes first, the text 9 below it (once the bubble has laid out the form the
        // file probe chose, which can come a frame after the form itself).
        QTRY_COMPARE(body->parentItem()->mapToItem(bubble, QPointF()).y(), 11 + shown->height() + 9);
        if (form == QLatin1String("attachmentImage")) {
            QQuickItem* preview = w.find(QStringLiteral("attachmentImagePreview"));
            QCOMPARE(preview->width(), 250.0);
            QCOMPARE(preview->height(), 170.0);
            QCOMPARE(preview->property("fillMode").toInt(), 2); // PreserveAspectCrop
            QVERIFY(preview->property("asynchronous").toBool());
            QTRY_COMPARE(preview->property("status").toInt(), 1); // Ready
            // Decoded to cover the box, not at the picture's own 600 × 400.
            QCOMPARE(preview->property("implicitWidth").toReal(), 255.0);
            QCOMPARE(preview->property("implicitHeight").toReal(), 170.0);
            QCOMPARE(w.find(QStringLiteral("attachmentImageName"))->property("text").toString(), name);
        } else if (form == QLatin1String("attachmentPdfChip")) {
            QCOMPARE(w.find(QStringLiteral("attachmentPdfName"))->property("text").toString(), name);
            QCOMPARE(shown->property("radius").toReal(), 10.0);
            QCOMPARE(colorOf(shown), QColor(Qt::white));
        } else {
            // The disk is looked at off the window's thread: the row says what it found once it knows.
            QTRY_COMPARE(w.find(QStringLiteral("attachmentPlainText"))->property("text").toString(), rowText);
        }
    }

    // A picture deleted while its row is on screen is noticed at the next redraw of the row, whatever
    // causes it: here a change of the text size, with no message added and nothing busy.
    void aPictureGoneIsNoticedAtTheNextRedraw() {
        ProgramWindow w;
        const QString path = QDir(w.filesFolder()).filePath(QStringLiteral("copia-corte.png"));
        testing::writePicture(path, QSize(600, 400), "PNG");
        w.openConversation({withFile(userMessage(QStringLiteral("Mirá esto")), QStringLiteral("corte.png"),
                                     path, QStringLiteral("png")),
                            assistantMessage(QStringLiteral("Es un epitelio."))});
        QTRY_VERIFY(w.find(QStringLiteral("attachmentImage")));
        // The look at the disk made when the row was built has answered: what follows is the redraw's.
        QTRY_VERIFY(!w.find(QStringLiteral("messageAttachment"))->property("probing").toBool());

        QVERIFY(QFile::remove(path));
        setTextScale(w.state(), 1.2);
        QQuickItem* plain = nullptr;
        QTRY_VERIFY((plain = w.find(QStringLiteral("attachmentPlainText"))));
        QCOMPARE(plain->property("text").toString(), QStringLiteral("corte.png · archivo no disponible"));
        QVERIFY(!w.find(QStringLiteral("attachmentImage")));
    }

    void aLongPdfNameStaysWithinTheChip() {
        ProgramWindow w;
        const QString name =
            QStringLiteral("Guía completa de histología del aparato digestivo ").repeated(4) +
            QStringLiteral(".pdf");
        w.openConversation({withFile(userMessage(QString()), name, QStringLiteral("/no/existe.pdf"),
                                     QStringLiteral("pdf"))});
        QQuickItem* chip = nullptr;
        QTRY_VERIFY((chip = w.find(QStringLiteral("attachmentPdfChip"))));
        QCOMPARE(chip->width(), 280.0);
        QQuickItem* label = w.find(QStringLiteral("attachmentPdfName"));
        QCOMPARE(label->property("lineCount").toInt(), 2);
        QVERIFY(label->property("truncated").toBool());
    }

    // While a request is outstanding: three dots after the last message, exactly one of them lit, the
    // lit one moving on as the animation runs.
    void typingDotsFollowTheLastMessageWhileSending() {
        ProgramWindow w;
        w.server().on("/chat",
                      LoopbackScript::json(200, R"({"reply":"Hola"})").delayedBy(std::chrono::seconds(3)));
        w.openConversation({assistantMessage(QStringLiteral("Bienvenida"))});
        w.state().composerController()->setText(QStringLiteral("Hola"));
        w.state().sendMessageTask();
        QQuickItem* dots = nullptr;
        QTRY_VERIFY((dots = w.find(QStringLiteral("typingDots"))));
        QQuickItem* view = w.find(QStringLiteral("conversationView"));
        QCOMPARE(view->property("rowCount").toInt(), 3);
        // At the left edge of the list, below the student's bubble, 22 above the end of the content.
        QCOMPARE(dots->mapToItem(view, QPointF()).x(), 30.0);
        QQuickItem* bubble = nullptr;
        QTRY_VERIFY((bubble = w.find(QStringLiteral("userBubbleRow"))));
        w.settle();
        QVERIFY(dots->mapToScene(QPointF()).y() >= bubble->mapToScene(QPointF(0, bubble->height())).y());
        QCOMPARE(dots->parentItem()->height(), dots->height() + 22);
        QCOMPARE(dots->height(), 6.0);
        QCOMPARE(dots->width(), 3 * (6.0 + 5));
        QSet<int> litSeen;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const int lit = dots->property("litIndex").toInt();
                int accents = 0;
                for (int i = 0; i < 3; ++i) {
                    QQuickItem* dot = findIn(dots, QStringLiteral("typingDot%1").arg(i));
                    if (dot->width() != 6 || dot->height() != 6)
                        return false;
                    const QColor c = colorOf(dot);
                    if (c == QColor(0xFF0D745F))
                        ++accents;
                    else if (c != QColor(0xFFB8CCC7))
                        return false;
                    if ((c == QColor(0xFF0D745F)) != (i == lit))
                        return false;
                }
                // The lit dot is the one the animation's value picks: floor(value × 3).
                if (accents != 1 || lit != int(dots->property("progress").toReal() * 3))
                    return false;
                litSeen.insert(lit);
                return litSeen.size() == 3;
            }(),
            3000);
        // The dots go when the reply arrives.
        QTRY_VERIFY_WITH_TIMEOUT(!w.find(QStringLiteral("typingDots")), 10000);
    }

    // Hundreds of messages: the view opens on the newest one and builds only the rows near it.
    void aLongConversationOpensAtItsEndAndBuildsFewRows() {
        ProgramWindow w;
        QList<ChatMessage> messages;
        for (int i = 0; i < 250; ++i) {
            messages.append(userMessage(QStringLiteral("Pregunta %1").arg(i)));
            messages.append(
                assistantMessage(QStringLiteral("## Respuesta %1\n- punto **uno**\n- punto dos").arg(i)));
        }
        messages.last().text = QStringLiteral("La última respuesta");
        w.openConversation(messages);
        auto* view = w.find(QStringLiteral("conversationView"));
        QVERIFY(view->property("atYEnd").toBool());
        QTRY_VERIFY(w.state().chatScroll()->hasView());
        QVERIFY(view->property("atYEnd").toBool());
        const auto rows =
            w.findAll(QStringLiteral("assistantMessageRow")) + w.findAll(QStringLiteral("userMessageRow"));
        QVERIFY2(rows.size() < 60, qPrintable(QString::number(rows.size())));
        bool lastShown = false;
        for (QQuickItem* r : rows) {
            QQuickItem* content = findIn(r, QStringLiteral("formattedContent"));
            if (content && content->property("text").toString() == QStringLiteral("La última respuesta")) {
                const QRectF inView = r->mapRectToItem(view, QRectF(0, 0, r->width(), r->height()));
                lastShown = inView.bottom() <= view->height() && inView.top() >= 0;
            }
        }
        QVERIFY(lastShown);
    }

    // Rows leave the view and come back as the student scrolls up through a long conversation of replies of
    // many shapes and back down: every row on screen shows its own message, block for block, a reused row
    // shows a message of the kind it was built for, and the rows follow each other without gaps or
    // overlaps.
    void rowsBroughtBackByScrollingShowTheirOwnMessage() {
        ProgramWindow w;
        const QStringList replies = {
            QStringLiteral("## Tema %1\nUn párrafo con $x_{%1}$ y **negrita**.\n- uno\n- dos"),
            QStringLiteral("Respuesta corta %1."),
            QStringLiteral("1. primero %1\n2. segundo\n\n$$\n\\frac{%1}{2}\n$$\nCierre."),
            QStringLiteral("### Título %1\n$$\n\\sqrt{%1}\n$$"),
            QStringLiteral("Línea larga %1 que ocupa más de un renglón en la columna de la respuesta, ")
                    .repeated(4) +
                QStringLiteral("\n- viñeta `código`"),
        };
        QList<ChatMessage> messages;
        for (int i = 0; i < 90; ++i) {
            messages.append(userMessage(QStringLiteral("Pregunta %1").arg(i).repeated(1 + i % 3 * 20)));
            messages.append(assistantMessage(replies[(i * 7) % replies.size()].arg(i)));
        }
        w.openConversation(messages);
        auto* view = w.find(QStringLiteral("conversationView"));
        QTRY_VERIFY(w.state().chatScroll()->hasView());
        auto* content = view->property("contentItem").value<QQuickItem*>();
        // Each step moves as a drag or the wheel does, which ends the view's following of the end.
        auto scrollBy = [&](qreal dy) {
            view->setProperty("followingEnd", false);
            view->setProperty("contentY", view->property("contentY").toReal() + dy);
            w.settle();
        };

        auto checkRows = [&] {
            QMap<int, QQuickItem*> shown;
            for (QQuickItem* row : content->childItems()) {
                const QString name = row->objectName();
                if (!row->isVisible() || (name != u"userMessageRow" && name != u"assistantMessageRow"))
                    continue;
                // What the student sees: rows still being built ahead of the scroll are not placed yet.
                const qreal top = view->property("contentY").toReal();
                if (row->y() + row->height() <= top || row->y() >= top + view->height())
                    continue;
                const int index = row->property("index").toInt();
                QVERIFY(!shown.contains(index));
                shown.insert(index, row);
                const ChatMessage& message = messages.at(index);
                QCOMPARE(row->property("text").toString(), message.text);
                QCOMPARE(row->property("isUser").toBool(), message.isUser);
                // A row parked for reuse comes back for a message of its own kind: it never builds its
                // other form while the student scrolls.
                if (const QVariant first = row->property("firstShownAsUser"); first.isValid())
                    QCOMPARE(first.toBool(), message.isUser);
                else
                    row->setProperty("firstShownAsUser", message.isUser);
                if (message.isUser) {
                    QCOMPARE(textOf(findIn(row, QStringLiteral("userMessageText"))), message.text);
                    continue;
                }
                QList<ReplyBlock> expected = parseBlocks(message.text);
                const auto blocks = onScreen(testing::findAllIn(row, QStringLiteral("replyBlock")));
                QCOMPARE(blocks.size(), expected.size());
                for (qsizetype b = 0; b < blocks.size(); ++b) {
                    QCOMPARE(blocks[b]->property("kind").toString(),
                             ReplyBlockModel::kindName(expected[b].kind));
                    QCOMPARE(blocks[b]->property("text").toString(), expected[b].text);
                }
            }
            QVERIFY(!shown.isEmpty());
            for (auto it = shown.begin(); std::next(it) != shown.end(); ++it) {
                if (!shown.contains(it.key() + 1))
                    continue;
                QQuickItem* row = it.value();
                QCOMPARE(shown[it.key() + 1]->y(), row->y() + row->height());
                QCOMPARE(row->height(), row->implicitHeight());
            }
        };

        int steps = 0;
        while (!view->property("atYBeginning").toBool() && steps++ < 400) {
            scrollBy(-view->height() * 0.7);
            checkRows();
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY(view->property("atYBeginning").toBool());
        while (!view->property("atYEnd").toBool() && steps++ < 800) {
            scrollBy(view->height() * 0.7);
            checkRows();
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY(view->property("atYEnd").toBool());
    }

    void scrollRequestsMoveTheViewToItsEnd() {
        ProgramWindow w;
        QList<ChatMessage> messages;
        for (int i = 0; i < 40; ++i)
            messages.append(assistantMessage(QStringLiteral("Párrafo %1 del tema.").arg(i)));
        w.openConversation(messages);
        auto* view = w.find(QStringLiteral("conversationView"));
        QTRY_VERIFY(w.state().chatScroll()->hasView());
        view->setProperty("contentY", -28);
        QVERIFY(!view->property("atYEnd").toBool());
        QCOMPARE(w.state().chatScroll()->offset(), 0.0);
        w.state().scrollChatToBottom();
        QTRY_VERIFY(view->property("atYEnd").toBool());
        QVERIFY(w.state().chatScroll()->offset() > 0);
        view->setProperty("contentY", -28);
        w.state().jumpChatToBottom();
        QTRY_VERIFY(view->property("atYEnd").toBool());
        // The dashboard has no conversation view: the position is not attached any more.
        w.state().newConversation();
        QTRY_VERIFY(!w.find(QStringLiteral("conversationView")));
        QTRY_VERIFY(!w.state().chatScroll()->hasView());
    }

    // Another conversation gets a view of its own, and the position stays attached to it.
    void openingAnotherConversationKeepsThePositionAttached() {
        ProgramWindow w;
        w.openConversation({userMessage(QStringLiteral("Primera"))});
        QTRY_VERIFY(w.state().chatScroll()->hasView());
        w.openConversation({userMessage(QStringLiteral("Segunda"))});
        QTRY_COMPARE(w.find(QStringLiteral("userMessageText"))->property("text").toString(),
                     QStringLiteral("Segunda"));
        QTest::qWait(50);
        QTRY_COMPARE(w.findAll(QStringLiteral("conversationView")).size(), 1);
        QVERIFY(w.state().chatScroll()->hasView());
    }
};

QTEST_MAIN(ConversationViewTest)
#include "ConversationViewTest.moc"
