// A long line of a reply revealed a few characters at a time must look, copy and read exactly as the same
// line shown whole, however its document is kept while it grows.

#include "app/QmlEngineSetup.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <memory>

namespace {

// One laid-out line as the reader sees it: which shown characters, where.
struct ShownLine {
    int firstChar = 0; // counted in shown characters, block separators left out
    int length = 0;
    qreal x = 0;
    qreal y = 0;
    qreal width = 0; // up to the end of its last visible character
    qreal height = 0;
    bool operator==(const ShownLine&) const = default;
};

char* toString(const ShownLine& l) {
    return QTest::toString(QStringLiteral("chars %1+%2 at (%3, %4) %5×%6")
                               .arg(l.firstChar)
                               .arg(l.length)
                               .arg(l.x)
                               .arg(l.y)
                               .arg(l.width)
                               .arg(l.height));
}

QTextDocument* documentOf(QQuickItem* line) {
    return line->property("textDocument").value<QQuickTextDocument*>()->textDocument();
}

QList<ShownLine> shownLinesOf(QQuickItem* line) {
    QTextDocument* doc = documentOf(line);
    QList<ShownLine> out;
    int shownBefore = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QRectF box = doc->documentLayout()->blockBoundingRect(block);
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine l = layout->lineAt(i);
            int end = l.textStart() + l.textLength();
            while (end > l.textStart() && block.text().at(end - 1).isSpace())
                --end;
            out.append({shownBefore + l.textStart(), l.textLength(), box.x() + l.x(), box.y() + l.y(),
                        l.cursorToX(end) - l.cursorToX(l.textStart()), l.height()});
        }
        shownBefore += block.length() - 1;
    }
    return out;
}

QString longWord(qsizetype length) {
    QString word;
    while (word.size() < length)
        word += QStringLiteral("desoxirribonucleico");
    return word.first(length);
}

QString longProse(qsizetype length) {
    const QString sentence = QString::fromUtf8(
        "La hemoglobina transporta $O_2$ desde los pulmones y su **afinidad** cambia con el `pH` de la "
        "sangre; $P_{50} \\approx 26\\,mmHg$ marca la mitad de la saturación. ");
    QString out;
    while (out.size() < length)
        out += sentence;
    out.truncate(length);
    // The parser drops a trailing space, so the line would not grow by it.
    while (out.endsWith(u' '))
        out.chop(1);
    return out;
}

} // namespace

class GrowingLineTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void revealedLineLooksAsTheWholeLine_data();
    void revealedLineLooksAsTheWholeLine();
    void revealedLineCopiesAndReadsAsTheWholeLine();
    void anotherWidthWrapsTheLineAsNew();
    void searchMarksAWordAcrossTheWholeLine();

private:
    QQuickItem* createContent(const QString& text, qreal width);
    // The single rich-text line of a one-paragraph reply.
    static QQuickItem* lineOf(QQuickItem* content);
    // Reveals `text` four characters a step, as the typed reveal does, into a new reply.
    QQuickItem* reveal(const QString& text, qreal width);
    // The line of `content` if its document holds it in more than one block.
    static QQuickItem* splitLineOf(QQuickItem* content);

    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
};

void GrowingLineTest::init() {
    m_engine = std::make_unique<QQmlEngine>();
    noravi::prepareQmlEngine(m_engine.get());
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(900, 900);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void GrowingLineTest::cleanup() {
    m_window.reset();
    m_engine.reset();
}

QQuickItem* GrowingLineTest::createContent(const QString& text, qreal width) {
    QQmlComponent component(m_engine.get(), noravi::qmlFileUrl(QStringLiteral("Noravi.Render"),
                                                               QStringLiteral("FormattedContent")));
    auto* item =
        qobject_cast<QQuickItem*>(component.createWithInitialProperties({{"text", text}, {"width", width}}));
    if (!item) {
        qWarning() << component.errors();
        return nullptr;
    }
    item->setParent(m_window->contentItem());
    item->setParentItem(m_window->contentItem());
    item->ensurePolished();
    return item;
}

QQuickItem* GrowingLineTest::lineOf(QQuickItem* content) {
    if (!content)
        return nullptr;
    if (content->objectName() == QLatin1String("replyLine"))
        return content;
    for (QQuickItem* child : content->childItems()) {
        if (QQuickItem* line = lineOf(child))
            return line;
    }
    return nullptr;
}

QQuickItem* GrowingLineTest::reveal(const QString& text, qreal width) {
    QQuickItem* content = createContent(QString(), width);
    if (!content)
        return nullptr;
    for (qsizetype shown = 4; shown < text.size() + 4; shown += 4) {
        content->setProperty("text", text.first(std::min(shown, text.size())));
        content->ensurePolished();
    }
    return content;
}

QQuickItem* GrowingLineTest::splitLineOf(QQuickItem* content) {
    QQuickItem* line = lineOf(content);
    return line && documentOf(line)->blockCount() > 1 ? line : nullptr;
}

void GrowingLineTest::revealedLineLooksAsTheWholeLine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qreal>("width");
    QTest::newRow("one unbroken word") << longWord(6000) << 640.0;
    QTest::newRow("one unbroken word, narrow") << longWord(3000) << 97.0;
    QTest::newRow("prose with formulas, bold and code") << longProse(6000) << 640.0;
    QTest::newRow("prose, narrow") << longProse(3000) << 150.0;
    // The closing marker turns what was shown as plain text back to the line's start into bold.
    QTest::newRow("bold closing far from where it opened")
        << QStringLiteral("**%1** %2").arg(longWord(3000), longProse(2000)) << 640.0;
}

void GrowingLineTest::revealedLineLooksAsTheWholeLine() {
    QFETCH(QString, text);
    QFETCH(qreal, width);
    QQuickItem* content = createContent(QString(), width);
    QVERIFY(content);
    QQuickItem* line = lineOf(content);
    int mostBlocks = 1;
    for (qsizetype shown = 4; shown < text.size() + 4; shown += 4) {
        const QString part = text.first(std::min(shown, text.size()));
        content->setProperty("text", part);
        content->ensurePolished();
        if (!line)
            line = lineOf(content);
        QVERIFY(line);
        mostBlocks = std::max(mostBlocks, documentOf(line)->blockCount());
        // Checked every so often; the growing line is compared with the same text shown at once.
        if (shown % 400 != 0 && shown < text.size())
            continue;
        std::unique_ptr<QQuickItem> whole(createContent(part, width));
        QQuickItem* wholeLine = lineOf(whole.get());
        QVERIFY(wholeLine);
        QCOMPARE(documentOf(wholeLine)->blockCount(), 1);
        QCOMPARE(shownLinesOf(line), shownLinesOf(wholeLine));
        QCOMPARE(line->property("plainText").toString(), wholeLine->property("plainText").toString());
        QCOMPARE(line->implicitHeight(), wholeLine->implicitHeight());
        QCOMPARE(content->height(), whole->height());
    }
    // The growing line was kept in more than one block (otherwise nothing above was tested).
    QVERIFY(mostBlocks > 1);
}

void GrowingLineTest::revealedLineCopiesAndReadsAsTheWholeLine() {
    const QString text = longProse(5000);
    std::unique_ptr<QQuickItem> content(reveal(text, 640));
    QQuickItem* line = splitLineOf(content.get());
    QVERIFY(line);
    QTextDocument* doc = documentOf(line);

    std::unique_ptr<QQuickItem> whole(createContent(text, 640));
    QQuickItem* wholeLine = lineOf(whole.get());
    QVERIFY(wholeLine);
    QCOMPARE(line->property("plainText").toString(), wholeLine->property("plainText").toString());
    QCOMPARE(line->property("formulaCount").toInt(), wholeLine->property("formulaCount").toInt());
    QCOMPARE(QAccessible::queryAccessibleInterface(line)->text(QAccessible::Name),
             wholeLine->property("plainText").toString());

    // Select all and copy: the line as one text, formulas as their source, no breaks between blocks.
    QGuiApplication::clipboard()->clear();
    line->forceActiveFocus();
    QMetaObject::invokeMethod(line, "selectAll");
    QTest::keySequence(m_window.get(), QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), wholeLine->property("plainText").toString());

    // A selection across a block end copies what the same stretch of the whole line copies.
    const QTextBlock second = doc->begin().next();
    const int from = second.position() - 30;
    const int to = second.position() + 30;
    QMetaObject::invokeMethod(line, "copyRange", Q_ARG(QVariant, from), Q_ARG(QVariant, to));
    const QString copied = QGuiApplication::clipboard()->text();
    // In the whole line the same characters end one position earlier: no block separator before them.
    QMetaObject::invokeMethod(wholeLine, "copyRange", Q_ARG(QVariant, from), Q_ARG(QVariant, to - 1));
    QVERIFY(!copied.isEmpty());
    QVERIFY(!copied.contains(QChar::ParagraphSeparator));
    QCOMPARE(copied, QGuiApplication::clipboard()->text());
}

void GrowingLineTest::anotherWidthWrapsTheLineAsNew() {
    const QString text = longWord(5000);
    std::unique_ptr<QQuickItem> content(reveal(text, 640));
    QQuickItem* line = splitLineOf(content.get());
    QVERIFY(line);

    content->setWidth(511);
    content->ensurePolished();
    std::unique_ptr<QQuickItem> whole(createContent(text, 511));
    QCOMPARE(documentOf(line)->blockCount(), 1);
    QCOMPARE(shownLinesOf(line), shownLinesOf(lineOf(whole.get())));
    QCOMPARE(content->height(), whole->height());
}

void GrowingLineTest::searchMarksAWordAcrossTheWholeLine() {
    const QString text = longWord(5000);
    std::unique_ptr<QQuickItem> content(reveal(text, 640));
    QQuickItem* line = splitLineOf(content.get());
    QVERIFY(line);

    content->setProperty("highlightWords", QStringList{QStringLiteral("ribo")});
    content->ensurePolished();
    QCOMPARE(documentOf(line)->blockCount(), 1);
    // Every occurrence is marked, also those where the blocks had ended.
    QTRY_COMPARE(line->property("markCount").toInt(), int(text.count(QStringLiteral("ribo"))));
}

QTEST_MAIN(GrowingLineTest)
#include "GrowingLineTest.moc"
