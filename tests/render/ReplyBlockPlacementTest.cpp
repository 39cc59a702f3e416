// Where the blocks of a long reply stand before they are built: the sums of their heights, the guess for a
// block not laid out, the run of blocks built, and the extents that tie them to the reply's model.

#include "render/view/BlockHeightSums.h"
#include "render/view/ReplyBlockEstimate.h"
#include "render/view/ReplyBlockExtents.h"
#include "render/view/ReplyBlockModel.h"
#include "render/view/ReplyBlockWindow.h"

#include <QAbstractItemModelTester>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

using namespace noravi;

namespace {

double naiveTop(const QList<double>& heights, qsizetype i) {
    double sum = 0;
    for (qsizetype k = 0; k < i; ++k)
        sum += heights[k];
    return sum;
}

qsizetype naiveBlockAt(const QList<double>& heights, double y) {
    if (heights.isEmpty())
        return -1;
    double sum = 0;
    for (qsizetype k = 0; k < heights.size(); ++k) {
        sum += heights[k];
        if (y < sum)
            return k;
    }
    return heights.size() - 1;
}

// A reply of `count` paragraphs of growing length, one blank line between them.
QString paragraphs(int count, int from = 1) {
    QStringList text;
    for (int i = from; i < from + count; ++i)
        text << QStringLiteral("Párrafo %1: ").arg(i) + QStringLiteral("el ATP se produce. ").repeated(i % 7);
    return text.join(QStringLiteral("\n\n"));
}

// The places in the whole reply of the rows of a run, top to bottom.
QList<int> rowsOf(const ReplyBlockWindow& window) {
    const int rowRole = window.roleNames().key("row");
    QList<int> rows;
    for (int i = 0; i < window.rowCount(); ++i)
        rows << window.index(i).data(rowRole).toInt();
    return rows;
}

QList<int> span(int first, int end) {
    QList<int> rows;
    for (int i = first; i < end; ++i)
        rows << i;
    return rows;
}

} // namespace

class ReplyBlockPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void sumsAgreeWithAdding_data() {
        QTest::addColumn<QList<double>>("heights");
        QTest::newRow("none") << QList<double>{};
        QTest::newRow("one") << QList<double>{12};
        QTest::newRow("with empty blocks") << QList<double>{0, 7, 0, 0, 21.5, 7, 0};
        QTest::newRow("not a power of two") << QList<double>{5, 9, 13, 2, 8, 40, 1, 1, 3, 7, 11};
        QList<double> many;
        QRandomGenerator random(7);
        for (int i = 0; i < 1000; ++i)
            many << double(random.bounded(60));
        QTest::newRow("a thousand, some empty") << many;
    }
    void sumsAgreeWithAdding() {
        QFETCH(QList<double>, heights);
        BlockHeightSums sums;
        sums.assign(heights);
        QRandomGenerator random(11);
        // Checked as built, then after every change of a height, against plain adding.
        for (int round = 0; round <= 20; ++round) {
            if (round > 0 && !heights.isEmpty()) {
                const qsizetype at = random.bounded(int(heights.size()));
                heights[at] = double(random.bounded(80));
                sums.set(at, heights[at]);
            }
            for (qsizetype i = 0; i <= heights.size(); ++i)
                QCOMPARE(sums.top(i), naiveTop(heights, i));
            const double total = naiveTop(heights, heights.size());
            QCOMPARE(sums.total(), total);
            // Every block's top and the pixel before it, and past both ends.
            QList<double> ys{-5, total, total + 100};
            for (qsizetype i = 0; i < heights.size(); ++i)
                ys << naiveTop(heights, i) << naiveTop(heights, i) - 0.5;
            for (double y : ys)
                QVERIFY2(sums.blockAt(y) == naiveBlockAt(heights, y), qPrintable(QString::number(y)));
        }
    }

    // A guess grows with the text and as the width narrows; the kinds with a fixed height have it.
    void guessesFollowTheText() {
        const ReplyTextMetrics metrics = replyTextMetrics(1.0);
        QVERIFY(metrics.charWidth > 3 && metrics.lineHeight >= 14 * 1.55);
        const auto paragraph = [](const QString& text) {
            ReplyBlock b;
            b.kind = ReplyBlock::Kind::Paragraph;
            b.text = text;
            return b;
        };
        const ReplyBlock shortOne = paragraph(QStringLiteral("Una línea."));
        const ReplyBlock longOne = paragraph(QStringLiteral("La glucosa se oxida a piruvato. ").repeated(40));
        QCOMPARE(estimatedBlockHeight(shortOne, 640, metrics), std::ceil(metrics.lineHeight + 5));
        QVERIFY(estimatedBlockHeight(longOne, 640, metrics) > 10 * metrics.lineHeight);
        QVERIFY(estimatedBlockHeight(longOne, 320, metrics) > estimatedBlockHeight(longOne, 640, metrics));
        QVERIFY(replyTextMetrics(1.5).lineHeight > metrics.lineHeight);
        ReplyBlock spacer;
        spacer.kind = ReplyBlock::Kind::Spacer;
        QCOMPARE(estimatedBlockHeight(spacer, 640, metrics), 7.0);
    }

    // Moving the run by a few blocks inserts and removes only those: the blocks kept keep their rows.
    void runMovesByItsEdges_data() {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("end");
        QTest::addColumn<QStringList>("changes");
        QTest::newRow("down by three") << 13 << 43 << QStringList{"removed 0-2", "inserted 27-29"};
        QTest::newRow("up by two") << 8 << 38 << QStringList{"removed 28-29", "inserted 0-1"};
        QTest::newRow("grown at both ends") << 5 << 45 << QStringList{"inserted 0-4", "inserted 35-39"};
        QTest::newRow("shrunk at both ends") << 12 << 30 << QStringList{"removed 0-1", "removed 18-27"};
        QTest::newRow("far away") << 200 << 230 << QStringList{"removed 0-29", "inserted 0-29"};
        QTest::newRow("past the end") << 590 << 700 << QStringList{"removed 0-29", "inserted 0-8"};
        QTest::newRow("the same") << 10 << 40 << QStringList{};
        QTest::newRow("empty") << 20 << 20 << QStringList{"removed 0-29"};
    }
    void runMovesByItsEdges() {
        QFETCH(int, first);
        QFETCH(int, end);
        QFETCH(QStringList, changes);
        ReplyBlockModel blocks;
        blocks.setText(paragraphs(300));
        QCOMPARE(blocks.rowCount(), 599);
        ReplyBlockWindow window;
        QAbstractItemModelTester tester(&window, QAbstractItemModelTester::FailureReportingMode::QtTest);
        window.setSource(&blocks);
        window.setRange(10, 40);
        QCOMPARE(rowsOf(window), span(10, 40));

        QStringList seen;
        connect(&window, &QAbstractItemModel::rowsRemoved, this, [&](const QModelIndex&, int a, int b) {
            seen << QStringLiteral("removed %1-%2").arg(a).arg(b);
        });
        connect(&window, &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex&, int a, int b) {
            seen << QStringLiteral("inserted %1-%2").arg(a).arg(b);
        });
        connect(&window, &QAbstractItemModel::modelReset, this, [&] { seen << QStringLiteral("reset"); });
        window.setRange(first, end);
        QCOMPARE(seen, changes);
        QCOMPARE(rowsOf(window), span(std::min(first, 599), std::min(end, 599)));
        if (window.rowCount() > 0)
            QCOMPARE(window.index(0).data(ReplyBlockModel::TextRole),
                     blocks.index(first).data(ReplyBlockModel::TextRole));
    }

    // Another text (a regenerated reply) builds the run again at the same place, held to the new blocks.
    void runFollowsTheReplysBlocks() {
        ReplyBlockModel blocks;
        blocks.setText(paragraphs(300));
        ReplyBlockWindow window;
        QAbstractItemModelTester tester(&window, QAbstractItemModelTester::FailureReportingMode::QtTest);
        window.setSource(&blocks);
        window.setRange(580, 610);
        QCOMPARE(rowsOf(window), span(580, 599));
        blocks.setText(paragraphs(280, 5));
        QCOMPARE(rowsOf(window), span(559, 559));
        blocks.setText(paragraphs(300, 5));
        QCOMPARE(rowsOf(window), span(580, 599));
        QCOMPARE(window.index(0).data(ReplyBlockModel::TextRole),
                 blocks.index(580).data(ReplyBlockModel::TextRole));
    }

    // The reply's height is the sum of its guesses from the start, and a block built moves it only by
    // what it differs from its guess; another width or text size guesses again and asks the built blocks.
    void extentsTakeMeasuresInPlaceOfGuesses() {
        ReplyBlockModel blocks;
        blocks.setText(paragraphs(300));
        ReplyBlockExtents extents;
        extents.setWidth(640);
        extents.setModel(&blocks);
        const ReplyTextMetrics metrics = replyTextMetrics(1.0);
        double guessed = 0;
        for (const ReplyBlock& b : blocks.blocks())
            guessed += estimatedBlockHeight(b, 640, metrics);
        QCOMPARE(extents.totalHeight(), guessed);
        QCOMPARE(extents.rowAt(extents.top(100) + 1), 100);

        const qreal below = extents.top(201);
        const qreal guess = extents.top(201) - extents.top(200);
        QSignalSpy height(&extents, &ReplyBlockExtents::totalHeightChanged);
        extents.measured(200, guess + 30);
        QCOMPARE(extents.totalHeight(), guessed + 30);
        QCOMPARE(extents.top(201), below + 30);
        QCOMPARE(extents.top(200), below - guess);
        QVERIFY(extents.isMeasured(200));
        // The same height again changes nothing.
        extents.measured(200, guess + 30);
        QCOMPARE(height.size(), 1);

        // Blocks added at the end keep the measure of the ones before.
        blocks.setText(paragraphs(310));
        QCOMPARE(extents.top(201), below + 30);
        QVERIFY(extents.isMeasured(200));

        QSignalSpy renewed(&extents, &ReplyBlockExtents::estimatesRenewed);
        extents.setWidth(320);
        QCOMPARE(renewed.size(), 1);
        QVERIFY(!extents.isMeasured(200));
        QVERIFY(extents.totalHeight() > guessed);

        extents.setModel(nullptr);
        QCOMPARE(extents.totalHeight(), 0.0);
        QCOMPARE(extents.rowAt(10), -1);
    }
};

QTEST_MAIN(ReplyBlockPlacementTest)
#include "ReplyBlockPlacementTest.moc"
