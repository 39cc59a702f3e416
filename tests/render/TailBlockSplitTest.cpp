#include "render/view/TailBlockSplit.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

using noravi::splitTailBlock;

namespace {

// Where each line of a document starts in its text (block separators left out) and where it is drawn.
QList<QPair<int, QPointF>> linesOf(QTextDocument& doc) {
    QList<QPair<int, QPointF>> out;
    int before = 0;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QPointF origin = doc.documentLayout()->blockBoundingRect(block).topLeft();
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            const QTextLine line = block.layout()->lineAt(i);
            out.append({before + line.textStart(), origin + line.position()});
        }
        before += block.length() - 1;
    }
    return out;
}

void fill(QTextDocument& doc, const QString& text, qreal width) {
    doc.setTextWidth(width);
    QTextCursor cursor(&doc);
    QTextBlockFormat format;
    format.setLineHeight(22, QTextBlockFormat::MinimumHeight);
    cursor.setBlockFormat(format);
    cursor.insertText(text);
}

QString repeated(const QString& piece, qsizetype length) {
    QString out;
    while (out.size() < length)
        out += piece;
    return out.first(length);
}

} // namespace

class TailBlockSplitTest : public QObject {
    Q_OBJECT

private slots:
    void endsTheBlockWhereALineStarts_data();
    void endsTheBlockWhereALineStarts();
    void leavesAShortOrUnwrappedBlockWhole();
    void tailKeepsTheParagraphDirection();
};

void TailBlockSplitTest::endsTheBlockWhereALineStarts_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("one unbroken word") << repeated(QStringLiteral("desoxirribonucleico"), 3000);
    QTest::newRow("words") << repeated(QStringLiteral("la hemoglobina transporta oxígeno "), 3000);
}

void TailBlockSplitTest::endsTheBlockWhereALineStarts() {
    QFETCH(QString, text);
    QTextDocument doc;
    fill(doc, text, 300);
    const QList<QPair<int, QPointF>> before = linesOf(doc);
    const QTextBlockFormat format = doc.firstBlock().blockFormat();

    const int at = splitTailBlock(&doc, 1000, 400);
    QVERIFY(at > 0);
    QCOMPARE(doc.blockCount(), 2);
    // The separator sits where a line started, at most `keep` characters but less than a line more
    // before the end.
    const auto line =
        std::find_if(before.begin(), before.end(), [&](const auto& l) { return l.first == at; });
    QVERIFY(line != before.end());
    QVERIFY(line != before.begin());
    QVERIFY(text.size() - at <= 400);
    QVERIFY(text.size() - (line - 1)->first > 400);
    // Same lines in the same places, same text, the same line height in both blocks.
    QCOMPARE(linesOf(doc), before);
    QCOMPARE(doc.firstBlock().text() + doc.lastBlock().text(), text);
    QCOMPARE(doc.lastBlock().blockFormat().lineHeight(), format.lineHeight());
    QCOMPARE(doc.lastBlock().blockFormat().lineHeightType(), format.lineHeightType());
}

void TailBlockSplitTest::leavesAShortOrUnwrappedBlockWhole() {
    const QString text = repeated(QStringLiteral("desoxirribonucleico"), 3000);
    QTextDocument shortDoc;
    fill(shortDoc, text.first(900), 300);
    QCOMPARE(splitTailBlock(&shortDoc, 1000, 400), -1);
    QCOMPARE(shortDoc.blockCount(), 1);

    // Not wrapped to a width: there is no line end to split at.
    QTextDocument unwrapped;
    fill(unwrapped, text, -1);
    QCOMPARE(splitTailBlock(&unwrapped, 1000, 400), -1);
    QCOMPARE(unwrapped.blockCount(), 1);
}

void TailBlockSplitTest::tailKeepsTheParagraphDirection() {
    // A left-to-right paragraph whose last lines are Arabic: a block of its own would turn right-to-left
    // and move those lines to the right edge.
    const QString latin = repeated(QStringLiteral("desoxirribonucleico "), 1400);
    const QString arabic = repeated(QString::fromUtf8("الهيموجلوبين ينقل الأكسجين "), 1600);
    QTextDocument doc;
    fill(doc, latin + arabic, 300);
    const QList<QPair<int, QPointF>> before = linesOf(doc);
    QCOMPARE(doc.firstBlock().textDirection(), Qt::LeftToRight);

    QVERIFY(splitTailBlock(&doc, 1000, 400) > int(latin.size()));
    QCOMPARE(doc.lastBlock().textDirection(), Qt::LeftToRight);
    QCOMPARE(linesOf(doc), before);
}

QTEST_MAIN(TailBlockSplitTest)
#include "TailBlockSplitTest.moc"
